/*
 * Exercises reading components from the textual form format, with the test classes registered in
 * the fixture's SetUp. Each test feeds text or a file either to ReadComponentFromText/File, which
 * fills an existing root, or to CreateComponentFromText/File, which builds the root from its
 * registered class. The tests then check property values, ownership and parent links, loading
 * state, Loaded order and reference resolution. Failure tests expect an EParserError carrying a
 * line number and a message, and they check that the caller's root keeps no created components and
 * no loading state. A shared event log, cleared before each test, records the Loaded calls.
 */
#include "host/streaming/FormReader.h"
#include "host/core/FileUtils.h"
#include "tests/host/StreamingTestClasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace tarvo::test {
namespace {

// Each test gets a fresh Form root with the test classes registered and an empty event log.
class FormReaderTest : public ::testing::Test {
protected:
    // Registration must come before any read, because object lines name classes that are looked up
    // by name. The event log is shared between tests, so clearing it keeps earlier Loaded calls
    // out of the order checks.
    void SetUp() override
    {
        RegisterTestClasses();
        EventLog().clear();
    }

    // Finds a component owned by Form by name and downcasts it. The result is null when the name
    // is absent or the component is not a TTestControl, so callers that dereference it rely on the
    // read having created it.
    TTestControl* Control(const std::string& name) { return dynamic_cast<TTestControl*>(Form.FindComponent(name)); }

