/*
 * Drives the designer's main window headlessly, the way a user would, with shortcuts, clicks and
 * drags on the designed form, the palette and the inspector. Modal dialogs such as the file
 * picker, message boxes and editors are answered by hooks queued on the application before the
 * action that opens them, each hook taking the next modal form. Most tests open a copy of the demo
 * stopwatch form. They check the document, the selection, the caption, drawn pixels, or the file
 * as read back by a fresh TDesignedForm.
 */
#include "apps/krdesign/DesignerWindow.h"

#include "apps/krdesign/ComponentPalette.h"
#include "apps/krdesign/DesignSurface.h"
#include "apps/krdesign/DesignedForm.h"
#include "apps/krdesign/PackageLoader.h"
#include "controls/KrButtons.h"
#include "design/KrClipRectDlg.h"
#include "foundation/KrClasses.h"
#include "host/controls/Application.h"
#include "host/designer/ObjectInspector.h"
#include "host/streaming/TypInfo.h"
#include "host/widgets/Button.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Image.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Menus.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/Theme.h"
#include "skin/KrSkin.h"
#include "tests/apps/krdesign/DesignerTesting.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvo::krdesign {
namespace {

using namespace test;
using tarvo::test::TempDir;

template<typename T = TControl>
T& Part(const TComponent& owner, const std::string& name)
{
    // A missing or mistyped part throws with both names, so the failure names the part instead of
    // dereferencing null.
    T* part = dynamic_cast<T*>(owner.FindComponent(name));
    if (!part)
        throw Exception(owner.Name() + " has no " + name);
    return *part;
}

// The designer's main window with a new form, as the program starts it.
struct DesignerFixture : testing::Test {
    tarvo::test::TModalHookGuard hooks;
    TempDir dir;
    std::unique_ptr<TDesignerWindow> window;

    DesignerFixture()
    {
        // Registration happens once per test program, through the static in
        // RegisterDesignerClasses, however many fixtures are built.
        RegisterDesignerClasses();
        // A null argument means no package loader; the packages test below passes one.
        window = std::make_unique<TDesignerWindow>(nullptr);
        window->ShowDesigner();
    }

    TDesignedForm& Document() { return window->Document(); }
    TForm& Designed() { return *Document().Form(); }
    TObjectInspector& Inspector() { return *window->Inspector(); }
    template<typename T = TControl>
    T& Designed(const std::string& name)
    {
        return Part<T>(Designed(), name);
    }

    // Key goes to the main window, which takes the file shortcuts. FormKey goes to the designed
    // form, which takes nudges, undo and the clipboard keys.
    void Key(uint16_t key, TShiftState shift = {}) { Headless().PressKey(*window, key, shift); }
    void FormKey(uint16_t key, TShiftState shift = {}) { Headless().PressKey(Designed(), key, shift); }
    void ClickDesigned(const std::string& name) { ClickAt(Designed(), Centre(Designed(name))); }

    // The next file picker gets the path typed into its name box.
    void AnswerPicker(const std::string& path)
    {
        // Ctrl+A in the name box selects any text already there, so the typed path replaces it
        // before Return accepts it.
        Application().AddModalHook([path](TForm& picker) {
            TEdit& name = Part<TEdit>(picker, "FileNameEdit");
            ClickAt(picker, Centre(name));
            Headless().PressKey(picker, 'A', { ssCtrl });
            Headless().TypeText(picker, path);
            Headless().PressKey(picker, VK_RETURN);
        });
    }
    // The next message box: keeps its text and answers with a button.
    void AnswerMessage(std::string& text, const std::string& button)
    {
        // text is captured by reference, so the caller's string must outlive the dialog; every use
        // here is a test-local.
        Application().AddModalHook([&text, button](TForm& box) {
            text = Part(box, "Message").Caption();
            ClickAt(box, Centre(Part(box, button)));
        });
    }

    // Palette: the page that holds the class, then its button.
    void ChooseClass(const std::string& className)
    {
        TComponentPalette& palette = *window->Palette();
        int page = palette.PageOf(className);
        ASSERT_GE(page, 0) << className;
        // TabRect is relative to the palette, and adding its FormOrigin turns the tab's centre
        // into window coordinates.
        TRect tab = palette.TabRect(page);
        TPoint origin = palette.FormOrigin();
        ClickAt(*window, Point(origin.X + (tab.Left + tab.Right) / 2, origin.Y + (tab.Top + tab.Bottom) / 2));
        TSpeedButton* button = palette.ButtonOf(className);
        ASSERT_NE(button, nullptr) << className;
        ClickAt(*window, Centre(*button));
        ASSERT_NE(palette.SelectedClass(), nullptr);
        ASSERT_EQ(palette.SelectedClass()->ClassName(), className);
    }

