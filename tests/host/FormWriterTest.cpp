/*
 * Checks the text form writer against the reader. A fixed sample form must write to an exact text.
 * Writing, reading into a fresh form and writing again must give the same text. Strings, ordinals
 * and binary data must survive that round trip at their extremes. Other tests pin down what is
 * left out, namely components owned elsewhere and references to them, and what makes the writer
 * throw EWriteError, including that a failed write to a file leaves the earlier file in place.
 */
#include "host/streaming/FormWriter.h"
#include "host/streaming/FormReader.h"
#include "tests/host/StreamingTestClasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tarvo::test {
namespace {

// The sample form: a root with a non-visual component holding binary data,
// a panel and a button nested in it.
struct TSampleForm {
    // Declared first so it exists before the three members below pass its address as their owner.
    TTestForm Form { nullptr };
    TTestThing* Thing = new TTestThing(&Form);
    TTestControl* Panel = new TTestControl(&Form);
    TTestButton* Button = new TTestButton(&Form);

    TSampleForm()
    {
        Form.SetName("Form1");
        Form.SetCaption("Demo");
        Thing->SetName("Thing1");
        Thing->SetCount(3);
        // Forty bytes, 0xB6 then 1 to 39; as hex they fill one line of 32 bytes (64 digits) and 8
        // bytes on the next, as SampleText shows.
        for (int i = 0; i < 40; ++i)
            Thing->Blob()->Bytes.push_back(i == 0 ? 0xB6 : static_cast<uint8_t>(i));
        Panel->SetName("Panel");
        Panel->SetParentComponent(&Form);
        Panel->SetLeft(8);
        Panel->SetVisible(false);
        // An empty set still appears as Options = [] in SampleText, so the empty set is not this
        // property's default.
        Panel->SetOptions({});
        Panel->Rect().SetLeft(5);
        Panel->Items()->Add("a");
        Panel->Items()->Add("it's");
        Panel->SetBuddy(Thing);
        Button->SetName("Button1");
        Button->SetParentComponent(Panel);
        Button->SetCaption("OK");
        Button->SetHeight(20);
        Button->SetStyle(tsRaised);
        // With ParentFont off, SampleText lists every Font sub-property, not only the changed
        // Style.
        Button->SetParentFont(false);
        Button->Font()->SetStyle({ fsBold });
        Button->SetHint("tip");
        Button->SetDown(true);
    }
};

// Two spaces of indent per nesting level, strings in single quotes with inner quotes doubled, sets
// in brackets, and sub-objects written as dotted names such as Rect.Left.
const char* const SampleText = "object Form1: TTestForm\n"
                               "  Caption = 'Demo'\n"
                               "  object Thing1: TTestThing\n"
                               "    Count = 3\n"
                               "    Blob.Data = {\n"
                               "      B60102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                               "      2021222324252627}\n"
                               "  end\n"
                               "  object Panel: TTestControl\n"
                               "    Left = 8\n"
                               "    Visible = False\n"
                               "    Options = []\n"
                               "    Rect.Left = 5\n"
                               "    Items.Strings = (\n"
                               "      'a'\n"
                               "      'it''s')\n"
                               "    Buddy = Thing1\n"
                               "    object Button1: TTestButton\n"
                               "      Caption = 'OK'\n"
                               "      Height = 20\n"
                               "      Style = tsRaised\n"
                               "      ParentFont = False\n"
                               "      Font.Charset = DEFAULT_CHARSET\n"
                               "      Font.Color = clWindowText\n"
                               "      Font.Height = -11\n"
                               "      Font.Name = 'Tahoma'\n"
                               "      Font.Style = [fsBold]\n"
                               "      Hint = 'tip'\n"
                               "      Down = True\n"
                               "    end\n"
                               "  end\n"
                               "end\n";

class FormWriterTest : public ::testing::Test {
protected:
    // Runs before every test so the test classes are known by name when text is read back.
    void SetUp() override { RegisterTestClasses(); }

    // Writes form, reads the text into a new form, writes that again.
    static std::string RoundTrip(TTestForm& form, TTestForm& copy)
    {
        std::string first = WriteComponentToText(&form);
        ReadComponentFromText(first, &copy);
        std::string second = WriteComponentToText(&copy);
        // EXPECT rather than ASSERT, so a mismatch is reported and the caller still goes on to
        // check the copy's contents.
        EXPECT_EQ(second, first);
        return first;
    }
};