    // Root that the Read tests fill in place, constructed without an owner.
    TTestForm Form { nullptr };
};

TEST_F(FormReaderTest, ReadsEveryKindOfValue)
{
    // Covers each value syntax: quoted strings with a doubled quote for an apostrophe, '+'
    // joining, #13#10 decimal and #$263A hex character codes, and $ hex integers. It also covers
    // the signed 64-bit minimum, identifiers for booleans, enumerations, sets, colours and
    // charsets, dotted paths into sub-objects, and a parenthesised string list. The rest are a
    // reference to a later sibling, UTF-8 text, and braced hex binary spanning lines.
    ReadComponentFromText("object Main: TTestForm\n"
                          "  Caption = 'It''s ' +\n"
                          "    'a form'#13#10'line 2'#$263A\n"
                          "  object Button1: TTestButton\n"
                          "    Left = -12\n"
                          "    Width = $20\n"
                          "    Big = -9223372036854775808\n"
                          "    Visible = false\n"
                          "    Style = tsSunken\n"
                          "    Options = [toBeta, TOGAMMA]\n"
                          "    Color = clRed\n"
                          "    ParentFont = False\n"
                          "    Font.Charset = ANSI_CHARSET\n"
                          "    Font.Color = 8421504\n"
                          "    Font.Height = -16\n"
                          "    Font.Name = 'DejaVu Sans'\n"
                          "    Font.Style = [fsBold, fsItalic]\n"
                          "    Rect.Left = 10\n"
                          "    Rect.Width = 250\n"
                          "    Items.Strings = (\n"
                          "      'first'\n"
                          "      ''\n"
                          "      'th' + 'ird')\n"
                          "    Buddy = Thing1\n"
                          "    Hint = 'Ünïcödé ✓'\n"
                          "    Down = True\n"
                          "  end\n"
                          "  object Thing1: TTestThing\n"
                          "    Count = +7\n"
                          "    Blob.Data = {\n"
                          "      B60102\n"
                          "      03 FF}\n"
                          "  end\n"
                          "end\n",
        &Form);

    EXPECT_EQ(Form.Name(), "Main");
    // 'It''s ' plus 'a form' gives It's a form, then #13#10 adds CR LF and #$263A adds U+263A.
    EXPECT_EQ(Form.Caption(), "It's a form\r\nline 2\u263A");
    ASSERT_EQ(Form.ComponentCount(), 2);
    auto* button = dynamic_cast<TTestButton*>(Form.Components(0));
    auto* thing = dynamic_cast<TTestThing*>(Form.Components(1));
    ASSERT_TRUE(button && thing);
    EXPECT_EQ(button->Name(), "Button1");
    EXPECT_EQ(button->Left(), -12);
    // $20 is hexadecimal, so 2 * 16 = 32.
    EXPECT_EQ(button->Width(), 32);
    EXPECT_EQ(button->Big(), INT64_MIN);
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(button->Style(), tsSunken);
    // TOGAMMA matches toGamma, so set element names ignore case.
    EXPECT_EQ(button->Options(), (TTestOptions { toBeta, toGamma }));
    EXPECT_EQ(button->Color(), clRed);
    EXPECT_FALSE(button->ParentFont());
    EXPECT_EQ(button->Font()->Charset(), ANSI_CHARSET);
    EXPECT_EQ(button->Font()->Color(), 0x808080);
    // Font.Height = -16 is expected to read back as Size 12.
    EXPECT_EQ(button->Font()->Size(), 12);
    EXPECT_EQ(button->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(button->Font()->Style(), (TFontStyles { fsBold, fsItalic }));
    EXPECT_EQ(button->Rect().Left(), 10);
    EXPECT_EQ(button->Rect().Width(), 250);
    EXPECT_EQ(button->RectChanges, 2) << "one change per sub-property, through the setters";
    ASSERT_EQ(button->Items()->Count(), 3);
    EXPECT_EQ(button->Items()->Strings(0), "first");
    EXPECT_EQ(button->Items()->Strings(1), "");
    EXPECT_EQ(button->Items()->Strings(2), "third");
    // Buddy names Thing1, which is declared after Button1, yet it resolves to that component.
    EXPECT_EQ(button->Buddy(), thing);
    EXPECT_EQ(button->Hint(), "Ünïcödé ✓");
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(thing->Count(), 7);
    // The digit pairs B6 01 02 on one line and 03 FF on the next join into five bytes, with line
    // breaks and spaces between pairs ignored.
    EXPECT_EQ(thing->Blob()->Bytes, (std::vector<uint8_t> { 0xB6, 0x01, 0x02, 0x03, 0xFF }));
    // One read means the blob's reader ran once for the whole braced block, not once per line.
    EXPECT_EQ(thing->Blob()->Reads, 1);
}

TEST_F(FormReaderTest, NestsObjectsThroughTheParentChainWhileTheRootOwnsAll)
{
    // Nested object blocks make the enclosing object the parent, but every object, however deep,
    // is owned by the root, so ComponentCount counts all five.
    ReadComponentFromText("object Form1: TTestForm\n"
                          "  object Panel: TTestControl\n"
                          "    object Inner: TTestControl\n"
                          "      object Deepest: TTestButton\n"
                          "      end\n"
                          "    end\n"
                          "    object Second: TTestControl\n"
                          "    end\n"
                          "  end\n"
                          "  object TTestThing\n"
                          "  end\n"
                          "end",
        &Form);

    ASSERT_EQ(Form.ComponentCount(), 5);
    for (int i = 0; i < Form.ComponentCount(); ++i)
        EXPECT_EQ(Form.Components(i)->Owner(), &Form);
    EXPECT_EQ(Control("Panel")->GetParentComponent(), &Form);
    EXPECT_EQ(Control("Inner")->GetParentComponent(), Control("Panel"));
    EXPECT_EQ(Control("Deepest")->GetParentComponent(), Control("Inner"));
    EXPECT_EQ(Control("Second")->GetParentComponent(), Control("Panel"));
    // The fifth object in the text is the unnamed TTestThing, and it sits at index 4.
    EXPECT_EQ(Form.Components(4)->Name(), "") << "an object without a name";
}

TEST_F(FormReaderTest, ComponentsAreLoadingWhileReadAndLoadedRunsAfterReferencesChildrenFirst)
{
    // Captions are set during the read on the root, a child and a grandchild, and Panel's Buddy
    // points at Thing1, which is declared after Panel.
    ReadComponentFromText("object Form1: TTestForm\n"
                          "  Caption = 'root'\n"
                          "  object Panel: TTestControl\n"
                          "    Caption = 'panel'\n"
                          "    Buddy = Thing1\n"
                          "    object Button: TTestButton\n"
                          "      Caption = 'button'\n"
                          "    end\n"
                          "  end\n"
                          "  object Thing1: TTestThing\n"
                          "  end\n"
                          "end\n",
        &Form);

    for (TTestWidget* widget : { static_cast<TTestWidget*>(&Form), static_cast<TTestWidget*>(Control("Panel")),
             static_cast<TTestWidget*>(Control("Button")) }) {
        SCOPED_TRACE(widget->Name());
        // While Caption was set, the widget's CaptionState must show both loading flags.
        // Afterwards ComponentState holds neither, so both flags are cleared once the read ends.
        EXPECT_TRUE(widget->CaptionState.Contains(csLoading));
        EXPECT_TRUE(widget->CaptionState.Contains(csReading));
        EXPECT_FALSE(widget->ComponentState().Contains(csLoading));
        EXPECT_FALSE(widget->ComponentState().Contains(csReading));
    }
    // Loaded runs on children before parents, on siblings in text order, and on the root last:
    // Button, then Panel, then Thing1, then Form1.
    EXPECT_EQ(EventLog(), (std::vector<std::string> { "Loaded Button", "Loaded Panel", "Loaded Thing1", "Loaded Form1" }));
    EXPECT_EQ(Control("Panel")->BuddyAtLoaded, Form.FindComponent("Thing1")) << "references are resolved before Loaded";
}

TEST_F(FormReaderTest, ReferencesResolveWhateverTheOrderAndNilClears)
{
    // A names Thing1 before Thing1 is declared, so references wait until all objects exist. B
    // assigns Buddy twice, and the later nil wins.
    ReadComponentFromText("object Form1: TTestForm\n"
                          "  object A: TTestControl\n"
                          "    Buddy = thing1\n" // names ignore case
                          "  end\n"
                          "  object Thing1: TTestThing\n"
                          "  end\n"
                          "  object B: TTestControl\n"
                          "    Buddy = Thing1\n"
                          "    Buddy = nil\n"
                          "  end\n"
                          "end\n",
        &Form);
    EXPECT_EQ(Control("A")->Buddy(), Form.FindComponent("Thing1"));
    EXPECT_EQ(Control("B")->Buddy(), nullptr);
}

TEST_F(FormReaderTest, CreatesTheRootFromItsRegisteredClass)
{
    // No root is passed, so the class named on the object line is instantiated and returned, and
    // it owns its children.
    std::unique_ptr<TComponent> root = CreateComponentFromText("object Made: TTestForm\n"
                                                               "  Color = 255\n"
                                                               "  object Button1: TTestButton\n"
                                                               "  end\n"
                                                               "end\n");
    auto* form = dynamic_cast<TTestForm*>(root.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name(), "Made");
    // The integer 255 is expected to equal clRed, so a colour also accepts a plain number.
    EXPECT_EQ(form->Color(), clRed);
    ASSERT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(form->Components(0)->Owner(), form);
}

TEST_F(FormReaderTest, AcceptsByteOrderMarkAndWindowsLineBreaks)
{
    try {
        ReadComponentFromText("\xEF\xBB\xBFobject Form1: TTestForm\r\n  Caption = 'x'\r\n\r\n  Colour = 1\r\nend\r\n",
            &Form);
        FAIL() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Line(), 4);
    }
}

// One malformed text, the line its error must name, and the expected fragment of the message.
struct TErrorCase {
    const char* Name;
    const char* Text;
    int Line;
    const char* Message; // part of the message
};

TEST_F(FormReaderTest, ErrorsNameTheLineAndSayWhatIsWrong)
{
    const TErrorCase cases[] = {
        { "missing equals", "object F: TTestForm\n  Caption 'x'\nend", 2, "'=' expected but a string found" },
        { "unterminated string", "object F: TTestForm\n  Caption = 'x\nend", 2, "unterminated string" },
        { "not a value", "object F: TTestForm\n  Caption = =\nend", 2, "value expected but '=' found" },
        { "no object", "Caption = 'x'", 1, "'object' expected but 'Caption' found" },
        { "missing end", "object F: TTestForm\n  object B: TTestButton\n  end\n", 4, "'end'" },
        { "text after the root", "object F: TTestForm\nend\nend", 3, "End of file expected" },
        { "unknown class", "object F: TTestForm\n\n  object B: TNoSuchButton\n  end\nend", 3,
            "Class TNoSuchButton is not registered" },
        { "unknown property", "object F: TTestForm\n  object B: TTestButton\n    Colour = clRed\n  end\nend", 3,
            "TTestButton has no property Colour" },
        { "hidden property", "object F: TTestForm\n  object B: TTestButton\n    Tag = 1\n  end\nend", 3,
            "TTestButton has no property Tag" },
        { "unknown sub-property", "object F: TTestForm\n  object B: TTestControl\n    Rect.Right = 1\n  end\nend", 3,
            "TTestControl has no property Rect.Right" },
        { "value is not an object", "object F: TTestForm\n  object B: TTestControl\n    Left.X = 1\n  end\nend", 3,
            "has no property Left.X" },
        { "string for an integer", "object F: TTestForm\n  object B: TTestControl\n    Left = '1'\n  end\nend", 3,
            "Invalid value for property Left: a string is not an integer" },
        { "integer for a string", "object F: TTestForm\n  Caption = 1\nend", 2,
            "Invalid value for property Caption: a string is expected" },
        { "out of range", "object F: TTestForm\n  object B: TTestControl\n    Left = 2147483648\n  end\nend", 3,
            "2147483648 is out of range (-2147483648..2147483647)" },
        { "number too large", "object F: TTestForm\n  object B: TTestControl\n    Big = 9223372036854775808\n  end\nend",
            3, "number too large" },
        { "floating point", "object F: TTestForm\n  object B: TTestControl\n    Left = 1.5\n  end\nend", 3,
            "floating-point numbers are not supported" },
        { "unknown enumerator", "object F: TTestForm\n  object B: TTestControl\n    Style = tsRound\n  end\nend", 3,
            "'tsRound' is not one of tsFlat, tsRaised, tsSunken" },
        { "not a boolean", "object F: TTestForm\n  object B: TTestControl\n    Visible = 1\n  end\nend", 3,
            "1 is not True or False" },
        { "unknown set element", "object F: TTestForm\n  object B: TTestControl\n    Options = [toBeta, toDelta]\n  end\nend",
            3, "'toDelta' is not one of toAlpha, toBeta, toGamma" },
        { "unclosed set", "object F: TTestForm\n  object B: TTestControl\n    Options = [toBeta\n  end\nend", 4,
            "',' or ']' expected but 'end' found" },
        { "unknown colour", "object F: TTestForm\n  Color = clPink\nend", 2, "'clPink' is not a colour" },
        { "list for a sub-object", "object F: TTestForm\n  object B: TTestControl\n    Font = 1\n  end\nend", 3,
            "Invalid value for property Font: it is an object" },
        { "list without Strings", "object F: TTestForm\n  object B: TTestControl\n    Items = ('a')\n  end\nend", 3,
            "Items.Strings = ( ... )" },
        { "not a list", "object F: TTestForm\n  object B: TTestControl\n    Items.Strings = 'a'\n  end\nend", 3,
            "a list of strings in parentheses is expected" },
        { "number in a list", "object F: TTestForm\n  object B: TTestControl\n    Items.Strings = (\n 'a'\n 2)\n  end\nend",
            5, "string or ')' expected but number 2 found" },
        { "unknown reference", "object F: TTestForm\n  object B: TTestControl\n    Buddy = Nobody\n  end\nend", 3,
            "Invalid value for property Buddy: there is no component named Nobody" },
        { "reference of the wrong class",
            "object F: TTestForm\n  object B: TTestControl\n    Buddy = C\n  end\n  object C: TTestControl\n  end\nend", 3,
            "Invalid value for property Buddy: C is a TTestControl, not a TTestThing" },
        { "string for a reference", "object F: TTestForm\n  object B: TTestControl\n    Buddy = 'T'\n  end\nend", 3,
            "a component name is expected" },
        { "odd hex digits", "object F: TTestForm\n  object T: TTestThing\n    Blob.Data = {\n      B60}\n  end\nend", 4,
            "odd number of hex digits" },
        { "bad hex digit", "object F: TTestForm\n  object T: TTestThing\n    Blob.Data = {B6\n0G}\n  end\nend", 4,
            "invalid character in binary data" },
        { "unclosed binary", "object F: TTestForm\n  object T: TTestThing\n    Blob.Data = {B6\n", 3,
            "binary data not closed" },
        { "binary for an integer", "object F: TTestForm\n  object T: TTestThing\n    Count = {00}\n  end\nend", 3,
            "binary data is not an integer" },
        { "integer for binary", "object F: TTestForm\n  object T: TTestThing\n    Blob.Data = 1\n  end\nend", 3,
            "Invalid value for property Data: binary data in braces is expected" },
        { "binary data refused by its reader", "object F: TTestForm\n  object T: TTestThing\n    Blob.Data = {00}\n  end\nend", 3,
            "Invalid file format." },
        { "duplicate name", "object F: TTestForm\n  object B: TTestControl\n  end\n  object b: TTestButton\n  end\nend", 4,
            "A component named b already exists" },
        { "parent refused", "object F: TTestForm\n  object T: TTestThing\n    object B: TTestControl\n    end\n  end\nend", 3,
            "A TTestControl needs a widget as its parent" },
        { "inherited objects", "object F: TTestForm\n  inherited B: TTestControl\n  end\nend", 2,
            "'inherited' objects are not supported" },
        { "control character", "object F: TTestForm\n  Caption = 'a'\x01\nend", 2, "unexpected character #1" },
        { "surrogate code", "object F: TTestForm\n  Caption = #55296\nend", 2, "character code 55296 is not a character" },
        { "root of another class", "object F: TTestControl\nend", 1, "The form is a TTestControl, which a TTestForm is not" },
        { "Loaded failing", "object F: TTestForm\n  object B: TTestControl\n  end\n  object X: TTestFailing\n  end\nend", 4,
            "Loaded failed" },
    };
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh form per case keeps components left by one case out of the next.
        TTestForm form(nullptr);
        try {
            ReadComponentFromText(c.Text, &form);
            ADD_FAILURE() << "no error";
        } catch (const EParserError& e) {
            EXPECT_EQ(e.Line(), c.Line);
            EXPECT_NE(e.What().find(c.Message), std::string::npos) << e.What();
            // what() prefixes the message with "Error in form text at line N: ", and rfind
            // starting at position 0 checks only that prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Error in form text at line " + std::to_string(c.Line) + ": ", 0), 0u)
                << e.what();
        }
        // Even cases that fail after objects were created, such as Loaded failing, must leave the
        // root with no components and out of the loading state.
        EXPECT_EQ(form.ComponentCount(), 0);
        EXPECT_FALSE(form.ComponentState().Contains(csLoading));
    }
}