    // Inspector: a click on the value of a row.
    void ClickValue(const std::string& path)
    {
        int row = Inspector().Rows().Find(path);
        ASSERT_GE(row, 0) << path;
        TRect value = Inspector().ValueRect(row);
        TPoint origin = Inspector().FormOrigin();
        // The click lands 8 pixels into the value cell, halfway down the row.
        ClickAt(*window, Point(origin.X + value.Left + 8, origin.Y + (value.Top + value.Bottom) / 2));
    }

    std::string CopyStopwatch()
    {
        // With default options std::filesystem::copy_file throws if the target exists, so each
        // test copies the stopwatch at most once.
        std::filesystem::copy_file(StopwatchFile(), dir.File("stopwatch.form"));
        return dir.File("stopwatch.form");
    }
};

TEST_F(DesignerFixture, TheStopwatchIsEditedThroughTheWindowsAndReadsBackAsItWasSaved)
{
    std::string file = CopyStopwatch();
    AnswerPicker(file);
    Key('O', { ssCtrl });
    ASSERT_EQ(Document().FileName(), file);
    EXPECT_EQ(window->Caption(), "stopwatch.form - krdesign");
    EXPECT_TRUE(Designed().Visible());

    // Select the play button, choose another graphic from the drop-down.
    ClickDesigned("PlayButton");
    auto& play = Designed<TKrButton>("PlayButton");
    ASSERT_EQ(Document().Selection(), std::vector<TComponent*> { &play });
    ClickValue("GraphicName");
    auto* combo = dynamic_cast<TComboBox*>(Inspector().ValueEditor());
    ASSERT_NE(combo, nullptr);
    // The current value is expected to be roundbutton.bmp. Alt+Down opens the list, and each arrow
    // key moves one item from there to button.bmp before Return commits it.
    int from = combo->Items()->IndexOf("roundbutton.bmp");
    int to = combo->Items()->IndexOf("button.bmp");
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    Key(VK_DOWN, { ssAlt });
    ASSERT_TRUE(combo->DroppedDown());
    for (int i = from; i != to; i += from < to ? 1 : -1)
        Key(from < to ? VK_DOWN : VK_UP);
    Key(VK_RETURN);
    EXPECT_EQ(play.GraphicName(), "button.bmp");
    // The caption gains an asterisk once the document is modified.
    EXPECT_EQ(window->Caption(), "stopwatch.form* - krdesign");

    // Nudge it: right to the next grid lines twice, down once; undo the
    // last one.
    FormKey(VK_RIGHT);
    FormKey(VK_RIGHT);
    FormKey(VK_DOWN);
    EXPECT_EQ(Point(play.Left(), play.Top()), Point(360, 136));
    FormKey('Z', { ssCtrl });
    // The button is looked up again after the undo, which reads the form text again. From here on
    // the test uses undone, not play.
    auto& undone = Designed<TKrButton>("PlayButton");
    EXPECT_EQ(Point(undone.Left(), undone.Top()), Point(360, 130));
    EXPECT_EQ(undone.GraphicName(), "button.bmp");
    EXPECT_EQ(Document().Selection(), std::vector<TComponent*> { &undone });

    // The clip rectangle editor from the inspector's ellipsis: a new
    // rectangle dragged over the button's bitmap.
    ClickValue("ClipRect");
    TSpeedButton* ellipsis = Inspector().EllipsisButton();
    ASSERT_TRUE(ellipsis && ellipsis->Visible());
    bool edited = false;
    // The drag inside Image1 goes from (10, 2) to (60, 28), which gives Left 10, Top 2, Width 50
    // and Height 26. Button1 closes the dialog with those values applied to the button.
    Application().AddModalHook([&](TForm& form) {
        auto* dialog = dynamic_cast<TKrClipRectDialog*>(&form);
        ASSERT_NE(dialog, nullptr);
        TPoint origin = Part(form, "Image1").FormOrigin();
        Headless().Drag(form, origin.X + 10, origin.Y + 2, origin.X + 60, origin.Y + 28);
        EXPECT_EQ(dialog->Values(), Rect(10, 2, 50, 26)); // Left, Top, Width, Height
        ClickAt(form, Centre(Part(form, "Button1")));
        edited = true;
    });
    ClickAt(*window, Centre(*ellipsis));
    ASSERT_TRUE(edited);
    EXPECT_EQ(undone.ClipRect()->BoundsRect(), Bounds(10, 2, 50, 26));

    // The document already has a file, so Ctrl+S saves without a picker and the asterisk goes.
    Key('S', { ssCtrl });
    EXPECT_EQ(window->Caption(), "stopwatch.form - krdesign");
    EXPECT_FALSE(Document().IsModified());

    // A fresh form reads the file back with every property as designed.
    TDesignedForm fresh;
    fresh.Open(file);
    auto& read = Part<TKrButton>(*fresh.Form(), "PlayButton");
    const TClassInfo& info = *FindClassInfo(read);
    // Each property is compared as text except object-valued and string-list ones. The changed
    // clip rectangle, position and graphic are then checked by hand.
    for (const TPropInfo* prop : info.Properties()) {
        if (prop->Kind() != pkPersistent && prop->Kind() != pkStrings) {
            EXPECT_EQ(prop->GetAsText(&read), prop->GetAsText(&undone)) << prop->Name();
        }
    }
    EXPECT_EQ(read.ClipRect()->BoundsRect(), Bounds(10, 2, 50, 26));
    EXPECT_EQ(Point(read.Left(), read.Top()), Point(360, 130));
    EXPECT_EQ(read.GraphicName(), "button.bmp");
    EXPECT_EQ(fresh.Text(), Document().Text());
}

TEST_F(DesignerFixture, EveryClassOfTheLibrarysPageIsPlacedFromThePaletteAndSaved)
{
    TComponentPalette& palette = *window->Palette();
    ASSERT_EQ(palette.PageName(0), LibraryPage);
    std::vector<std::string> classes;
    for (const TComponentPage& p : ComponentPages())
        if (p.Name == LibraryPage)
            for (const TClassInfo* info : p.Classes)
                classes.push_back(info->ClassName());
    // The library page holds thirteen classes: the skin, the composer and eleven placed on the
    // skin.
    ASSERT_EQ(classes.size(), 13u);

    // The skin first, dragged out over most of the form; the composer
    // somewhere; every other class on the skin.
    ChooseClass("TKrSkin");
    // The drag from (8, 8) to (400, 320) gives a skin 392 x 312, and it reads back at (0, 0).
    Headless().Drag(Designed(), 8, 8, 400, 320);
    ChooseClass("TKrComposer");
    ClickAt(Designed(), Point(420, 330));
    // x runs 16, 112, 208, 304, then wraps once it passes 320. That gives four per row with rows
    // 64 apart, and the eleven classes take three rows.
    int x = 16, y = 16;
    for (const std::string& name : classes) {
        if (name == "TKrSkin" || name == "TKrComposer")
            continue;
        ChooseClass(name);
        ClickAt(Designed(), Point(x, y));
        EXPECT_EQ(palette.SelectedClass(), nullptr) << "the palette goes back to the arrow";
        x += 96;
        if (x > 320) {
            x = 16;
            y += 64;
        }
    }
    std::string file = dir.File("all.form");
    // A new form has no file yet, so Ctrl+S asks the picker for one.
    AnswerPicker(file);
    Key('S', { ssCtrl });
    ASSERT_EQ(Document().FileName(), file);

    TDesignedForm fresh;
    fresh.Open(file);
    std::map<std::string, int> counts;
    TComponent* skin = nullptr;
    for (int i = 0; i < fresh.Form()->ComponentCount(); ++i) {
        TComponent* c = fresh.Form()->Components(i);
        ++counts[c->ClassName()];
        if (c->ClassName() == "TKrSkin")
            skin = c;
    }
    for (const std::string& name : classes)
        EXPECT_EQ(counts[name], 1) << name;
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(dynamic_cast<TControl*>(skin)->BoundsRect(), Bounds(0, 0, 392, 312));
    for (int i = 0; i < fresh.Form()->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(fresh.Form()->Components(i));
        // Every control except the skin itself reads back as a child of the skin.
        if (control && control != skin) {
            EXPECT_EQ(control->Parent(), skin) << control->Name();
        }
    }
    EXPECT_NE(fresh.Form()->FindComponent("KrButton1"), nullptr);
}

TEST_F(DesignerFixture, AFileThatFailsToReadIsReportedWithItsLineAndTheOpenFormStays)
{
    ASSERT_TRUE(window->OpenFile(CopyStopwatch()));
    ClickDesigned("ResetButton");
    // Ctrl+Right changes the form, so the open below first asks about saving it.
    FormKey(VK_RIGHT, { ssCtrl });
    TForm* form = &Designed();
    std::string text = Document().Text();
    dir.Write("broken.form", "object Broken: TForm\n  ClientWidth = 100\n  object B: TButton\n    Widht = 3\n  end\nend\n");

    // Asked first whether to keep the change: No; then the report.
    std::string question, report;
    // Hooks answer in the order queued: the save question with No, then the picker, then the error
    // report with OK.
    AnswerMessage(question, "No");
    AnswerPicker(dir.File("broken.form"));
    AnswerMessage(report, "OK");
    Key('O', { ssCtrl });
    EXPECT_EQ(question, "Save changes to stopwatch.form?");
    // The report gives the file, the line number 4 and the unknown property.
    EXPECT_NE(report.find("broken.form\" at line 4"), std::string::npos) << report;
    EXPECT_NE(report.find("Widht"), std::string::npos) << report;
    EXPECT_EQ(&Designed(), form);
    EXPECT_TRUE(Designed().Visible());
    EXPECT_EQ(Document().Text(), text);
    EXPECT_EQ(window->Caption(), "stopwatch.form* - krdesign");
    // The old form is still shown, still modified and still connected to the window's design
    // surface.
    EXPECT_EQ(Designed().DesignHook(), &window->Surface());
}

TEST_F(DesignerFixture, UnsavedChangesAreOfferedForSavingBeforeTheFormGoes)
{
    struct Case {
        const char* answer;
        bool replaced;
        bool saved;
    } cases[] = {
        { "No", true, false },
        { "Yes", true, true },
        { "Cancel", false, false },
    };
    // Each case first saves to a file named after its answer, so the question names it. It then
    // places a button to make the form modified before pressing Ctrl+N. No replaces the form
    // without saving, Yes saves the button and then replaces, and Cancel keeps the form.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::string file = dir.File(std::string(c.answer) + ".form");
        Document().SaveAs(file);
        ChooseClass("TButton");
        ClickAt(Designed(), Point(40, 40));
        ASSERT_TRUE(Document().IsModified());
        std::string question;
        AnswerMessage(question, c.answer);
        TForm* before = &Designed();
        Key('N', { ssCtrl });
        EXPECT_EQ(question, "Save changes to " + std::string(c.answer) + ".form?");
        EXPECT_EQ(&Designed() != before, c.replaced);
        EXPECT_EQ(dir.Read(std::string(c.answer) + ".form").find("Button1") != std::string::npos, c.saved);
        // Any hook left unused is dropped so it cannot answer a dialog in the next case.
        Application().ClearModalHooks();
    }

