/*
 * Exercises the standard property editors directly, without the inspector. It covers reading and
 * writing values as text, refusing bad text, value lists and attributes, editing several
 * components at once, the string-list dialog and the default component editor's walk over
 * properties. The fixture gives a root that owns two named gauges and a label, plus a designer
 * whose ModifiedCount tells how many accepted changes reached it. Editor builds a new editor for
 * the first gauge from a dotted path on every call, so each read after a write sees the
 * component's actual state.
 */
#include "host/designer/StandardEditors.h"

#include "host/core/Unicode.h"
#include "host/designer/ComponentEditor.h"
#include "host/platform/Input.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/widgets/ListBox.h"
#include "tests/host/designer/DesignerTestClasses.h"
#include "tests/host/designer/DesignerTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using namespace test;

// A form owning two gauges and a label, designed by a counting designer.
struct EditorFixture : testing::Test {
    TComponent root { nullptr };
    TGauge* gauge = new TGauge(&root);
    TGauge* other = new TGauge(&root);
    TGaugeLabel* label = new TGaugeLabel(&root);
    TDesigner designer { &root };

    EditorFixture()
    {
        // Editors are made for described classes (a designer's are registered).
        ClassInfo<TGauge>();
        ClassInfo<TGaugeLabel>();
        root.SetName("Form1");
        gauge->SetName("Gauge1");
        other->SetName("Gauge2");
        label->SetName("Label1");
    }

    TPropertyEditorPtr Editor(const std::string& path) { return FindEditor({ gauge }, &designer, path); }
    std::vector<std::string> Values(TPropertyEditor& editor)
    {
        std::vector<std::string> values;
        // Collects the editor's value list in the order the editor gives it.
        editor.GetValues([&](const std::string& v) { values.push_back(v); });
        return values;
    }
};

TEST_F(EditorFixture, ValuesRoundTripAsFormFilesSpellThem)
{
    // The value read back is normalised. Enum and component names match case-insensitively and
    // come back with their declared spelling, integers lose spaces, strings keep them, and set
    // members come back in enum order joined by ", ". For example, "[gpLabel,gpNeedle]" reads back
    // as "[gpNeedle, gpLabel]".
    struct Case {
        const char* path;
        const char* typed;
        const char* shown;
    } cases[] = {
        { "Caption", "  padded  ", "  padded  " },
        { "Count", "42", "42" },
        { "Count", " -7 ", "-7" },
        { "Count", "-2147483648", "-2147483648" },
        { "Style", "gsDial", "gsDial" },
        { "Style", "GSTEXT", "gsText" },
        { "Visible", "false", "False" },
        { "Parts", "[gpLabel,gpNeedle]", "[gpNeedle, gpLabel]" },
        { "Parts", "gpScale", "[gpScale]" },
        { "Parts", "[]", "[]" },
        { "Parts.gpLabel", "True", "True" },
        { "Color", "clRed", "clRed" },
        { "Color", "255", "clRed" },
        { "Color", "$00804020", "$00804020" },
        { "Buddy", "gauge2", "Gauge2" },
        { "Buddy", "", "" },
        { "Bounds.Left", "12", "12" },
        { "Font.Name", "DejaVu Sans", "DejaVu Sans" },
        { "Name", "Speedometer", "Speedometer" },
    };
    // The cases run in order against one gauge, and each accepted SetValue adds exactly one
    // modification, so changes tracks the expected count.
    int changes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.typed);
        auto editor = Editor(c.path);
        editor->SetValue(c.typed);
        EXPECT_EQ(++changes, designer.ModifiedCount());
        EXPECT_EQ(Editor(c.path)->GetValue(), c.shown);
    }
    // A later case sets Buddy to an empty value, leaving it null, while Bounds.Left keeps the 12
    // typed through its sub-property.
    EXPECT_EQ(gauge->Bounds()->Left(), 12);
    EXPECT_EQ(gauge->Buddy(), nullptr);
}