TEST_F(FormReaderTest, RefusesObjectsNestedTooDeep)
{
    // Builds a root plus levels - 1 unnamed controls, each nested in the one before and one object
    // per line, then closes them all. The object at depth k therefore sits on line k.
    auto nested = [](int levels) {
        std::string text = "object F: TTestForm\n";
        for (int i = 1; i < levels; ++i)
            text += "object TTestControl\n";
        for (int i = 0; i < levels; ++i)
            text += "end\n";
        return text;
    };
    // Exactly MaxObjectDepth levels still reads, which gives the root MaxObjectDepth - 1
    // components.
    ReadComponentFromText(nested(MaxObjectDepth), &Form);
    EXPECT_EQ(Form.ComponentCount(), MaxObjectDepth - 1);

    TTestForm other(nullptr);
    try {
        ReadComponentFromText(nested(MaxObjectDepth + 1), &other);
        FAIL() << "no error";
    } catch (const EParserError& e) {
        // One level more fails at the line of the object that goes past the limit, line
        // MaxObjectDepth + 1, and nothing stays created.
        EXPECT_EQ(e.Line(), MaxObjectDepth + 1);
        EXPECT_NE(e.What().find("nested more than 64 levels"), std::string::npos) << e.What();
    }
    EXPECT_EQ(other.ComponentCount(), 0);
}