TEST_F(FormWriterTest, WritesNestedObjectsAndOnlyPropertiesThatDifferFromTheirDefaults)
{
    TSampleForm sample;
    EXPECT_EQ(WriteComponentToText(&sample.Form), SampleText);
    // The blob's own write routine runs exactly once for the whole form.
    EXPECT_EQ(sample.Thing->Blob()->Writes, 1);
}

TEST_F(FormWriterTest, AWrittenFormReadsBackEqualAndWritesTheSameText)
{
    TSampleForm sample;
    TTestForm copy(nullptr);
    RoundTrip(sample.Form, copy);

    // The casts check that each object came back as its original class, found by its name.
    auto* panel = dynamic_cast<TTestControl*>(copy.FindComponent("Panel"));
    auto* button = dynamic_cast<TTestButton*>(copy.FindComponent("Button1"));
    auto* thing = dynamic_cast<TTestThing*>(copy.FindComponent("Thing1"));
    ASSERT_TRUE(panel && button && thing);
    EXPECT_EQ(button->GetParentComponent(), panel);
    EXPECT_EQ(panel->Buddy(), thing);
    EXPECT_EQ(panel->Items()->Text(), "a\nit's\n");
    EXPECT_EQ(panel->Options(), TTestOptions {});
    EXPECT_EQ(thing->Blob()->Bytes, sample.Thing->Blob()->Bytes);
    EXPECT_TRUE(button->Font()->SameAs(*sample.Button->Font()));
    EXPECT_EQ(button->Height(), 20);
    EXPECT_EQ(button->Hint(), "tip");
}

TEST_F(FormWriterTest, StringsRoundTripWhateverTheyHold)
{
    struct {
        const char* Name;
        std::string Text;
    } const cases[] = {
        { "empty", "" },
        { "quotes", "''it's''" },
        { "control characters", "a\r\nb\tc\x7F" },
        { "nul", std::string("a\0b", 3) },
        { "UTF-8", "Grüße — 日本語 ✓" },
        { "not UTF-8", "\xFF\xFE x \xC3" },
        { "long", std::string(300, 'x') },
        { "long, multi-byte at the line end", std::string(63, 'a') + "ééé" + std::string(70, '\'') },
    };
    // Each case gets a fresh form named F whose only non-default property is Caption.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestForm form(nullptr);
        form.SetName("F");
        form.SetCaption(c.Text);
        TTestForm copy(nullptr);
        std::string text = RoundTrip(form, copy);
        EXPECT_EQ(copy.Caption(), c.Text);
        std::istringstream lines(text);
        // No written line may exceed 160 characters, so the 300-character case only passes if the
        // writer splits the string across lines and the reader joins it again.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 160u) << line;
    }
}

