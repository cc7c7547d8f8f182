/*
 * Tests the class registry and the property descriptions built from the test classes. It covers
 * the order of inherited and own properties, each property's kind and range, which values are
 * defaults and so not stored, text conversion both ways with its error messages, and lookup and
 * inheritance queries on registered classes. ClassInfo<T>() gives a class's description and
 * FindProperty finds a property by name. The returned TPropInfo then reads or writes that property
 * on a given object. Tests that look classes up by name call RegisterTestClasses first, and
 * calling it again must be harmless.
 */
#include "host/streaming/ClassRegistry.h"
#include "tests/host/StreamingTestClasses.h"

#include <gtest/gtest.h>

namespace tarvo::test {
namespace {

// Keeps the order Properties() returns, so comparisons check order as well as membership.
std::vector<std::string> Names(const TClassInfo& info)
{
    std::vector<std::string> names;
    for (const TPropInfo* prop : info.Properties())
        names.push_back(prop->Name());
    return names;
}

TEST(PropertyTest, ListsInheritedPropertiesFirstThenOwnInPublishedOrder)
{
    EXPECT_EQ(Names(ClassInfo<TComponent>()), (std::vector<std::string> { "Name", "Tag" }));
    EXPECT_EQ(Names(ClassInfo<TTestControl>()),
        (std::vector<std::string> { "Name", "Tag", "Caption", "Color", "Left", "Width", "Height", "Big", "Visible",
            "Style", "Options", "ParentFont", "Font", "Rect", "Items", "Buddy" }));
    // Tag hidden, Hint published where the button publishes it.
    EXPECT_EQ(Names(ClassInfo<TTestButton>()),
        (std::vector<std::string> { "Name", "Caption", "Color", "Left", "Width", "Height", "Big", "Visible", "Style",
            "Options", "ParentFont", "Font", "Rect", "Items", "Buddy", "Hint", "Down" }));
    // Parent is the immediate base's description, not TComponent's.
    EXPECT_EQ(ClassInfo<TTestButton>().Parent(), &ClassInfo<TTestControl>());
    // Lookup ignores case, and a property published only by the button is not found on the
    // control.
    EXPECT_EQ(ClassInfo<TTestControl>().FindProperty("hint"), nullptr);
    EXPECT_EQ(ClassInfo<TTestButton>().FindProperty("hint")->Name(), "Hint");
}

TEST(PropertyTest, DescribesTheTypeOfEveryKind)
{
    const TClassInfo& info = ClassInfo<TTestControl>();
    struct {
        const char* Name;
        TPropKind Kind;
        int64_t Min;
        int64_t Max;
    } const cases[] = {
        { "Left", pkInteger, INT32_MIN, INT32_MAX },
        { "Big", pkInteger, INT64_MIN, INT64_MAX },
        { "Visible", pkBoolean, 0, 1 },
        { "Style", pkEnum, 0, 2 },
        { "Options", pkSet, 0, 7 },
        { "Color", pkColor, INT32_MIN, INT32_MAX },
        { "Caption", pkString, 0, 0 },
        { "Font", pkPersistent, 0, 0 },
        { "Items", pkStrings, 0, 0 },
        { "Buddy", pkComponent, 0, 0 },
    };
    // Integer bounds follow the field's width: Left spans 32 bits and Big 64. Options runs from 0
    // to 7, one bit for each of its three members (2^3 - 1). Kinds without an ordinal value report
    // 0 for both bounds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPropInfo* prop = info.FindProperty(c.Name);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->Kind(), c.Kind);
        EXPECT_EQ(prop->MinValue(), c.Min);
        EXPECT_EQ(prop->MaxValue(), c.Max);
        // None of these is edited only through sub-properties, unlike Rect below.
        EXPECT_FALSE(prop->ReadOnly());
    }
    EXPECT_EQ(info.FindProperty("Style")->EnumNames(), (TEnumNames { "tsFlat", "tsRaised", "tsSunken" }));
    EXPECT_EQ(info.FindProperty("Font")->ObjectClass(), &ClassInfo<TFont>());
    EXPECT_EQ(info.FindProperty("Rect")->ObjectClass(), &ClassInfo<TTestRect>());
    EXPECT_TRUE(info.FindProperty("Rect")->ReadOnly()) << "edited through its own properties";
    EXPECT_EQ(info.FindProperty("Buddy")->ObjectClass(), &ClassInfo<TTestThing>());
    EXPECT_EQ(ClassInfo<TTestThing>().FindProperty("Blob")->ObjectClass(), nullptr) << "publishes nothing";
    EXPECT_EQ(Names(ClassInfo<TFont>()),
        (std::vector<std::string> { "Charset", "Color", "Height", "Name", "Pitch", "Size", "Style" }));
}

TEST(PropertyTest, DefaultsDecideWhatIsStored)
{
    TTestForm form(nullptr);
    TTestControl control(&form);
    TTestButton button(&form);
    const TClassInfo& controlInfo = ClassInfo<TTestControl>();
    const TClassInfo& buttonInfo = ClassInfo<TTestButton>();
    // IsStored decides per object whether the property would be recorded, using the class's
    // default or its stored rule.
    auto stored = [](const TClassInfo& info, const char* name, TPersistent* object) {
        return info.FindProperty(name)->IsStored(object);
    };

    // A derived class's own default; the parent's stays.
    EXPECT_FALSE(stored(controlInfo, "Width", &control));
    EXPECT_FALSE(stored(buttonInfo, "Width", &button));
    button.SetWidth(100);
    // Moving the button's width off its own default makes it stored.
    EXPECT_TRUE(stored(buttonInfo, "Width", &button));

    // A computed default: half the width.
    EXPECT_FALSE(stored(controlInfo, "Height", &control));
    // Height's default follows the width: at width 40 the default becomes 20, so the unchanged
    // height now differs and is stored, and setting it to 20 matches the default again.
    control.SetWidth(40);
    EXPECT_TRUE(stored(controlInfo, "Height", &control));
    control.SetHeight(20);
    EXPECT_FALSE(stored(controlInfo, "Height", &control));

    // Stored under a condition, never, always.
    EXPECT_FALSE(stored(controlInfo, "Font", &control));
    // Font is stored only while ParentFont is false.
    control.SetParentFont(false);
    EXPECT_TRUE(stored(controlInfo, "Font", &control));
    control.SetName("Named");
    // The control's Name is not stored even after being set, while TFont's Name is stored.
    EXPECT_FALSE(stored(controlInfo, "Name", &control));
    EXPECT_TRUE(ClassInfo<TFont>().FindProperty("Name")->IsStored(control.Font()));

    // Lists and references: stored when not empty.
    EXPECT_FALSE(stored(controlInfo, "Items", &control));
    control.Items()->Add("x");
    EXPECT_TRUE(stored(controlInfo, "Items", &control));
    // A reference left nil is not stored.
    EXPECT_FALSE(stored(controlInfo, "Buddy", &control));
}

TEST(PropertyTest, GetsAndSetsValuesAsText)
{
    RegisterTestClasses();
    TTestForm form(nullptr);
    auto* control = new TTestControl(&form);
    auto* thing = new TTestThing(&form);
    thing->SetName("Thing1");
    auto* other = new TTestControl(&form);
    other->SetName("Other");
    const TClassInfo& info = ClassInfo<TTestControl>();
    struct {
        const char* Property;
        const char* Text;
        const char* Shown;
    } const cases[] = {
        { "Left", " -5 ", "-5" },
        { "Big", "$7FFFFFFFFFFFFFFF", "9223372036854775807" },
        { "Visible", "false", "False" },
        { "Style", "TSRAISED", "tsRaised" },
        { "Options", "[toGamma, toBeta]", "[toBeta, toGamma]" },
        { "Options", "toAlpha", "[toAlpha]" },
        { "Options", "[]", "[]" },
        { "Color", "255", "clRed" },
        { "Color", "$00FF00", "clLime" },
        { "Color", "clbtnface", "clBtnFace" },
        { "Color", "1193046", "1193046" },
        { "Caption", " it's ", " it's " },
        { "Buddy", "thing1", "Thing1" },
        { "Buddy", "nil", "" },
    };
    // Each text is written and read back, and Shown is the canonical form, which can differ from
    // the input. Integers are trimmed and accept $ hex; booleans, enum names and colour names
    // ignore case. Sets come back bracketed in the order toAlpha, toBeta, toGamma, even from a
    // bare name. Named colours show their name and others show decimal. Buddy matches a component
    // of the form regardless of case, and nil reads back as empty text; strings keep their spaces.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Property) + " = " + c.Text);
        const TPropInfo* prop = info.FindProperty(c.Property);
        prop->SetAsText(control, c.Text);
        EXPECT_EQ(prop->GetAsText(control), c.Shown);
    }
    // An object property shows only its class name in parentheses.
    EXPECT_EQ(info.FindProperty("Font")->GetAsText(control), "(TFont)");
    // Charset reads back as a symbolic name rather than a number.
    EXPECT_EQ(ClassInfo<TFont>().FindProperty("Charset")->GetAsText(control->Font()), "DEFAULT_CHARSET");

