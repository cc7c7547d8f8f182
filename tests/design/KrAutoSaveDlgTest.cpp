/*
 * Tests the auto-save dialog against a skin that holds both ordinary and skinned controls. The
 * fixture builds the skin, and Run executes the dialog on the skin's AutoSave list, then writes
 * the dialog's choice back only after OK. Each test queues a modal hook that drives the open
 * dialog through headless pointer presses, drags and key presses, checks both lists and closes the
 * dialog. The helpers turn an entry's text into a point on its row, select rows with plain and
 * Ctrl clicks, drag between the lists and click the move buttons, advancing the headless clock by
 * 1000 after each action. The lists show "Name : Class" entries, and the tests expect bare names
 * to come back after OK.
 */
#include "design/KrAutoSaveDlg.h"

#include "controls/KrButtons.h"
#include "controls/KrImageClip.h"
#include "host/core/Strings.h"
#include "host/widgets/Edit.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Panel.h"
#include "host/widgets/SpeedButton.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using Names = std::vector<std::string>;
using test::Headless;
using test::Part;

// Copies each string in index order, so the comparisons below also check the lists' sorting.
Names Lines(const TStrings& strings)
{
    Names lines;
    for (int i = 0; i < strings.Count(); ++i)
        lines.push_back(strings.Strings(i));
    return lines;
}

Names Shown(const TListBox& list) { return Lines(*list.Items()); }

// The middle of an entry's row, in the form's coordinates.
TPoint RowPoint(const TListBox& list, const std::string& entry)
{
    // A missing entry throws rather than returning a bogus point, so a wrong list fails the test
    // with the list's name and the entry.
    int index = list.Items()->IndexOf(entry);
    if (index < 0)
        throw Exception(list.Name() + " shows no " + entry);
    TRect row = list.ItemRect(index);
    TPoint origin = list.FormOrigin();
    // X is 30 pixels into the row and Y is its vertical middle. For example, a row from 16 to 32
    // at a list origin of (8, 40) gives (38, 64).
    return Point(origin.X + row.Left + 30, origin.Y + (row.Top + row.Bottom) / 2);
}

// Selects entries of a list as a user does: a click on the first, Ctrl
// and a click on each further one.
void Select(TForm& form, const TListBox& list, const Names& entries)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        TPoint p = RowPoint(list, entries[i]);
        // Only the first click is plain, which replaces any earlier selection; each later one
        // holds Ctrl and adds to it.
        TShiftState shift = i == 0 ? TShiftState {} : TShiftState { ssCtrl };
        Headless().PointerPress(form, p.X, p.Y, mbLeft, shift);
        Headless().PointerRelease(form, p.X, p.Y, mbLeft, shift);
        Headless().AdvanceClock(1000);
    }
}

void DragEntry(TForm& form, const TListBox& from, const std::string& entry, const TListBox& to)
{
    TPoint start = RowPoint(from, entry);
    // The drop lands on the target list's centre, wherever the dragged row started.
    TPoint end = test::Centre(to);
    Headless().Drag(form, start.X, start.Y, end.X, end.Y);
    Headless().AdvanceClock(1000);
}

void ClickSpeedButton(TForm& form, const std::string& name)
{
    test::ClickOn(form, Part<TSpeedButton>(form, name));
    Headless().AdvanceClock(1000);
}

template<typename T>
T* Place(TWinControl* parent, TComponent* owner, const std::string& name, int top)
{
    // The owner frees the control; the parent only decides where it appears. Every control gets
    // the same 10, top, 60 x 20 bounds.
    auto* control = new T(owner);
    control->SetName(name);
    control->SetBounds(10, top, 60, 20);
    control->SetParent(parent);
    return control;
}

