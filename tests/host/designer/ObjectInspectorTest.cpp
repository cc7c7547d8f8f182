/*
 * Drives the object inspector as a user would, with headless clicks, keys and typed text on the
 * form that hosts it. Each test then checks the edited gauge and the designer's modification
 * count. The fixture builds a root that owns two gauges, a designer over that root, and a shown
 * form holding the inspector with the first gauge selected. ExpectMessage and the other modal
 * hooks are installed before the key or click that opens a dialog, because that dialog runs
 * modally and only the hook answers it.
 */
#include "host/designer/ObjectInspector.h"

#include "host/platform/Input.h"
#include "host/widgets/Button.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/Theme.h"
#include "tests/host/designer/DesignerTestClasses.h"
#include "tests/host/designer/DesignerTesting.h"
#include "tests/host/widgets/WidgetTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using namespace test;

// A designer's window: the inspector showing a gauge of the designed form.
struct InspectorFixture : testing::Test {
    // Declared before the gauges and the designer, so it already exists when they are constructed
    // with it.
    TComponent root { nullptr };
    TGauge* gauge = new TGauge(&root);
    TGauge* other = new TGauge(&root);
    TDesigner designer { &root };
    TForm form { nullptr };
    TObjectInspector* inspector = new TObjectInspector(&form);
    TModalHookGuard guard;

    InspectorFixture()
    {
        // The inspector shows described classes (a designer's are registered).
        ClassInfo<TGauge>();
        root.SetName("Form1");
        gauge->SetName("Gauge1");
        other->SetName("Gauge2");
        form.SetBounds(100, 100, 300, 420);
        inspector->SetParent(&form);
        inspector->SetBounds(0, 0, 300, 420);
        inspector->SetDesigner(&designer);
        inspector->SetSelection({ gauge });
        form.Show();
    }

    // Returns the row index of a path among the visible rows, or -1 when the path is not shown,
    // for example a sub-property of a collapsed row.
    int Row(const std::string& path) { return inspector->Rows().Find(path); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < inspector->Rows().Count(); ++i)
            names.push_back(inspector->Rows().Row(i).Path);
        return names;
    }
    void ClickRect(const TRect& rect)
    {
        TPoint origin = inspector->FormOrigin();
        // Rects are in the inspector's coordinates, so the form origin is added before clicking
        // the centre. A rect from (0,20) to (100,36) is clicked at the origin plus (50,28).
        Headless().Click(form, origin.X + (rect.Left + rect.Right) / 2, origin.Y + (rect.Top + rect.Bottom) / 2);
    }
    void ClickValue(const std::string& path) { ClickRect(inspector->ValueRect(Row(path))); }
    void Key(uint16_t key, TShiftState shift = {}) { Headless().PressKey(form, key, shift); }
    void Type(const std::string& text) { Headless().TypeText(form, text); }
    // Answers the next message box with Enter and keeps its text.
    void ExpectMessage(std::string& text)
    {
        // The hook keeps a reference to text, so the caller's string has to live until the box has
        // been answered.
        Application().AddModalHook([&text](TForm& box) {
            text = Part<TControl>(box, "Message").Caption();
            Headless().PressKey(box, VK_RETURN);
        });
    }
};

TEST_F(InspectorFixture, ShowsThePropertiesSortedAndExpandsSubProperties)
{
    // Names come sorted and include Name and Tag, which are inherited from TComponent.
    EXPECT_EQ(Names(), (std::vector<std::string> { "Bounds", "Buddy", "Caption", "Color", "Count", "Font", "Hint", "Lines", "Name", "Parts", "Style", "Tag", "Visible" }));
    EXPECT_EQ(inspector->Rows().Value(Row("Color")), "clBtnFace");

    ClickRect(inspector->ExpanderRect(Row("Bounds")));
    // Sub-properties are sorted too: Height, Left, Top and Width follow Bounds at offsets 1 to 4.
    EXPECT_EQ(Row("Bounds.Height"), Row("Bounds") + 1);
    EXPECT_EQ(Row("Bounds.Width"), Row("Bounds") + 4);

    // Keys: into a sub-property, back to its row, collapse, expand with +.
    ClickValue("Bounds.Left");
    // The first Ctrl+Left moves from a sub-property to its parent row, and the second collapses
    // that row.
    Key(VK_LEFT, { ssCtrl });
    EXPECT_EQ(inspector->ItemIndex(), Row("Bounds"));
    Key(VK_LEFT, { ssCtrl });
    EXPECT_EQ(Row("Bounds.Left"), -1);
    Headless().TypeText(form, "+");
    EXPECT_NE(Row("Bounds.Left"), -1);
    // The value editor now belongs to the Bounds row, which shows the sub-object's class in
    // brackets.
    EXPECT_EQ(inspector->EditText(), "(TGaugeRect)");

    // The value typed into a sub-property changes the live object.
    ClickValue("Bounds.Left");
    Type("15");
    // Enter commits one change, which the designer counts once, and keeps the same row selected.
    Key(VK_RETURN);
    EXPECT_EQ(gauge->Bounds()->Left(), 15);
    EXPECT_EQ(designer.ModifiedCount(), 1);
    EXPECT_EQ(inspector->ItemIndex(), Row("Bounds.Left"));

    // Expanded rows stay expanded for the next selection.
    inspector->SetSelection({ other });
    EXPECT_NE(Row("Bounds.Left"), -1);
    // The row stays expanded but shows the new selection's own value, 0, not the 15 typed for
    // gauge.
    EXPECT_EQ(inspector->Rows().Value(Row("Bounds.Left")), "0");
}