TEST_F(FormReaderTest, AFailedReadFreesWhatItCreatedAndKeepsTheRootsOwnComponents)
{
    // A component the root already owned before the read, which must survive the failed read.
    auto* own = new TTestControl(&Form);
    own->SetName("Own");
    // The error is found only when references are resolved, after every
    // component was created and its properties set.
    const char* text = "object Form1: TTestForm\n"
                       "  Caption = 'changed'\n"
                       "  object A: TTestControl\n"
                       "    Buddy = T\n"
                       "    object B: TTestButton\n"
                       "    end\n"
                       "  end\n"
                       "  object T: TTestThing\n"
                       "    Blob.Data = {B6}\n"
                       "  end\n"
                       "  object C: TTestControl\n"
                       "    Buddy = Missing\n"
                       "  end\n"
                       "end\n";
    // The unknown name Missing in C fails the read after A, B, T and C exist and T's binary data
    // was read.
    EXPECT_THROW(ReadComponentFromText(text, &Form), EParserError);
    ASSERT_EQ(Form.ComponentCount(), 1);
    EXPECT_EQ(Form.Components(0), own);
    EXPECT_EQ(Form.Caption(), "changed") << "the caller's root keeps what was set";
    // No control created by the read remains parented to the form.
    EXPECT_TRUE(Form.Children().empty());
    EXPECT_FALSE(Form.ComponentState().Contains(csLoading));
    EXPECT_FALSE(Form.ComponentState().Contains(csReading));
    EXPECT_TRUE(EventLog().empty()) << "no Loaded after a failure";

    // The same text also throws when the reader creates the root itself.
    EXPECT_THROW(CreateComponentFromText(text), EParserError);
}

