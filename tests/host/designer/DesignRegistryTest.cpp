/*
 * Checks how the design registry picks editors and fills palette pages. GetPropertyEditorClass
 * chooses among property-editor registrations by type, component class and property name.
 * GetComponentEditorClass chooses by the nearest registered class, and RegisterComponents fills
 * named pages and makes classes findable by name. The Registrations fixture ties each registration
 * a test makes to one owner, so UnregisterOwner can drop them and every case starts from the
 * standard editors. EditorFor and Marked turn a lookup into a class name, so a case only compares
 * strings.
 */
#include "host/designer/DesignRegistry.h"

#include "host/streaming/ClassRegistry.h"
#include "tests/host/designer/DesignerTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using namespace test;

// Registrations made in a test's own name, removed when it ends.
struct Registrations : testing::Test {
    // The scope, the destructor and the per-case cleanup in the ranking test all use this same
    // owner.
    static constexpr TRegistrationOwner Owner = 9001;
    TRegistrationScope scope { Owner };
    // The destructor runs even after a failed assertion, so a failing test does not leave its
    // editors behind for the next test.
    ~Registrations() override { UnregisterOwner(Owner); }
};

// A property editor class that only tells which registration won.
TPropertyEditorClass Marked(const std::string& mark)
{
    // The editor is only renamed, so the ClassName a lookup returns is the case's mark, such as
    // "A", and not a real editor's name.
    TPropertyEditorClass editor = PropertyEditorClass<TPropertyEditor>();
    editor.ClassName = mark;
    return editor;
}

std::string EditorFor(const TClassInfo& componentClass, const std::string& property)
{
    // A property the class does not describe gives a readable string instead of a null
    // dereference, so a misspelt case fails with a message.
    const TPropInfo* prop = componentClass.FindProperty(property);
    if (!prop)
        return "no property " + property;
    return GetPropertyEditorClass(*prop, componentClass).ClassName;
}

// With no test registrations, each kind of TGauge property gets its standard editor. Name and Font
// get their own editors, not the string and class editors that their types alone would give.
TEST(StandardEditors, EachKindHasItsEditor)
{
    struct Case {
        const char* property;
        const char* editor;
    } cases[] = {
        { "Caption", "TStringProperty" },
        { "Name", "TComponentNameProperty" },
        { "Count", "TIntegerProperty" },
        { "Style", "TEnumProperty" },
        { "Visible", "TBoolProperty" },
        { "Parts", "TSetProperty" },
        { "Color", "TColorProperty" },
        { "Bounds", "TClassProperty" },
        { "Font", "TFontProperty" },
        { "Buddy", "TComponentProperty" },
        { "Lines", "TStringsProperty" },
    };
    for (const Case& c : cases) {
        // Names the property in a failure, since every case is reported under one test.
        SCOPED_TRACE(c.property);
        EXPECT_EQ(EditorFor(ClassInfo<TGauge>(), c.property), c.editor);
    }
}

// One RegisterPropertyEditor call. As the cases use it, a null componentClass matches any class
// and an empty name matches any property.
struct Registration {
    TPropertyType type;
    const TClassInfo* componentClass;
    const char* name;
    const char* mark;
};