TEST_F(InspectorFixture, AValueIsChosenFromTheDropDownList)
{
    ClickValue("Style");
    auto* combo = dynamic_cast<TComboBox*>(inspector->ValueEditor());
    ASSERT_NE(combo, nullptr);
    // Three items, one for each TGaugeStyle name.
    EXPECT_EQ(combo->Items()->Count(), 3);
    Key(VK_DOWN, { ssAlt });
    ASSERT_TRUE(combo->DroppedDown());
    // Two steps down from gsBar reach gsText, which Enter then commits.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_EQ(gauge->Style(), gsText);
    EXPECT_EQ(designer.ModifiedCount(), 1);

    // Down outside the list moves to the next row, a double-click on the
    // value of a list takes the next value.
    Key(VK_DOWN);
    // Tag is the row after Style in the sorted list.
    EXPECT_EQ(inspector->ItemIndex(), Row("Tag"));
    TRect visible = inspector->ValueRect(Row("Visible"));
    TPoint origin = inspector->FormOrigin();
    ClickValue("Visible");
    // Visible starts out True, so taking the next value makes it False.
    Headless().DoubleClick(form, origin.X + visible.Left + 5, origin.Y + visible.Top + 5);
    EXPECT_FALSE(gauge->Visible());
}

TEST_F(InspectorFixture, ARefusedValueIsReportedInAMessageBoxAndTheValueStays)
{
    gauge->SetCount(5);
    // The count was changed outside the inspector, so the rows are refreshed to show 5 before
    // typing.
    inspector->RefreshValues();
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        { "abc", "'abc'" },
        { "99999999999", "out of range" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickValue("Count");
        // Ctrl+A selects the shown text, so the typed value replaces it rather than being
        // appended.
        Key('A', { ssCtrl });
        Type(c.typed);
        std::string message;
        // Installed before Enter, because the message box is modal.
        ExpectMessage(message);
        Key(VK_RETURN);
        // 99999999999 is outside the int32_t range of Count, hence the range message. In both
        // cases the field and the editor keep 5.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(gauge->Count(), 5);
        EXPECT_EQ(inspector->EditText(), "5");
    }
    ClickValue("Style");
    Key('A', { ssCtrl });
    Type("gsRound");
    std::string message;
    ExpectMessage(message);
    Key(VK_RETURN);
    EXPECT_NE(message.find("gsRound"), std::string::npos) << message;
    EXPECT_EQ(gauge->Style(), gsBar);
    // None of the three refused entries reached the designer.
    EXPECT_EQ(designer.ModifiedCount(), 0);

    // Escape puts the value back; moving to another row takes what was typed.
    ClickValue("Caption");
    Type("typed");
    Key(VK_ESCAPE);
    // Escape restores the caption's empty value and keeps editing the same row.
    EXPECT_EQ(inspector->EditText(), "");
    Type("kept");
    // Leaving the row with Up commits the typed text as one change.
    Key(VK_UP);
    EXPECT_EQ(gauge->Caption(), "kept");
    EXPECT_EQ(designer.ModifiedCount(), 1);
}

TEST_F(InspectorFixture, TheEllipsisRunsThePropertysDialog)
{
    ClickValue("Lines");
    // Lines has a dialog, so the ellipsis button shows for it.
    TSpeedButton* ellipsis = inspector->EllipsisButton();
    ASSERT_TRUE(ellipsis->Visible());
    // The hook plays the dialog: it clicks AddButton, types a line and confirms with OkButton.
    Application().AddModalHook([](TForm& editor) {
        ClickOn(editor, Part<TButton>(editor, "AddButton"));
        Headless().TypeText(editor, "a line");
        ClickOn(editor, Part<TButton>(editor, "OkButton"));
    });
    ClickOn(form, *ellipsis);
    EXPECT_EQ(gauge->Lines()->Text(), "a line\n");
    EXPECT_EQ(designer.ModifiedCount(), 1);

    // Ctrl+Enter runs it too.
    Application().AddModalHook([](TForm& editor) { Headless().PressKey(editor, VK_ESCAPE); });
    // Escape cancels the dialog, so the count stays at 1.
    Key(VK_RETURN, { ssCtrl });
    EXPECT_EQ(designer.ModifiedCount(), 1);
}

TEST_F(InspectorFixture, ADeletedComponentLeavesTheInspector)
{
    ClickValue("Caption");
    // Deleting the component while its value is being edited is expected to clear the selection,
    // the rows and the value editor.
    delete gauge;
    EXPECT_TRUE(inspector->Selection().empty());
    EXPECT_EQ(inspector->Rows().Count(), 0);
    EXPECT_EQ(inspector->ValueEditor(), nullptr);
}

TEST_F(InspectorFixture, Picture)
{
    gauge->SetCaption("Speed");
    gauge->Lines()->Add("x");
    inspector->RefreshValues();
    ClickRect(inspector->ExpanderRect(Row("Bounds")));
    ClickValue("Color");
    // Saved after expanding Bounds and selecting Color, so the picture shows both states.
    SaveWidgetPng(form, "object-inspector");
    // The selected row's name is highlighted, the others are not.
    TRect selected = inspector->RowRect(Row("Color"));
    TPoint origin = inspector->FormOrigin();
    // Samples the name column two pixels below each row's top and compares the result with the
    // theme's selection and field colours as presented.
    EXPECT_EQ(PresentedPixel(form, origin.X + 60, origin.Y + selected.Top + 2), ColorToRGB(theme::Selection));
    EXPECT_EQ(PresentedPixel(form, origin.X + 60, origin.Y + inspector->RowRect(Row("Count")).Top + 2), ColorToRGB(theme::Field));
}

} // namespace
} // namespace tarvo