    struct {
        const char* Property;
        const char* Text;
        const char* Message;
    } const errors[] = {
        { "Left", "abc", "Invalid value for property Left: 'abc' is not an integer" },
        { "Left", "1 2", "Invalid value for property Left: '1 2' cannot be read" },
        { "Left", "2147483648", "Invalid value for property Left: 2147483648 is out of range" },
        { "Style", "tsRound", "'tsRound' is not one of tsFlat, tsRaised, tsSunken" },
        { "Options", "[toDelta]", "'toDelta' is not one of toAlpha, toBeta, toGamma" },
        { "Color", "clPink", "'clPink' is not a colour" },
        { "Buddy", "Nobody", "there is no component named Nobody" },
        { "Buddy", "Other", "Other is a TTestControl, not a TTestThing" },
        { "Font", "Arial", "Property Font is edited through its own properties" },
    };
    // Each failure must be an EConvertError whose text contains the message; 2147483648 is one
    // above INT32_MAX, the top of Left's range, and Other exists but has the wrong class for
    // Buddy.
    for (const auto& e : errors) {
        SCOPED_TRACE(std::string(e.Property) + " = " + e.Text);
        try {
            info.FindProperty(e.Property)->SetAsText(control, e.Text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_NE(std::string(error.what()).find(e.Message), std::string::npos) << error.what();
        }
    }
    // Setting an ordinal directly also checks the range, but raises ERangeError instead of
    // EConvertError.
    EXPECT_THROW(info.FindProperty("Left")->SetOrdinal(control, INT64_MAX), ERangeError);
    EXPECT_THROW(info.FindProperty("Left")->GetString(control), EConvertError);
    // thing is a TTestThing, not a TTestControl, so the property refuses to read it.
    EXPECT_THROW(info.FindProperty("Left")->GetOrdinal(thing), EConvertError) << "an object of another class";
}

namespace other {
// Another class that form files would call TTestThing.
class TTestThing : public TComponent {
public:
    using TComponent::TComponent;
    // Publishes only TComponent's properties; its registration below clashes by name with the test
    // TTestThing.
    static void DescribeProperties(TPropertyList<TTestThing>& p) { p.Inherit<TComponent>(); }
};
} // namespace other

TEST(PropertyTest, RegistryFindsClassesByNameAndKnowsWhatInheritsFromWhat)
{
    RegisterTestClasses();
    RegisterTestClasses();
    // Class names are found regardless of case; FindClass returns nullptr for an unknown name,
    // while GetClass throws.
    EXPECT_EQ(FindClass("ttestbutton"), &ClassInfo<TTestButton>());
    EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
    EXPECT_THROW(GetClass("TNoSuchClass"), EFilerError);
    // A different class under a name already registered is refused, and the first registration
    // stays.
    EXPECT_THROW(RegisterClass<other::TTestThing>(), EFilerError);
    EXPECT_EQ(FindClass("TTestThing"), &ClassInfo<TTestThing>());

    const TClassInfo& button = ClassInfo<TTestButton>();
    // InheritsFrom follows the chain past the immediate parent, and only upward.
    EXPECT_TRUE(button.InheritsFrom(ClassInfo<TTestControl>()));
    EXPECT_TRUE(button.InheritsFrom(ClassInfo<TComponent>()));
    EXPECT_FALSE(ClassInfo<TTestControl>().InheritsFrom(button));
    TTestButton instance(nullptr);
    // IsInstance accepts objects of derived classes, while FindClassInfo gives the object's most
    // derived class.
    EXPECT_TRUE(ClassInfo<TTestControl>().IsInstance(&instance));
    EXPECT_FALSE(ClassInfo<TTestThing>().IsInstance(&instance));
    EXPECT_EQ(FindClassInfo(instance), &button);

    // Create builds a new object of the described class, owned by the returned pointer.
    std::unique_ptr<TComponent> created = button.Create();
    EXPECT_NE(dynamic_cast<TTestButton*>(created.get()), nullptr);
    EXPECT_FALSE(ClassInfo<TTestRect>().CanCreate());
}

} // namespace
} // namespace tarvo::test
