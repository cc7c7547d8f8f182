/*
 * Exercises TDesignedForm without any window. Each test starts from a small form file written to a
 * temporary directory and opened. The tests place, nudge, delete, copy and paste components, and
 * set properties through property editors. They then check names, parents, bounds, selection, undo
 * and redo, the modified mark, saving and reading errors. Snapshots of document.Text() taken
 * before and after a failing operation show that it left the form untouched.
 */
#include "apps/krdesign/DesignedForm.h"

#include "controls/KrButtons.h"
#include "controls/KrRegisterClasses.h"
#include "foundation/KrConst.h"
#include "graphics/KrComposer.h"
#include "host/controls/Clipboard.h"
#include "host/controls/Form.h"
#include "host/designer/DesignRegistry.h"
#include "host/streaming/Parser.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Label.h"
#include "host/widgets/Panel.h"
#include "skin/KrSkin.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::krdesign {
namespace {

// A form with a skin on its left and a panel on its right; the panel holds
// a button, a label and the edit the label names.
constexpr const char* FormFile = R"(object Form1: TForm
  Left = 0
  Top = 0
  ClientWidth = 400
  ClientHeight = 300
  Caption = 'Designed'
  object Skin: TKrSkin
    Left = 0
    Top = 0
    Width = 240
    Height = 300
  end
  object Panel1: TPanel
    Left = 256
    Top = 16
    Width = 128
    Height = 160
    object Button1: TButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = 'Button1'
    end
    object Label1: TLabel
      Left = 8
      Top = 48
      Width = 40
      Height = 16
      Caption = 'Name'
      FocusControl = Edit1
    end
    object Edit1: TEdit
      Left = 8
      Top = 72
      Width = 100
      Height = 22
    end
  end
end
)";

// The form file classes, registered before the document's first form.
struct TRegistered {
    // Base classes are built before members, so the classes are registered before document is
    // constructed and opens the file.
    TRegistered() { RegisterKrClasses(); }
};

// TRegistered is listed as a base rather than a member so that its constructor runs ahead of dir
// and document.
struct DesignedFormFixture : testing::Test
    , TRegistered {
    test::TempDir dir;
    TDesignedForm document;

    DesignedFormFixture()
    {
        // Every test starts from the same file: a skin on the left and a panel holding Button1,
        // Label1 and Edit1.
        dir.Write("form.form", FormFile);
        document.Open(dir.File("form.form"));
    }

    // The lookup yields null both for a missing name and for a component of another type than T.
    template<typename T = TComponent>
    T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(document.Form()->FindComponent(name));
    }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> names;
        for (TComponent* c : document.Selection())
            names.push_back(c->Name());
        return names;
    }
    // Sets a property of the selection through its editor, as the
    // inspector does.
    void SetProperty(const std::string& name, const std::string& value)
    {
        // The callback receives an editor for each property of the selection, and only the editor
        // with the matching name gets the value. This makes the change one undoable step, like an
        // edit in the inspector.
        GetComponentProperties(document.GetSelections(), &document, [&](TPropertyEditorPtr editor) {
            if (editor->GetName() == name)
                editor->SetValue(value);
        });
    }
};