TEST_F(EditorFixture, ARefusedValueIsReportedAndChangesNothing)
{
    // Count starts at 5, so a refused entry can be told apart from the default 0.
    gauge->SetCount(5);
    // Each message is expected to quote the refused text or list what is allowed, such as the
    // three style names. Buddy refuses Label1, which is not a TGauge, and Name refuses Gauge2,
    // which another component already has.
    struct Case {
        const char* path;
        const char* typed;
        const char* message;
    } cases[] = {
        { "Count", "abc", "'abc'" },
        { "Count", "99999999999", "out of range" },
        { "Count", "1.5", "1.5" },
        { "Style", "gsRound", "gsBar, gsDial, gsText" },
        { "Visible", "yes", "True or False" },
        { "Parts", "[gpWing]", "gpWing" },
        { "Parts.gpScale", "maybe", "maybe" },
        { "Color", "clNope", "clNope" },
        { "Buddy", "Nobody", "Nobody" },
        { "Buddy", "Label1", "Label1" },
        { "Name", "1st", "1st" },
        { "Name", "Gauge2", "Gauge2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + c.typed);
        // Read through a new editor before each attempt and compared afterwards, so a partly
        // applied value would show.
        std::string before = Editor(c.path)->GetValue();
        try {
            Editor(c.path)->SetValue(c.typed);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(Editor(c.path)->GetValue(), before);
    }
    // No refused value reaches the designer.
    EXPECT_EQ(designer.ModifiedCount(), 0);
}

TEST_F(EditorFixture, ValueListsAndAttributes)
{
    auto style = Editor("Style");
    EXPECT_EQ(Values(*style), (std::vector<std::string> { "gsBar", "gsDial", "gsText" }));
    // The enum editor offers a value list that is also marked as sorted.
    EXPECT_TRUE(style->GetAttributes().Contains(paValueList));
    EXPECT_TRUE(style->GetAttributes().Contains(paSortList));

    // A reference offers the form's components of its class only.
    EXPECT_EQ(Values(*Editor("Buddy")), (std::vector<std::string> { "Gauge1", "Gauge2" }));
    auto colors = Values(*Editor("Color"));
    EXPECT_NE(std::find(colors.begin(), colors.end(), "clBtnFace"), colors.end());

    auto bounds = Editor("Bounds");
    EXPECT_EQ(bounds->GetValue(), "(TGaugeRect)");
    // For a sub-object, GetOrdValue is the address of the gauge's own TGaugeRect.
    EXPECT_EQ(bounds->GetOrdValue(), gauge->Bounds());
    EXPECT_TRUE(bounds->GetAttributes().Contains(paSubProperties));
    std::vector<std::string> names;
    bounds->GetProperties([&](TPropertyEditorPtr sub) { names.push_back(sub->GetName()); });
    // The sub-properties of a class come sorted by name.
    EXPECT_EQ(names, (std::vector<std::string> { "Height", "Left", "Top", "Width" }));

    auto parts = Editor("Parts");
    names.clear();
    parts->GetProperties([&](TPropertyEditorPtr sub) { names.push_back(sub->GetName() + "=" + sub->GetValue()); });
    // Set members come in enum order, not sorted, each shown as True or False.
    EXPECT_EQ(names, (std::vector<std::string> { "gpNeedle=True", "gpScale=False", "gpLabel=False" }));

    EXPECT_TRUE(Editor("Lines")->GetAttributes().Contains(paDialog));
    // Name is not offered for several components at once, and the multi-selection test below sees
    // the same.
    EXPECT_FALSE(Editor("Name")->GetAttributes().Contains(paMultiSelect));

    // A double-click on a value-list property takes the next value.
    style->Edit();
    // From gsBar, the next value is gsDial.
    EXPECT_EQ(gauge->Style(), gsDial);
}

TEST_F(EditorFixture, SeveralSelectedComponentsAreEditedTogether)
{
    gauge->SetCount(1);
    other->SetCount(2);
    std::vector<std::string> names;
    GetComponentProperties({ gauge, other }, &designer, [&](TPropertyEditorPtr e) { names.push_back(e->GetName()); });
    // Name is dropped when two components are selected, and shared properties appear once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Name"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Count"), 1);

    auto count = FindEditor({ gauge, other }, &designer, "Count");
    // The editor holds both components, indexed from 0; an index past the end gives null.
    EXPECT_EQ(count->PropCount(), 2);
    EXPECT_EQ(count->GetComponent(1), other);
    EXPECT_EQ(count->GetComponent(2), nullptr);
    // An empty value means the selected components differ, here 1 and 2.
    EXPECT_EQ(count->GetValue(), "");
    count->SetValue("9");
    EXPECT_EQ(gauge->Count(), 9);
    EXPECT_EQ(other->Count(), 9);
    EXPECT_EQ(count->GetValue(), "9");

    // When one of them refuses, the ones already changed go back.
    other->Locked = true;
    gauge->SetCaption("one");
    EXPECT_THROW(FindEditor({ gauge, other }, &designer, "Caption")->SetValue("two"), EInvalidOperation);
    EXPECT_EQ(gauge->Caption(), "one");
    EXPECT_EQ(designer.ModifiedCount(), 1);
}

TEST_F(EditorFixture, TheStringListEditorChangesTheListOnlyOnOk)
{
    gauge->Lines()->Add("first");
    TModalHookGuard guard;
    Application().AddModalHook([](TForm& form) {
        EXPECT_EQ(form.Caption(), "Lines");
        // The dialog is titled after the property and opens with the list's first line in its edit
        // box.
        EXPECT_EQ(Part<TEdit>(form, "LineEdit").Text(), "first");
        Headless().TypeText(form, "one");
        Headless().PressKey(form, VK_RETURN);
        Headless().TypeText(form, "two");
        ClickOn(form, Part<TButton>(form, "AddButton"));
        Headless().TypeText(form, "three");
        ClickOn(form, Part<TButton>(form, "MoveUpButton"));
        ClickOn(form, Part<TButton>(form, "OkButton"));
    });
    Editor("Lines")->Edit();
    // MoveUpButton puts three ahead of two, and the list changes only after OK, as one
    // modification.
    EXPECT_EQ(gauge->Lines()->Text(), "one\nthree\ntwo\n");
    EXPECT_EQ(designer.ModifiedCount(), 1);

    Application().AddModalHook([](TForm& form) {
        ClickOn(form, Part<TButton>(form, "DeleteButton"));
        // Escape cancels, so the delete is discarded and the count does not grow.
        Headless().PressKey(form, VK_ESCAPE);
    });
    Editor("Lines")->Edit();
    EXPECT_EQ(gauge->Lines()->Text(), "one\nthree\ntwo\n");
    EXPECT_EQ(designer.ModifiedCount(), 1);
}

// Stops at the first property whose name it was told to look for.
class TSeekingEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
    std::string Sought;
    std::vector<std::string> Seen;

protected:
    void EditProperty(TPropertyEditor& prop, bool& continueWalk) override
    {
        // Every visited property is recorded, including the one that stops the walk.
        Seen.push_back(prop.GetName());
        // The comparison ignores case, so "count" matches Count.
        if (AnsiSameText(prop.GetName(), Sought)) {
            prop.SetValue("7");
            // Clearing continueWalk ends the walk after this property.
            continueWalk = false;
        }
    }
};

TEST_F(EditorFixture, TheDefaultEditorWalksThePropertiesUntilToldToStop)
{
    TSeekingEditor editor(gauge, &designer);
    editor.Sought = "count";
    // The default editor has no verbs, and asking for one past the count gives an empty string.
    EXPECT_EQ(editor.GetVerbCount(), 0);
    EXPECT_EQ(editor.GetVerb(0), "");
    editor.Edit();
    // The walk visits properties in sorted order and stops at Count, so the names after it are
    // never seen.
    EXPECT_EQ(editor.Seen, (std::vector<std::string> { "Bounds", "Buddy", "Caption", "Color", "Count" }));
    EXPECT_EQ(gauge->Count(), 7);
    EXPECT_EQ(designer.ModifiedCount(), 1);
}

} // namespace
} // namespace tarvo