// A skin holding, in child order: an edit Edit1, a panel Panel1 with an
// edit on it, a skinned button, a label Label2, an image clip and an edit
// bEdit. Offered are Edit1, Panel1, Label2 and bEdit.
struct KrAutoSaveDlgTest : testing::Test
    , test::TDialogSkinForm {
    // Guards the modal hooks for the fixture's lifetime.
    test::TModalHookGuard hooks;
    TForm* owner { Form.get() };

    KrAutoSaveDlgTest()
    {
        Place<TEdit>(Skin, owner, "Edit1", 0);
        auto* panel = Place<TPanel>(Skin, owner, "Panel1", 20);
        Place<TEdit>(panel, owner, "InnerEdit", 0);
        Place<TKrButton>(Skin, owner, "KrButton1", 40);
        Place<TLabel>(Skin, owner, "Label2", 60);
        // Shares its top of 60 with Label2. Only the name, the class and whether it is skinned
        // matter to the dialog.
        Place<TKrImageClip>(Skin, owner, "KrImageClip1", 60);
        Place<TEdit>(Skin, owner, "bEdit", 80);
    }

    // Runs the dialog as the AutoSave property editor does: Execute on the
    // skin and its list, then GetControls into the list after OK. body
    // drives the dialog and must close it.
    bool Run(const std::function<void(TKrAutoSaveDialog&)>& body)
    {
        // Declared before the hook so the hook's reference stays valid for the whole Execute.
        TKrAutoSaveDialog dialog(nullptr);
        Application().AddModalHook([&](TForm&) { body(dialog); });
        // GetControls runs only on OK. A cancelled run therefore leaves the skin's list exactly as
        // it was, spelling included.
        bool ok = dialog.Execute(Skin, *Skin->AutoSave());
        if (ok)
            dialog.GetControls(*Skin->AutoSave());
        return ok;
    }
    void SetAutoSave(const Names& names)
    {
        // Clears first so each case or loop pass starts from exactly the names given.
        Skin->AutoSave()->Clear();
        for (const std::string& name : names)
            Skin->AutoSave()->Add(name);
    }
    Names AutoSave() { return Lines(*Skin->AutoSave()); }
};

TEST_F(KrAutoSaveDlgTest, LaysOutTwoListsWithTheMoveButtonsBetweenThem)
{
    Run([&](TKrAutoSaveDialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Auto-Save Controls");
        EXPECT_EQ(dialog.BorderStyle(), bsDialog);
        EXPECT_EQ(dialog.ClientWidth(), 417);
        EXPECT_EQ(dialog.ClientHeight(), 268);
        TRect screen = Headless().WindowOf(dialog)->ScreenBounds();
        // The headless window's screen position must equal the form's own Left and Top.
        EXPECT_EQ(Point(screen.Left, screen.Top), Point(dialog.Left(), dialog.Top())) << "at its designed place";
        EXPECT_EQ(Part<TPanel>(dialog, "AvailablePanel").Width(), 176);
        EXPECT_EQ(Part<TPanel>(dialog, "MovePanel").Width(), 40);
        EXPECT_EQ(Part<TPanel>(dialog, "CaptionPanel1").Caption(), "Available Controls");
        EXPECT_EQ(Part<TPanel>(dialog, "CaptionPanel2").Caption(), "Auto-Save Controls");
        for (TListBox* list : { dialog.ListBox1(), dialog.ListBox2() }) {
            SCOPED_TRACE(list->Name());
            EXPECT_TRUE(list->Sorted());
            EXPECT_TRUE(list->MultiSelect());
            EXPECT_EQ(list->DragMode(), dmAutomatic);
        }
        // The available list lies left of the move panel and the auto-save list right of it.
        EXPECT_LT(dialog.ListBox1()->FormOrigin().X, Part<TPanel>(dialog, "MovePanel").FormOrigin().X);
        EXPECT_GT(dialog.ListBox2()->FormOrigin().X, Part<TPanel>(dialog, "MovePanel").FormOrigin().X);
        int lastTop = 0;
        // The buttons are numbered 1, 3, 2, 4 from top to bottom, so the loop walks them by
        // position, not by name.
        for (auto [name, caption] : { std::pair { "SpeedButton1", ">" }, std::pair { "SpeedButton3", "<" },
                 std::pair { "SpeedButton2", ">>" }, std::pair { "SpeedButton4", "<<" } }) {
            SCOPED_TRACE(name);
            auto& button = Part<TSpeedButton>(dialog, name);
            EXPECT_EQ(button.Caption(), caption);
            EXPECT_TRUE(button.Flat());
            EXPECT_EQ(button.Width(), 23);
            EXPECT_EQ(button.Height(), 22);
            EXPECT_GT(button.Top(), lastTop) << "top to bottom";
            lastTop = button.Top();
        }
        auto& ok = Part<TButton>(dialog, "Button1");
        auto& cancel = Part<TButton>(dialog, "Button2");
        // Cancel's right edge sits 8 pixels in from the 417-pixel client width.
        EXPECT_EQ(cancel.FormOrigin().X + cancel.Width(), 417 - 8) << "at the bottom right";
        EXPECT_EQ(cancel.FormOrigin().Y, ok.FormOrigin().Y);
        // OK must sit below the last pixel row of the available list.
        EXPECT_GT(ok.FormOrigin().Y, dialog.ListBox1()->FormOrigin().Y + dialog.ListBox1()->Height() - 1);
        Headless().PressKey(dialog, VK_ESCAPE);
    });
}