// Together the cases rank matches from strongest to weakest: the property name, compared
// case-insensitively so "caption" finds Caption; then the component class, where a derived class
// beats its base; then the property's own type over a base type; then a type over its kind. An
// equal match goes to the later registration. In "a name beats a later, narrower class", A names
// Caption and B targets TBigGauge and comes later, yet A wins.
TEST_F(Registrations, TheMostSpecificRegistrationWinsAndALaterOneWinsATie)
{
    const TClassInfo* gauge = &ClassInfo<TGauge>();
    const TClassInfo* big = &ClassInfo<TBigGauge>();
    TPropertyType text = TPropertyType::Of<std::string>();
    TPropertyType rect = TPropertyType::Of<TGaugeRect>();
    TPropertyType frame = TPropertyType::Of<TGaugeFrame>();
    TPropertyType style = TPropertyType::Of<TGaugeStyle>();
    struct Case {
        const char* name;
        std::vector<Registration> registrations;
        const TClassInfo* componentClass;
        const char* property;
        const char* expected;
    } cases[] = {
        { "any string", { { text, nullptr, "", "A" } }, gauge, "Caption", "A" },
        { "a name beats any string", { { text, nullptr, "", "A" } }, gauge, "Name", "TComponentNameProperty" },
        { "later wins a tie", { { text, nullptr, "", "A" }, { text, nullptr, "", "B" } }, gauge, "Caption", "B" },
        { "a class beats none", { { text, gauge, "", "A" }, { text, nullptr, "", "B" } }, gauge, "Caption", "A" },
        { "a derived class beats its base", { { text, big, "", "A" }, { text, gauge, "", "B" } }, big, "Hint", "A" },
        { "a derived class is not its base", { { text, big, "", "A" }, { text, gauge, "", "B" } }, gauge, "Hint", "B" },
        { "another class does not match", { { text, big, "", "A" } }, gauge, "Hint", "TStringProperty" },
        { "a name beats a class", { { text, gauge, "", "A" }, { text, nullptr, "caption", "B" } }, gauge, "Caption",
            "B" },
        { "another name does not match", { { text, gauge, "Hint", "A" } }, gauge, "Caption", "TStringProperty" },
        { "a base type matches", { { rect, nullptr, "", "A" } }, big, "Frame", "A" },
        { "the own type beats a base", { { frame, nullptr, "", "A" }, { rect, nullptr, "", "B" } }, big, "Frame",
            "A" },
        { "a derived type does not match its base", { { frame, nullptr, "", "A" } }, big, "Bounds", "TClassProperty" },
        { "a type beats its kind", { { style, nullptr, "", "A" }, { TPropertyType::OfKind(pkEnum), nullptr, "", "B" } },
            gauge, "Style", "A" },
        { "a kind takes every type of it", { { TPropertyType::OfKind(pkEnum), nullptr, "", "A" } }, gauge, "Style",
            "A" },
        { "an enum type leaves booleans alone", { { style, nullptr, "", "A" } }, gauge, "Visible", "TBoolProperty" },
        { "a name beats a later, narrower class", { { text, nullptr, "Caption", "A" }, { text, big, "", "B" } }, big,
            "Caption", "A" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One case's registrations are applied in list order, which the tie cases depend on.
        for (const Registration& r : c.registrations)
            RegisterPropertyEditor(r.type, r.componentClass, r.name, Marked(r.mark));
        EXPECT_EQ(EditorFor(*c.componentClass, c.property), c.expected);
        // Clearing after each case keeps one case's marks out of the next; otherwise "later wins a
        // tie" would still see A from the case before it.
        UnregisterOwner(Owner);
    }
}

class TGaugeEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
};
class TBigGaugeEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
};

TEST_F(Registrations, AComponentGetsTheEditorOfItsNearestClass)
{
    // Before anything is registered, a component falls back to the default editor.
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TGauge>()).ClassName, "TDefaultEditor");
    // Registering the descendant before its base shows that the nearest class wins, not the latest
    // registration.
    RegisterComponentEditor<TBigGauge, TBigGaugeEditor>();
    RegisterComponentEditor<TGauge, TGaugeEditor>();
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TBigGauge>()).ClassName, "TBigGaugeEditor");
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TGauge>()).ClassName, "TGaugeEditor");
    // A second registration for the same class replaces the first, so TBigGauge now gets
    // TGaugeEditor.
    RegisterComponentEditor<TBigGauge, TGaugeEditor>();
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TBigGauge>()).ClassName, "TGaugeEditor");

    // The editor made here is expected to hand back the same component and designer it was created
    // with.
    TBigGauge component(nullptr);
    TDesigner designer;
    auto editor = GetComponentEditor(&component, &designer);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Component(), &component);
    EXPECT_EQ(editor->GetDesigner(), &designer);
}

TEST_F(Registrations, PagesKeepTheirOrderAndTheirClassesAreReadableFromFormFiles)
{
    // Other code may already have pages, so the test checks only what it adds from this index on.
    size_t before = ComponentPages().size();
    RegisterComponents<TGauge, TGaugeLabel>("Gauges");
    RegisterComponents<TBigGauge>("Big");
    // Adding to an existing page appends to it. TGaugeLabel is not listed twice, and TBigGauge
    // joins Gauges while ComponentPageOf still answers Big.
    RegisterComponents<TGaugeLabel, TBigGauge>("Gauges");
    std::vector<TComponentPage> pages = ComponentPages();
    ASSERT_EQ(pages.size(), before + 2);
    EXPECT_EQ(pages[before].Name, "Gauges");
    EXPECT_EQ(pages[before].Classes,
        (std::vector<const TClassInfo*> { &ClassInfo<TGauge>(), &ClassInfo<TGaugeLabel>(), &ClassInfo<TBigGauge>() }));
    EXPECT_EQ(pages[before + 1].Name, "Big");
    EXPECT_EQ(ComponentPageOf(ClassInfo<TBigGauge>()), "Big");
    EXPECT_EQ(FindClass("TGauge"), &ClassInfo<TGauge>());

    TRegistrationSummary summary = RegistrationsOf(Owner);
    // Each component registration is summarised as "page: class", and the first one made was
    // TGauge on Gauges.
    EXPECT_EQ(summary.Components.front(), "Gauges: TGauge");

    // Dropping the owner removes both pages and the class names that registering the components
    // made findable.
    UnregisterOwner(Owner);
    EXPECT_EQ(ComponentPages().size(), before);
    EXPECT_EQ(FindClass("TGauge"), nullptr);
}

} // namespace
} // namespace tarvo