TEST_F(FormWriterTest, OrdinalsAndBinaryDataRoundTripAtTheirLimits)
{
    struct {
        const char* Name;
        int32_t Left;
        int64_t Big;
        TColor Color;
        // Counts of 1, 32 and 33 sit around the 32 bytes per hex line seen in SampleText; 100
        // spans several lines.
        size_t Bytes;
        const char* ColorText;
    } const cases[] = {
        { "smallest", INT32_MIN, INT64_MIN, clNone, 1, "Color = clNone" },
        { "largest", INT32_MAX, INT64_MAX, clBtnHighlight, 32, "Color = clBtnHighlight" },
        { "plain colour", 1, -1, 0x123456, 33, "Color = 1193046" },
        { "system colour without a name", -1, 1, SystemColor(99), 100, "Color = -16777117" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestForm form(nullptr);
        auto* control = new TTestControl(&form);
        control->SetName("C");
        control->SetParentComponent(&form);
        control->SetLeft(c.Left);
        control->SetBig(c.Big);
        control->SetColor(c.Color);
        // Owned by the form but with no name and no parent, and still written and read back.
        auto* thing = new TTestThing(&form);
        for (size_t i = 0; i < c.Bytes; ++i)
            thing->Blob()->Bytes.push_back(static_cast<uint8_t>(0xB6 + i * 7));

        TTestForm copy(nullptr);
        std::string text = RoundTrip(form, copy);
        EXPECT_NE(text.find(c.ColorText), std::string::npos) << text;
        auto* read = dynamic_cast<TTestControl*>(copy.FindComponent("C"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Left(), c.Left);
        EXPECT_EQ(read->Big(), c.Big);
        EXPECT_EQ(read->Color(), c.Color);
        // The test expects the thing at index 0 of the copy, although it was created after the
        // control in the original.
        ASSERT_EQ(copy.ComponentCount(), 2);
        EXPECT_EQ(dynamic_cast<TTestThing*>(copy.Components(0))->Blob()->Bytes, thing->Blob()->Bytes);
    }
}

TEST_F(FormWriterTest, LeavesOutWhatTheFormDoesNotOwn)
{
    TTestForm form(nullptr);
    form.SetName("F");
    TTestForm elsewhere(nullptr);
    // Outside and Guest are owned by another form. Guest's parent is this form, yet neither Guest
    // nor C's Buddy reference to Outside appears in the expected text.
    auto* outsideThing = new TTestThing(&elsewhere);
    outsideThing->SetName("Outside");
    auto* guest = new TTestControl(&elsewhere);
    guest->SetName("Guest");
    guest->SetParentComponent(&form);
    auto* control = new TTestControl(&form);
    control->SetName("C");
    control->SetParentComponent(&form);
    control->SetBuddy(outsideThing);

    EXPECT_EQ(WriteComponentToText(&form), "object F: TTestForm\n"
                                           "  object C: TTestControl\n"
                                           "  end\n"
                                           "end\n");
}

// Components the writer refuses.
class TUnregistered : public TTestControl {
public:
    using TTestControl::TTestControl;
    // Described but never registered, so a written class name would have no class to create when
    // read.
    static void DescribeProperties(TPropertyList<TUnregistered>& p) { p.Inherit<TTestControl>(); }
};

class TUndescribed : public TComponent {
public:
    using TComponent::TComponent;
};

// Reports every child twice, so the writer meets the same component twice.
class TTwiceForm : public TTestForm {
public:
    using TTestForm::TTestForm;
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override
    {
        TTestForm::GetChildren(proc, root);
        TTestForm::GetChildren(proc, root);
    }
    static void DescribeProperties(TPropertyList<TTwiceForm>& p) { p.Inherit<TTestForm>(); }
};

TEST_F(FormWriterTest, RefusesWhatCouldNotBeReadBack)
{
    {
        TTestForm form(nullptr);
        (new TUnregistered(&form))->SetParentComponent(&form);
        // Only fetches the class information; the class stays unregistered.
        ClassInfo<TUnregistered>();
        EXPECT_THROW(WriteComponentToText(&form), EWriteError);
    }
    {
        TUndescribed root(nullptr);
        // A root with no property description at all.
        EXPECT_THROW(WriteComponentToText(&root), EWriteError);
    }
    {
        TTwiceForm form(nullptr);
        (new TTestControl(&form))->SetParentComponent(&form);
        EXPECT_THROW(WriteComponentToText(&form), EWriteError);
    }
    {
        TTestForm form(nullptr);
        auto* control = new TTestControl(&form);
        control->SetParentComponent(&form);
        // 3 is outside TTestStyle's named values; the error message must name the property.
        control->SetStyle(static_cast<TTestStyle>(3));
        try {
            WriteComponentToText(&form);
            FAIL() << "no error";
        } catch (const EWriteError& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot write property Style"), std::string::npos) << e.what();
        }
    }
}

TEST_F(FormWriterTest, AFailedWriteToAFileKeepsTheOldFile)
{
    std::string fileName = testing::TempDir() + "writer_keep.frm";
    TSampleForm sample;
    // The first write succeeds and leaves SampleText in the file.
    WriteComponentToFile(fileName, &sample.Form);
    // Button1 is written last, so the second write fails only at its Style, and the file must
    // still hold the first write's text.
    sample.Button->SetStyle(static_cast<TTestStyle>(3));
    EXPECT_THROW(WriteComponentToFile(fileName, &sample.Form), EWriteError);
    std::ifstream file(fileName);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), SampleText);
    std::remove(fileName.c_str());
}

} // namespace
} // namespace tarvo::test