TEST_F(FormReaderTest, ReadsFilesAndNamesThemInErrors)
{
    // TempDir ends with a path separator, so file names are appended directly.
    std::string dir = testing::TempDir();
    std::string good = dir + "reader_good.frm";
    std::string bad = dir + "reader_bad.frm";
    // Each temporary ofstream writes and closes at the end of its statement, so the files are
    // complete before they are read.
    std::ofstream(good) << "object Form1: TTestForm\n  Caption = 'from a file'\nend\n";
    std::ofstream(bad) << "object Form1: TTestForm\n  Caption = 'x'\n  Size = 1\nend\n";

    ReadComponentFromFile(good, &Form);
    EXPECT_EQ(Form.Caption(), "from a file");
    std::unique_ptr<TComponent> created = CreateComponentFromFile(good);
    EXPECT_EQ(dynamic_cast<TTestForm*>(created.get())->Caption(), "from a file");
    TTestForm owner(nullptr);
    // With an owner passed, the created root comes back as a raw pointer whose Owner is owner.
    TComponent* owned = CreateComponentFromFile(good, owner);
    EXPECT_EQ(owned->Owner(), &owner);

    try {
        TTestForm form(nullptr);
        ReadComponentFromFile(bad, &form);
        FAIL() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.FileName(), bad);
        // For a file, what() names the file in quotes before the line, instead of "form text".
        EXPECT_STREQ(e.what(), ("Error in form file \"" + bad + "\" at line 3: TTestForm has no property Size").c_str());
    }
    TTestForm form(nullptr);
    // A missing file fails when opening, with EFOpenError rather than a parse error.
    EXPECT_THROW(ReadComponentFromFile(dir + "reader_missing.frm", &form), EFOpenError);
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

} // namespace
} // namespace tarvo::test