// Points snap to the nearest multiple of 8. (37, 45) becomes (40, 48) and (100, 200) becomes (104,
// 200). The label's point is (21, 130) in panel coordinates and lands at (24, 128).
TEST_F(DesignedFormFixture, PlacesUniquelyNamedComponentsOnTheContainerUnderThePoint)
{
    struct Case {
        const char* name;
        const TClassInfo& componentClass;
        TPoint at;
        const char* placed;
        const char* parent;
        TPoint position;
    } cases[] = {
        { "a skinned button on the skin, on the grid", ClassInfo<TKrButton>(), Point(37, 45), "KrButton1", "Skin",
            Point(40, 48) },
        { "the next one of the class", ClassInfo<TKrButton>(), Point(100, 200), "KrButton2", "Skin", Point(104, 200) },
        { "a label on the panel, in its coordinates", ClassInfo<TLabel>(), Point(256 + 21, 16 + 130), "Label2",
            "Panel1", Point(24, 128) },
        { "a skin over the panel goes onto the form", ClassInfo<TKrSkin>(), Point(300, 100), "KrSkin1", "Form1",
            Point(0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComponent* placed = document.Place(c.componentClass, c.at, TSize {}, true);
        // Names count up per class, and Label2 follows the Label1 already in the file.
        EXPECT_EQ(placed->Name(), c.placed);
        auto* control = dynamic_cast<TControl*>(placed);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->Parent(), nullptr);
        EXPECT_EQ(control->Parent()->Name(), c.parent);
        EXPECT_EQ(Point(control->Left(), control->Top()), c.position);
        // Each placement leaves only the new component selected.
        EXPECT_EQ(Selected(), std::vector<std::string> { c.placed });
        EXPECT_TRUE(document.IsModified());
    }
    // A new label shows its name; the size of a placing drag is kept.
    EXPECT_EQ(Find<TLabel>("Label2")->Caption(), "Label2");
    // Bounds of (8, 8, 64, 40) come back as given, so the size of the drag survives placement.
    TComponent* sized = document.Place(ClassInfo<TPanel>(), Point(8, 8), TSize { 64, 40 }, false);
    EXPECT_EQ(dynamic_cast<TControl*>(sized)->BoundsRect(), Bounds(8, 8, 64, 40));

    // A component that is no control gets an icon where it was placed.
    TComponent* composer = document.Place(ClassInfo<TKrComposer>(), Point(10, 290), TSize {}, true);
    EXPECT_EQ(composer->Name(), "KrComposer1");
    TPoint icon;
    ASSERT_TRUE(document.IconPosition(composer, icon));
    // The icon sits at the exact point (10, 290), with no snapping to the grid.
    EXPECT_EQ(icon, Point(10, 290));
}

TEST_F(DesignedFormFixture, APlacementThatNoContainerTakesChangesNothing)
{
    int count = document.Form()->ComponentCount();
    std::string text = document.Text();
    // On the form beside the panel: a skinned control needs a skin.
    try {
        // The point (300, 250) lies right of the skin (0 to 240) and below the panel (16 to 176).
        // Only the form takes it, so the placement throws.
        document.Place(ClassInfo<TKrButton>(), Point(300, 250), TSize {}, true);
        ADD_FAILURE() << "placed";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), SControlNeedsSkin);
    }
    // The failed placement leaves behind no component, no text change, no undo step and no
    // modified mark.
    EXPECT_EQ(document.Form()->ComponentCount(), count);
    EXPECT_EQ(document.Text(), text);
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
}

TEST_F(DesignedFormFixture, UndoAndRedoGoBackAndForthThroughEveryChangeWithItsSelection)
{
    std::string opened = document.Text();
    document.Select(Find("Button1"));
    // Button1 starts at Left 8, and one grid step to the right gives 16.
    ASSERT_TRUE(document.Nudge(nkMoveToGrid, 1, 0));
    EXPECT_EQ(Find<TButton>("Button1")->Left(), 16);
    SetProperty("Caption", "Go");
    document.Select(document.Form());
    // A property of the form itself that goes back to its default.
    SetProperty("Color", "clRed");
    ASSERT_EQ(document.Form()->Color(), clRed);
    std::string last = document.Text();

    // Each undo restores the selection that held when its step was made: the form for Color,
    // Button1 for the caption and the nudge.
    document.Undo();
    EXPECT_EQ(document.Form()->Color(), clBtnFace);
    EXPECT_EQ(Selected(), std::vector<std::string> { "Form1" });
    document.Undo();
    EXPECT_EQ(Find<TButton>("Button1")->Caption(), "Button1");
    // Undoing the caption leaves the earlier nudge in place, because steps come off one at a time,
    // newest first.
    EXPECT_EQ(Find<TButton>("Button1")->Left(), 16);
    EXPECT_EQ(Selected(), std::vector<std::string> { "Button1" });
    document.Undo();
    EXPECT_EQ(Find<TButton>("Button1")->Left(), 8);
    // After all three undos the text equals the opened file, so the document counts as unmodified
    // again.
    EXPECT_EQ(document.Text(), opened);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.CanUndo());
    // The label still names its edit: references are read again too.
    EXPECT_EQ(Find<TLabel>("Label1")->FocusControl(), Find("Edit1"));

    // Three redos replay nudge, caption and color, reaching the text saved in last.
    document.Redo();
    document.Redo();
    document.Redo();
    EXPECT_EQ(document.Text(), last);
    EXPECT_EQ(document.Form()->Color(), clRed);
    EXPECT_FALSE(document.CanRedo());

    // A new change after undoing drops what could be redone.
    document.Undo();
    document.Select(Find("Edit1"));
    // Any new change after an undo empties the redo side.
    document.Nudge(nkMovePixel, 0, 1);
    EXPECT_FALSE(document.CanRedo());
}

