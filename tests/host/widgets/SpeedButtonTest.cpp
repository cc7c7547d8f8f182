#include "host/widgets/SpeedButton.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Panel.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/host/widgets/WidgetTesting.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::Headless;

// Three buttons of group 1 in a row, a fourth of the same group on a panel
// (another parent), and an edit that holds the focus.
struct SpeedButtonFixture : testing::Test {
    TForm form { nullptr };
    TSpeedButton* buttons[3] = { new TSpeedButton(&form), new TSpeedButton(&form), new TSpeedButton(&form) };
    TPanel* panel = new TPanel(&form);
    TSpeedButton* elsewhere = new TSpeedButton(&form);
    TEdit* edit = new TEdit(&form);
    int clicks = 0;

    SpeedButtonFixture()
    {
        form.SetBounds(0, 0, 200, 100);
        for (int i = 0; i < 3; ++i) {
            buttons[i]->SetParent(&form);
            buttons[i]->SetLeft(10 + 30 * i);
            buttons[i]->SetTop(10);
            buttons[i]->SetGroupIndex(1);
            buttons[i]->OnClick = [this](TObject*) { ++clicks; };
        }
        panel->SetParent(&form);
        panel->SetBounds(140, 5, 40, 32);
        elsewhere->SetParent(panel);
        elsewhere->SetBounds(5, 5, 23, 22);
        elsewhere->SetGroupIndex(1);
        elsewhere->SetDown(true);
        edit->SetParent(&form);
        edit->SetBounds(10, 60, 100, 21);
        form.Show();
    }

    void ClickButton(int i)
    {
        Headless().Click(form, buttons[i]->Left() + 5, buttons[i]->Top() + 5);
        // Far enough apart never to count as a double click.
        Headless().AdvanceClock(1000);
    }
    bool DownPattern(bool a, bool b, bool c) const
    {
        return buttons[0]->Down() == a && buttons[1]->Down() == b && buttons[2]->Down() == c;
    }
};

TEST_F(SpeedButtonFixture, GroupActsAsRadioButtons)
{
    ClickButton(0);
    EXPECT_TRUE(DownPattern(true, false, false));
    ClickButton(1);
    EXPECT_TRUE(DownPattern(false, true, false));
    // The only button down stays down without AllowAllUp.
    ClickButton(1);
    EXPECT_TRUE(DownPattern(false, true, false));
    buttons[1]->SetDown(false);
    EXPECT_TRUE(buttons[1]->Down());
    EXPECT_EQ(clicks, 3);
    // A group on another parent is a group of its own.
    EXPECT_TRUE(elsewhere->Down());
    // Buttons never take the focus.
    EXPECT_TRUE(edit->Focused());

    // AllowAllUp is shared by the group: a click raises the button down.
    buttons[0]->SetAllowAllUp(true);
    EXPECT_TRUE(buttons[2]->AllowAllUp());
    ClickButton(1);
    EXPECT_TRUE(DownPattern(false, false, false));
    buttons[2]->SetDown(true);
    EXPECT_TRUE(DownPattern(false, false, true));
}

TEST_F(SpeedButtonFixture, ClickOnlyOnReleaseInside)
{
    TSpeedButton* plain = buttons[0];
    plain->SetGroupIndex(0);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    // Released outside: no click.
    Headless().PointerPress(form, 15, 15);
    Headless().PointerMove(form, 60, 80);
    Headless().PointerRelease(form, 60, 80);
    EXPECT_EQ(clicks, 0);
    // Two quick clicks are two clicks.
    Headless().AdvanceClock(1000);
    Headless().DoubleClick(form, 15, 15);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(plain->Down());
}

TEST_F(SpeedButtonFixture, DrawsGlyphFlatHotAndDown)
{
    // A 10 x 10 glyph: a dark square on a magenta ground, which is
    // transparent because the bottom-left pixel has it.
    TBitmap glyph;
    glyph.SetSize(10, 10);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(Rect(0, 0, 10, 10));
    glyph.Canvas()->Brush()->SetColor(clNavy);
    glyph.Canvas()->FillRect(Rect(3, 3, 7, 7));
    for (TSpeedButton* b : buttons)
        b->SetGlyph(&glyph);
    buttons[0]->SetFlat(true);
    buttons[1]->SetFlat(true);
    buttons[2]->SetCaption("&Go");
    buttons[2]->SetWidth(50);
    buttons[2]->SetDown(true);
    // Under the pointer the flat one shows its frame.
    Headless().PointerMove(form, buttons[1]->Left() + 2, 20);
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "speedbutton");

    auto at = [&](TSpeedButton* b, int x, int y) { return test::PresentedPixel(form, b->Left() + x, b->Top() + y); };
    // Glyph centred: its dark middle at the centre, its ground see-through.
    EXPECT_EQ(at(buttons[0], 11, 11), ColorToRGB(clNavy));
    EXPECT_EQ(at(buttons[0], 7, 7), ColorToRGB(theme::Face));
    // A flat button has no frame; the hot one has.
    EXPECT_EQ(at(buttons[0], 0, 5), ColorToRGB(theme::Face));
    EXPECT_EQ(at(buttons[1], 0, 5), ColorToRGB(theme::BorderHot));
    // The down button shows the pressed face.
    EXPECT_EQ(at(buttons[2], 2, 2), ColorToRGB(theme::FacePressed));

    // Disabled, the glyph fades to grey.
    buttons[0]->SetEnabled(false);
    Application().ProcessMessages();
    TColor faded = at(buttons[0], 11, 11);
    EXPECT_NE(faded, ColorToRGB(clNavy));
    EXPECT_EQ(faded & 0xFF, (faded >> 8) & 0xFF);
}

TEST(SpeedButtonStreamingTest, GroupReadFromAFormFile)
{
    RegisterStandardClasses();
    TForm form(nullptr);
    ReadComponentFromText("object Form1: TForm\n"
                          "  object A: TSpeedButton\n"
                          "    GroupIndex = 2\n"
                          "    Down = True\n"
                          "  end\n"
                          "  object B: TSpeedButton\n"
                          "    Left = 30\n"
                          "    AllowAllUp = True\n"
                          "    GroupIndex = 2\n"
                          "    Flat = True\n"
                          "  end\n"
                          "end\n",
        &form);
    auto* a = dynamic_cast<TSpeedButton*>(form.FindComponent("A"));
    auto* b = dynamic_cast<TSpeedButton*>(form.FindComponent("B"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->Down());
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(a->Width(), 23);
    EXPECT_EQ(a->Height(), 22);
}

TEST(SpeedButtonStreamingTest, GlyphPixelsRoundTrip)
{
    RegisterStandardClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    auto* button = new TSpeedButton(&form);
    button->SetName("Tool");
    button->SetParent(&form);
    button->Glyph()->SetSize(3, 2);
    button->Glyph()->Canvas()->SetPixel(0, 0, clRed);
    button->Glyph()->Canvas()->SetPixel(2, 1, clBlue);
    std::string text = WriteComponentToText(&form);
    EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos);

    TForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* read = dynamic_cast<TSpeedButton*>(copy.FindComponent("Tool"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Glyph()->Width(), 3);
    ASSERT_EQ(read->Glyph()->Height(), 2);
    EXPECT_EQ(read->Glyph()->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(read->Glyph()->Canvas()->Pixels(2, 1), clBlue);
    // Without a glyph nothing is written.
    button->SetGlyph(nullptr);
    EXPECT_EQ(WriteComponentToText(&form).find("Glyph"), std::string::npos);
}

} // namespace
} // namespace tarvo