TEST_F(KrAutoSaveDlgTest, OffersTheSkinsOwnOrdinaryControlsAndOkStoresTheNamesAsTheControlsSpellThem)
{
    // The stored names differ in case from the controls, and Gone1 names no control at all, so it
    // is expected to vanish.
    SetAutoSave({ "EDIT1", "Gone1", "label2" });
    bool ok = Run([&](TKrAutoSaveDialog& dialog) {
        EXPECT_EQ(Shown(*dialog.ListBox1()), (Names { "bEdit : TEdit", "Panel1 : TPanel" }))
            << "sorted ignoring case; skinned controls and the panel's edit left out";
        EXPECT_EQ(Shown(*dialog.ListBox2()), (Names { "Edit1 : TEdit", "Label2 : TLabel" }))
            << "names matched ignoring case";
        test::ClickButton(dialog, "Button1");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(AutoSave(), (Names { "Edit1", "Label2" }));
}

TEST_F(KrAutoSaveDlgTest, TheMoveButtonsMoveTheSelectionOrEverything)
{
    struct Case {
        const char* name;
        std::function<void(TKrAutoSaveDialog&)> act;
        Names available;
        Names saved;
    };
    const Names all { "bEdit : TEdit", "Edit1 : TEdit", "Label2 : TLabel", "Panel1 : TPanel" };
    // Every case starts from the auto-save list { "Edit1" }, so Edit1 begins on the right and the
    // other three begin on the left.
    const Case cases[] = {
        { "> moves the selected available entries",
            [](TKrAutoSaveDialog& d) {
                // Selection order does not matter; the lists are sorted, so the moved entries land
                // in sorted order.
                Select(d, *d.ListBox1(), { "Panel1 : TPanel", "bEdit : TEdit" });
                ClickSpeedButton(d, "SpeedButton1");
            },
            { "Label2 : TLabel" }, { "bEdit : TEdit", "Edit1 : TEdit", "Panel1 : TPanel" } },
        { "< moves the selected auto-save entries back",
            [](TKrAutoSaveDialog& d) {
                Select(d, *d.ListBox2(), { "Edit1 : TEdit" });
                ClickSpeedButton(d, "SpeedButton3");
            },
            all, {} },
        { "> with nothing selected moves nothing", [](TKrAutoSaveDialog& d) { ClickSpeedButton(d, "SpeedButton1"); },
            { "bEdit : TEdit", "Label2 : TLabel", "Panel1 : TPanel" }, { "Edit1 : TEdit" } },
        { ">> moves every entry", [](TKrAutoSaveDialog& d) { ClickSpeedButton(d, "SpeedButton2"); }, {}, all },
        { "<< moves every entry back", [](TKrAutoSaveDialog& d) { ClickSpeedButton(d, "SpeedButton4"); }, all, {} },
        { ">> then << returns everything",
            [](TKrAutoSaveDialog& d) {
                ClickSpeedButton(d, "SpeedButton2");
                ClickSpeedButton(d, "SpeedButton4");
            },
            all, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAutoSave({ "Edit1" });
        bool ok = Run([&](TKrAutoSaveDialog& dialog) {
            c.act(dialog);
            EXPECT_EQ(Shown(*dialog.ListBox1()), c.available);
            EXPECT_EQ(Shown(*dialog.ListBox2()), c.saved);
            test::ClickButton(dialog, "Button1");
        });
        EXPECT_TRUE(ok);
        Names expected;
        // Cuts each entry at its first space, for example "Panel1 : TPanel" becomes "Panel1".
        for (const std::string& entry : c.saved)
            expected.push_back(entry.substr(0, entry.find(' ')));
        EXPECT_EQ(AutoSave(), expected);
    }
}

TEST_F(KrAutoSaveDlgTest, DraggingMovesTheSelectionToTheOtherListAndAListRefusesItsOwnEntries)
{
    SetAutoSave({ "Edit1" });
    bool ok = Run([&](TKrAutoSaveDialog& dialog) {
        TListBox& available = *dialog.ListBox1();
        TListBox& saved = *dialog.ListBox2();
        // Both lists hold a selection before any drag, so a drop onto either list has something it
        // could move.
        Select(dialog, available, { "bEdit : TEdit", "Panel1 : TPanel" });
        Select(dialog, saved, { "Edit1 : TEdit" });
        const Names availableBefore { "bEdit : TEdit", "Label2 : TLabel", "Panel1 : TPanel" };
        const Names savedBefore { "Edit1 : TEdit" };

        // Onto its own list: refused, so neither list's selection moves.
        DragEntry(dialog, available, "Panel1 : TPanel", available);
        DragEntry(dialog, saved, "Edit1 : TEdit", saved);
        EXPECT_EQ(Shown(available), availableBefore);
        EXPECT_EQ(Shown(saved), savedBefore);

        // The selected entries go together.
        DragEntry(dialog, available, "Panel1 : TPanel", saved);
        EXPECT_EQ(Shown(available), (Names { "Label2 : TLabel" }));
        EXPECT_EQ(Shown(saved), (Names { "bEdit : TEdit", "Edit1 : TEdit", "Panel1 : TPanel" }));

        // And back: only the entry still selected there.
        DragEntry(dialog, saved, "Edit1 : TEdit", available);
        // Only Edit1 is still selected in the auto-save list, since the two entries that arrived
        // there are not.
        EXPECT_EQ(Shown(available), (Names { "Edit1 : TEdit", "Label2 : TLabel" }));
        EXPECT_EQ(Shown(saved), (Names { "bEdit : TEdit", "Panel1 : TPanel" }));
        test::ClickButton(dialog, "Button1");
    });
    EXPECT_TRUE(ok);
    // The names come back in the auto-save list's sorted order.
    EXPECT_EQ(AutoSave(), (Names { "bEdit", "Panel1" }));
}

TEST_F(KrAutoSaveDlgTest, CancelOrEscapeReturnsFalseAndTheListStays)
{
    // Each way closes the dialog after >> has moved everything, so a changed dialog must still
    // leave the list alone.
    for (const char* how : { "Cancel", "Escape", "the window's close box" }) {
        SCOPED_TRACE(how);
        SetAutoSave({ "EDIT1", "Gone1" });
        bool ok = Run([&](TKrAutoSaveDialog& dialog) {
            ClickSpeedButton(dialog, "SpeedButton2");
            if (std::string(how) == "Cancel")
                test::ClickButton(dialog, "Button2");
            else if (std::string(how) == "Escape")
                Headless().PressKey(dialog, VK_ESCAPE);
            else
                dialog.Close();
        });
        EXPECT_FALSE(ok);
        // Both the original spelling and the name of no control survive.
        EXPECT_EQ(AutoSave(), (Names { "EDIT1", "Gone1" }));
    }
}

TEST_F(KrAutoSaveDlgTest, EdgeCasesOfTheOfferedControls)
{
    // A skin with skinned controls only: two empty lists, and OK empties
    // the list.
    {
        // A separate skin with only a skinned button. Edit9 names nothing on it, so neither list
        // gets an entry and OK leaves the list empty.
        test::TDialogSkinForm bare;
        Place<TKrButton>(bare.Skin, bare.Form.get(), "KrButton1", 0);
        bare.Skin->AutoSave()->Add("Edit9");
        TKrAutoSaveDialog dialog(nullptr);
        Application().AddModalHook([&](TForm&) {
            EXPECT_EQ(dialog.ListBox1()->Count(), 0);
            EXPECT_EQ(dialog.ListBox2()->Count(), 0);
            test::ClickButton(dialog, "Button1");
        });
        ASSERT_TRUE(dialog.Execute(bare.Skin, *bare.Skin->AutoSave()));
        dialog.GetControls(*bare.Skin->AutoSave());
        EXPECT_EQ(bare.Skin->AutoSave()->Count(), 0);
    }
    // A control without a name is offered as " : " and its class, and OK
    // stores an empty name for it.
    {
        // Deleted at the end of this block, so the later block's expected lists do not include it.
        auto* unnamed = new TEdit(owner);
        unnamed->SetParent(Skin);
        SetAutoSave({});
        bool ok = Run([&](TKrAutoSaveDialog& dialog) {
            // The leading space sorts this entry before every named one.
            EXPECT_EQ(Shown(*dialog.ListBox1()).front(), " : TEdit");
            Select(dialog, *dialog.ListBox1(), { " : TEdit", "Label2 : TLabel" });
            ClickSpeedButton(dialog, "SpeedButton1");
            test::ClickButton(dialog, "Button1");
        });
        EXPECT_TRUE(ok);
        // The unnamed entry sorts first in the right-hand list, so its empty name comes first.
        EXPECT_EQ(AutoSave(), (Names { "", "Label2" }));
        delete unnamed;
    }
    // Run again, the dialog starts from the list it is given, not from
    // what it showed last time; without a parent it offers nothing.
    {
        // One dialog object is executed three times to show that each run starts from its
        // arguments.
        TKrAutoSaveDialog dialog(nullptr);
        TStringList list;
        list.Add("Panel1");
        Application().AddModalHook([&](TForm&) {
            ClickSpeedButton(dialog, "SpeedButton2");
            test::ClickButton(dialog, "Button1");
        });
        // No GetControls follows this run, so the list still holds only Panel1 for the next run,
        // despite the >> click.
        ASSERT_TRUE(dialog.Execute(Skin, list));
        Application().AddModalHook([&](TForm&) {
            EXPECT_EQ(Shown(*dialog.ListBox1()), (Names { "bEdit : TEdit", "Edit1 : TEdit", "Label2 : TLabel" }));
            EXPECT_EQ(Shown(*dialog.ListBox2()), (Names { "Panel1 : TPanel" }));
            test::ClickButton(dialog, "Button1");
        });
        ASSERT_TRUE(dialog.Execute(Skin, list));
        Application().AddModalHook([&](TForm&) {
            EXPECT_EQ(dialog.ListBox1()->Count() + dialog.ListBox2()->Count(), 0);
            test::ClickButton(dialog, "Button1");
        });
        // With no parent skin both lists are empty, so OK and GetControls leave the list empty.
        ASSERT_TRUE(dialog.Execute(nullptr, list));
        dialog.GetControls(list);
        EXPECT_EQ(list.Count(), 0);
    }
}

} // namespace
} // namespace tarvo