    // Closing the designer asks too; Cancel keeps it open.
    ChooseClass("TLabel");
    ClickAt(Designed(), Point(40, 40));
    std::string question;
    AnswerMessage(question, "Cancel");
    // Cancel on the save question keeps the designer open. The No queued next then lets the
    // designed form's close box go ahead.
    window->Close();
    EXPECT_TRUE(window->Visible());
    AnswerMessage(question, "No");
    // The designed form's close box closes the designer.
    Designed().Close();
    EXPECT_FALSE(window->Visible());
}

TEST_F(DesignerFixture, ThePointerSelectsMovesOnTheGridAndResizes)
{
    ASSERT_TRUE(window->OpenFile(CopyStopwatch()));
    auto& reset = Designed("ResetButton");
    auto& led = Designed("RunLed");
    auto& label = Designed("RunLabel");

    // Click, Shift+click, a rubber band from the skin.
    ClickDesigned("ResetButton");
    // Shift adds the LED to the selection instead of replacing it.
    Headless().PointerPress(Designed(), Centre(led).X, Centre(led).Y, mbLeft, { ssShift });
    Headless().PointerRelease(Designed(), Centre(led).X, Centre(led).Y, mbLeft, { ssShift });
    EXPECT_EQ(Document().Selection(), (std::vector<TComponent*> { &reset, &led }));
    EXPECT_EQ(window->StatusText(), "2 components selected");
    Headless().AdvanceClock(1000);
    // The rubber band from (262, 80) to (340, 112) encloses the LED and the label but not the
    // reset button.
    Headless().Drag(Designed(), 262, 80, 340, 112);
    EXPECT_EQ(Document().Selection(), (std::vector<TComponent*> { &led, &label }));

    // A drag moves the selection: the first control lands on the grid.
    Headless().AdvanceClock(1000);
    ClickDesigned("ResetButton");
    TPoint c = Centre(reset);
    // The reset button starts at (166, 84). Moving by (21, 13) gives (187, 97), which snaps to the
    // nearest grid point (184, 96).
    Headless().Drag(Designed(), c.X, c.Y, c.X + 21, c.Y + 13);
    EXPECT_EQ(Point(reset.Left(), reset.Top()), Point(184, 96));
    // With Alt the pointer's own distance.
    Headless().AdvanceClock(1000);
    c = Centre(reset);
    // With Alt the move is exact: (184, 96) plus (3, 5) gives (187, 101).
    Headless().Drag(Designed(), c.X, c.Y, c.X + 3, c.Y + 5, { ssAlt });
    EXPECT_EQ(Point(reset.Left(), reset.Top()), Point(187, 101));

    // The bottom-right handle of the label sizes it, on the grid (a
    // skinned button keeps the size of its picture).
    ClickDesigned("RunLabel");
    // Index 4 is the bottom-right handle. The label's right edge lands on 352 and its bottom on
    // 120, both multiples of 8, so its width is 352 - 294 = 58.
    TRect handle = TDesignSurface::HandleRects(TDesignSurface::FormBounds(label))[4];
    TPoint h = Point((handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2);
    Headless().PointerMove(Designed(), h.X, h.Y);
    EXPECT_EQ(Headless().WindowOf(Designed())->ShownCursor(), crSizeNWSE);
    Headless().Drag(Designed(), h.X, h.Y, 350, 121);
    EXPECT_EQ(label.BoundsRect(), Rect(294, 89, 352, 120));
    EXPECT_EQ(Inspector().Rows().Value(Inspector().Rows().Find("Width")), "58");

    // Three steps to undo, then both are where the file had them.
    for (int i = 0; i < 3; ++i)
        FormKey('Z', { ssCtrl });
    EXPECT_EQ(Designed("ResetButton").BoundsRect(), Bounds(166, 84, 84, 30));
    EXPECT_EQ(Designed("RunLabel").BoundsRect(), Bounds(294, 89, 34, 18));
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(DesignerFixture, TheSelectionIsDrawnWithHandlesOverTheLiveControls)
{
    ASSERT_TRUE(window->OpenFile(CopyStopwatch()));
    ClickDesigned("PlayButton");
    const TBitmap& shown = Headless().WindowOf(Designed())->Presented();
    // Reads the window's presented bitmap at row Y, column X as a TColor.
    auto pixel = [&](TPoint p) { return static_cast<TColor>(PixelToColor(shown.ScanLine(p.Y)[p.X])); };
    for (const TRect& handle : TDesignSurface::HandleRects(TDesignSurface::FormBounds(Designed("PlayButton")))) {
        // A handle is filled with the accent colour inside and edged with the window colour at its
        // corner.
        EXPECT_EQ(pixel(Point(handle.Left + 2, handle.Top + 2)), theme::Accent);
        EXPECT_EQ(pixel(Point(handle.Left, handle.Top)), ColorToRGB(clWindow));
    }
    // Moved away, the handles go with it and the skin shows again where
    // they were.
    TRect old = TDesignSurface::HandleRects(TDesignSurface::FormBounds(Designed("PlayButton")))[0];
    FormKey(VK_LEFT);
    FormKey(VK_LEFT);
    TRect moved = TDesignSurface::HandleRects(TDesignSurface::FormBounds(Designed("PlayButton")))[0];
    EXPECT_EQ(pixel(Point(moved.Left + 2, moved.Top + 2)), theme::Accent);
    // The spot the handle left no longer shows the accent.
    EXPECT_NE(pixel(Point(old.Left + 2, old.Top + 2)), theme::Accent);

    // A second control selected: the handles of both turn hollow.
    TPoint reset = Centre(Designed("ResetButton"));
    Headless().PointerPress(Designed(), reset.X, reset.Y, mbLeft, { ssShift });
    Headless().PointerRelease(Designed(), reset.X, reset.Y, mbLeft, { ssShift });
    // With two controls selected, the handle's inside turns to the window colour.
    EXPECT_EQ(pixel(Point(moved.Left + 2, moved.Top + 2)), ColorToRGB(clWindow));

    // The composer's icon: framed while it is selected.
    TComponent& composer = Part<TComponent>(Designed(), "Composer");
    TRect icon = window->Surface().IconRect(&composer);
    // The point just outside the composer's icon shows the accent only while the composer is
    // selected.
    TPoint frame = Point(icon.Left - 2, icon.Top + 4);
    EXPECT_NE(pixel(frame), theme::Accent);
    Headless().AdvanceClock(1000);
    ClickAt(Designed(), Point(icon.Left + 4, icon.Top + 4));
    EXPECT_EQ(Document().Primary(), &composer);
    EXPECT_EQ(pixel(frame), theme::Accent);
    ClickDesigned("ResetButton");
    EXPECT_NE(pixel(frame), theme::Accent);
}

TEST_F(DesignerFixture, ADoubleClickAndTheContextMenuRunTheComponentEditor)
{
    ASSERT_TRUE(window->OpenFile(CopyStopwatch()));
    // The skin's editor opens its dialog on a double-click.
    bool opened = false;
    Application().AddModalHook([&](TForm& dialog) {
        opened = true;
        Headless().PressKey(dialog, VK_ESCAPE);
    });
    // The point (400, 280) hits no control but the skin, so the double-click runs the skin's
    // editor. Escape dismisses the editor's dialog.
    TPoint empty = Point(400, 280);
    Headless().DoubleClick(Designed(), empty.X, empty.Y);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Document().Primary(), &Designed("Skin"));

    // A right click: the editor's verbs, then Cut, Copy and Delete.
    ClickDesigned("ResetButton");
    TPoint c = Centre(Designed("ResetButton"));
    Headless().PointerPress(Designed(), c.X, c.Y, mbRight);
    Headless().PointerRelease(Designed(), c.X, c.Y, mbRight);
    TPopupMenu& menu = *window->ContextMenu();
    ASSERT_TRUE(menu.PopupShowing());
    std::vector<std::string> captions;
    for (int i = 0; i < menu.Items()->Count(); ++i)
        captions.push_back(menu.Items()->Items(i)->Caption());
    // The reset button's editor adds no verbs, so its menu has only the three standard items.
    EXPECT_EQ(captions, (std::vector<std::string> { "Cu&t", "&Copy", "&Delete" }));
    TForm* level = menu.PopupForm(0);
    TRect del = menu.PopupItemRect(menu.Items()->Find("Delete"));
    // PopupItemRect is relative to the popup's own form, so the click goes to that form.
    ClickAt(*level, Point((del.Left + del.Right) / 2, (del.Top + del.Bottom) / 2));
    EXPECT_EQ(Designed().FindComponent("ResetButton"), nullptr);

    // The skin's verbs come first on its menu.
    Headless().PointerPress(Designed(), empty.X, empty.Y, mbRight);
    Headless().PointerRelease(Designed(), empty.X, empty.Y, mbRight);
    ASSERT_TRUE(menu.PopupShowing());
    EXPECT_GT(menu.Items()->Count(), 4);
    // A separator fourth from the end splits the skin's verbs from Cut, Copy and Delete.
    EXPECT_EQ(menu.Items()->Items(menu.Items()->Count() - 4)->Caption(), "-");
    menu.CloseMenu();
}

TEST_F(DesignerFixture, TheKeyboardCopiesPastesDeletesAndWalksTheComponents)
{
    ASSERT_TRUE(window->OpenFile(CopyStopwatch()));
    ClickDesigned("ResetButton");
    FormKey('C', { ssCtrl });
    FormKey('V', { ssCtrl });
    // The copy lands on the skin a grid step from the original, renamed.
    auto& copy = Designed("KrButton1");
    EXPECT_EQ(copy.Parent(), &Designed("Skin"));
    // The copy lands one grid step from the original: (166, 84) plus 8 each way gives (174, 92).
    EXPECT_EQ(Point(copy.Left(), copy.Top()), Point(174, 92));
    EXPECT_EQ(Document().Selection(), std::vector<TComponent*> { &copy });
    FormKey(VK_DELETE);
    EXPECT_EQ(Designed().FindComponent("KrButton1"), nullptr);

    // Escape selects the container, Tab and Shift+Tab walk the components.
    ClickDesigned("ResetButton");
    FormKey(VK_ESCAPE);
    // Escape moves from the reset button to its container, the skin. Tab and Shift+Tab then step
    // to Logo and back.
    EXPECT_EQ(Document().Primary(), &Designed("Skin"));
    FormKey(VK_TAB);
    EXPECT_EQ(Document().Primary(), &Designed("Logo"));
    FormKey(VK_TAB, { ssShift });
    EXPECT_EQ(Document().Primary(), &Designed("Skin"));
    FormKey('A', { ssCtrl });
    // Ctrl+A selects every component the form owns.
    EXPECT_EQ(Document().Selection().size(), static_cast<size_t>(Designed().ComponentCount()));

    // Undo twice: the deleted copy comes back, then the paste goes.
    FormKey('Z', { ssCtrl });
    EXPECT_NE(Designed().FindComponent("KrButton1"), nullptr);
    FormKey('Z', { ssCtrl });
    EXPECT_EQ(Designed().FindComponent("KrButton1"), nullptr);
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(DesignerFixture, HelpPackagesListsWhatWasLoadedAndSkipped)
{
    TPackageLoader loader(KRDESIGN_PATH, 5000);
    loader.Load(std::string(TARVO_TEST_PACKAGE_DIR) + "/failing_register_package.so");
    TDesignerWindow designer(&loader);
    designer.ShowDesigner();
    std::vector<std::string> lines;
    Application().AddModalHook([&](TForm& dialog) {
        TStrings* items = Part<TListBox>(dialog, "PackageList").Items();
        for (int i = 0; i < items->Count(); ++i)
            lines.push_back(items->Strings(i));
        Headless().PressKey(dialog, VK_RETURN);
    });
    designer.MenuItem("Help|Packages...")->Click();
    ASSERT_EQ(lines.size(), 2u);
    // The dialog lists two lines: one beginning with Package, then the failing package reported as
    // skipped with its reason.
    EXPECT_EQ(lines[0].rfind("Package", 0), 0u);
    EXPECT_NE(lines[1].find("skipped  Package "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("the licence file is missing"), std::string::npos) << lines[1];
}

TEST_F(DesignerFixture, ThePaletteShowsItsPagesTipsAndPlacesByClickOrDrag)
{
    TComponentPalette& palette = *window->Palette();
    std::vector<std::string> pages;
    for (int i = 0; i < palette.PageCount(); ++i)
        pages.push_back(palette.PageName(i));
    EXPECT_EQ(pages, (std::vector<std::string> { LibraryPage, "Standard", "Dialogs" }));

    // Resting on a button shows its class name.
    TSpeedButton* skin = palette.ButtonOf("TKrSkin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Hint(), "TKrSkin");
    Headless().PointerMove(*window, Centre(*skin).X, Centre(*skin).Y);
    // No tip shows at once; it appears only after the clock has advanced by 700.
    EXPECT_EQ(palette.Tip(), nullptr);
    Headless().AdvanceClock(700);
    ASSERT_NE(palette.Tip(), nullptr);
    EXPECT_EQ(Part(*palette.Tip(), "TipLabel").Caption(), "TKrSkin");

    // A drag places a class at the dragged size, on the grid.
    ChooseClass("TPanel");
    EXPECT_EQ(palette.Tip(), nullptr);
    // The drag from (17, 15) to (101, 83) snaps each corner to the nearest multiple of 8, giving
    // (16, 16) and (104, 80).
    Headless().Drag(Designed(), 17, 15, 101, 83);
    EXPECT_EQ(Designed("Panel1").BoundsRect(), Rect(16, 16, 104, 80));
    EXPECT_EQ(palette.SelectedClass(), nullptr);
    EXPECT_EQ(Document().Selection(), std::vector<TComponent*> { &Designed("Panel1") });

    // Escape on the form drops the chosen class: the click selects.
    ChooseClass("TButton");
    FormKey(VK_ESCAPE);
    EXPECT_EQ(palette.SelectedClass(), nullptr);
    EXPECT_TRUE(palette.ArrowButton()->Down());
    // With the class dropped, the click selects the form instead of placing a button.
    ClickAt(Designed(), Point(200, 200));
    EXPECT_EQ(Designed().FindComponent("Button1"), nullptr);
    EXPECT_EQ(Document().Primary(), &Designed());
}

} // namespace
} // namespace tarvo::krdesign