TEST_F(DesignedFormFixture, DeletingAContainerDeletesWhatItHoldsAndUndoBringsItBack)
{
    document.SetSelections({ Find("Panel1") });
    // The children go with the panel, so four components disappear and the selection falls back to
    // the form.
    document.DeleteSelection();
    for (const char* name : { "Panel1", "Button1", "Label1", "Edit1" })
        EXPECT_EQ(Find(name), nullptr) << name;
    EXPECT_EQ(Selected(), std::vector<std::string> { "Form1" });
    EXPECT_EQ(document.Text().find("Button1"), std::string::npos);

    // One undo restores the panel with its children, Button1 still parented to it, and reselects
    // the panel.
    document.Undo();
    auto* button = Find<TButton>("Button1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), Find("Panel1"));
    EXPECT_EQ(Selected(), std::vector<std::string> { "Panel1" });
}

TEST_F(DesignedFormFixture, PastedComponentsGetFreeNamesAPlaceOfTheirOwnAndTheirReferences)
{
    document.Select(Find("Panel1"));
    document.CopySelection();
    // The clipboard holds form-file text that starts with the copied panel and its Left of 256.
    EXPECT_EQ(Clipboard().AsText().rfind("object Panel1: TPanel\n  Left = 256\n", 0), 0u) << Clipboard().AsText();

    // Pasted onto the form, beside the original: everything renamed, the
    // copy a grid step down and right of the original.
    document.Select(document.Form());
    ASSERT_TRUE(document.Paste());
    auto* panel = Find<TPanel>("Panel2");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), document.Form());
    // The copy is offset by one grid step from (256, 16) to (264, 24). Its children are renamed
    // Button2, Label2 and Edit2.
    EXPECT_EQ(Point(panel->Left(), panel->Top()), Point(264, 24));
    EXPECT_EQ(Find<TButton>("Button2")->Parent(), panel);
    // The copied label's FocusControl points to the copied edit, while the original label keeps
    // Edit1.
    EXPECT_EQ(Find<TLabel>("Label2")->FocusControl(), Find("Edit2"));
    EXPECT_EQ(Find<TLabel>("Label1")->FocusControl(), Find("Edit1"));
    EXPECT_EQ(Selected(), std::vector<std::string> { "Panel2" });

    // Into a selected container: the controls go inside it.
    document.Select(Find("Button1"));
    document.CopySelection();
    document.Select(Find("Panel2"));
    ASSERT_TRUE(document.Paste());
    // A paste reads the form again: every component is a new one.
    EXPECT_EQ(Find<TButton>("Button3")->Parent(), Find("Panel2"));
    // Button1's Left of 8 plus one grid step gives 16 inside Panel2.
    EXPECT_EQ(Find<TButton>("Button3")->Left(), 16);

    // Each paste is one undo step, and undoing both brings back the unmodified opened form.
    document.Undo();
    EXPECT_EQ(Find("Button3"), nullptr);
    document.Undo();
    EXPECT_EQ(Find("Panel2"), nullptr);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(DesignedFormFixture, ClipboardTextThatIsNoComponentsOrCannotBeReadChangesNothing)
{
    std::string text = document.Text();
    Clipboard().SetAsText("some words from another program");
    // Text that does not read as components is refused by returning false, not by throwing.
    EXPECT_FALSE(document.Paste());

    Clipboard().SetAsText("object Thing1: TNoSuchClass\nend\n");
    // An unknown class and a value of the wrong kind both throw EParserError and leave text, undo
    // stack and components as they were.
    EXPECT_THROW(document.Paste(), EParserError);
    Clipboard().SetAsText("object Button9: TButton\n  Width = 'wide'\nend\n");
    EXPECT_THROW(document.Paste(), EParserError);
    EXPECT_EQ(document.Text(), text);
    EXPECT_FALSE(document.CanUndo());
    EXPECT_NE(Find("Panel1"), nullptr);
}

TEST_F(DesignedFormFixture, ArrowKeysMoveToTheGridOrByAPixelAndSize)
{
    struct Case {
        const char* name;
        TNudgeKind kind;
        int dx, dy;
        TRect bounds;
    } cases[] = {
        // Label1 starts at (8, 48), 40 x 16; each case starts from there.
        { "right to the next grid line", nkMoveToGrid, 1, 0, Bounds(16, 48, 40, 16) },
        { "up to the next grid line", nkMoveToGrid, 0, -1, Bounds(8, 40, 40, 16) },
        { "left by a pixel", nkMovePixel, -1, 0, Bounds(7, 48, 40, 16) },
        { "wider to the next grid line", nkSizeToGrid, 1, 0, Bounds(8, 48, 48, 16) },
        { "shorter to the grid line above", nkSizeToGrid, 0, -1, Bounds(8, 48, 40, 8) },
        { "taller by a pixel", nkSizePixel, 0, 1, Bounds(8, 48, 40, 17) },
    };
    // Every case resets Label1 to (8, 48, 40, 16), with AutoSize off so SetBounds keeps the
    // height. Grid steps go to the next multiple of 8 in the given direction. Widening moves the
    // right edge from 48 to 56, giving width 48, and shortening moves the bottom from 64 to 56,
    // giving height 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = Find<TLabel>("Label1");
        label->SetAutoSize(false);
        label->SetBounds(8, 48, 40, 16);
        document.Select(label);
        EXPECT_TRUE(document.Nudge(c.kind, c.dx, c.dy));
        EXPECT_EQ(label->BoundsRect(), c.bounds);
    }
    // Several selected controls move together; the form itself does not.
    document.SetSelections({ Find("Button1"), Find("Edit1") });
    // Button1's top goes from 8 to 16 and Edit1's from 72 to 80, each to its own next grid line.
    document.Nudge(nkMoveToGrid, 0, 1);
    EXPECT_EQ(Find<TControl>("Button1")->Top(), 16);
    EXPECT_EQ(Find<TControl>("Edit1")->Top(), 80);
    document.Select(document.Form());
    // A Nudge with only the form selected moves nothing and returns false.
    EXPECT_FALSE(document.Nudge(nkMovePixel, 1, 0));
}

TEST_F(DesignedFormFixture, AFileThatFailsToReadLeavesTheOpenFormAsItWas)
{
    document.Select(Find("Button1"));
    // The pixel move makes the document modified and undoable before the failed opens, so the test
    // can check that they keep that state.
    document.Nudge(nkMovePixel, 1, 0);
    TForm* form = document.Form();
    std::string text = document.Text();
    dir.Write("broken.form", "object Form2: TForm\n  ClientWidth = 100\n  object B: TButton\n    Widht = 3\n  end\nend\n");
    try {
        document.Open(dir.File("broken.form"));
        ADD_FAILURE() << "opened";
    } catch (const EParserError& e) {
        // The error carries the line number and names both the file and the unknown property.
        EXPECT_EQ(e.Line(), 4);
        EXPECT_NE(std::string(e.what()).find("broken.form"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Widht"), std::string::npos) << e.what();
    }
    // A missing file throws too.
    EXPECT_THROW(document.Open(dir.File("missing.form")), Exception);
    // After both failures the document keeps its form object, text and file name, and still has
    // its undo step.
    EXPECT_EQ(document.Form(), form);
    EXPECT_EQ(document.Text(), text);
    EXPECT_EQ(document.FileName(), dir.File("form.form"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.CanUndo());
}

TEST_F(DesignedFormFixture, SavingClearsTheModifiedMarkAndTheFileReadsBackTheSame)
{
    document.Place(ClassInfo<TKrButton>(), Point(16, 16), TSize {}, true);
    ASSERT_TRUE(document.IsModified());
    // Saving clears the modified mark, and DisplayName becomes the bare file name.
    document.SaveAs(dir.File("saved.form"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.DisplayName(), "saved.form");
    // The saved file holds exactly the document's text.
    EXPECT_EQ(dir.Read("saved.form"), document.Text());

    TDesignedForm other;
    other.Open(dir.File("saved.form"));
    EXPECT_EQ(other.Text(), document.Text());
    // A form read by a separate TDesignedForm is in design state, down to its components.
    EXPECT_TRUE(other.Form()->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(other.Form()->FindComponent("KrButton1")->ComponentState().Contains(csDesigning));
}

TEST_F(DesignedFormFixture, TheUndoStackDropsItsOldestStepsBeyondItsLimits)
{
    document.Select(Find("Edit1"));
    // The byte budget of 1 GiB is far above what is needed here, so only the count of three steps
    // limits the stack.
    document.SetUndoLimit(3, size_t { 1 } << 30);
    for (int i = 0; i < 5; ++i)
        document.Nudge(nkMovePixel, 1, 0);
    EXPECT_EQ(document.UndoCount(), 3u);
    while (document.CanUndo())
        document.Undo();
    // Five one-pixel moves take Edit1 from 8 to 13. With three steps kept, undoing all of them
    // stops at 10.
    EXPECT_EQ(Find<TControl>("Edit1")->Left(), 10) << "the two oldest steps are gone";

    // A byte budget of two texts keeps two steps.
    document.SetUndoLimit(100, 2 * document.Text().size() + 10);
    for (int i = 0; i < 5; ++i)
        document.Nudge(nkMovePixel, 0, 1);
    EXPECT_EQ(document.UndoCount(), 2u);
}

} // namespace
} // namespace tarvo::krdesign
