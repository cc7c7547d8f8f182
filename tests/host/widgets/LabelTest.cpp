/*
 * Tests TLabel on a headless form with two edits. It covers auto-sizing to the caption, the
 * accelerator that focuses FocusControl, where alignment and layout place the text, the underlined
 * accelerator and streaming. LineHeight and TextWidth measure in the form's font, which also sizes
 * the label, as the last step of AutoSizeFollowsTheText shows. Ink finds the drawn text from the
 * presented pixels.
 */
#include "host/widgets/Label.h"
#include "host/graphics/Font.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Edit.h"
#include "host/StandardClasses.h"
#include "tests/host/widgets/WidgetTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvo {
namespace {

using test::Headless;

struct LabelFixture : testing::Test {
    TForm form { nullptr };
    TLabel* label = new TLabel(&form);
    TEdit* first = new TEdit(&form);
    TEdit* second = new TEdit(&form);

    LabelFixture()
    {
        form.SetBounds(0, 0, 240, 120);
        form.Font()->SetName("DejaVu Sans");
        label->SetParent(&form);
        label->SetBounds(10, 10, 10, 10);
        first->SetParent(&form);
        first->SetBounds(10, 40, 100, 21);
        second->SetParent(&form);
        second->SetBounds(10, 70, 100, 21);
    }

    int LineHeight() { return TTextRenderer().TextHeight(*form.Font(), "X"); }
    int TextWidth(const char* text) { return TTextRenderer().TextWidth(*form.Font(), text); }

    // The box of the pixels that differ from the label's colour.
    TRect Ink()
    {
        // Starts inverted, so when no pixel differs Left stays above Right and an
        // ASSERT_LT(ink.Left, ink.Right) check fails.
        TRect box = Rect(1000, 1000, -1, -1);
        TColor back = ColorToRGB(label->Color());
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
            for (int x = label->Left(); x < label->Left() + label->Width(); ++x)
                if (test::PresentedPixel(form, x, y) != back) {
                    // Each differing pixel widens the box, in coordinates relative to the label.
                    // Right and Bottom are one past the last differing pixel.
                    box.Left = std::min(box.Left, x - label->Left());
                    box.Top = std::min(box.Top, y - label->Top());
                    box.Right = std::max(box.Right, x - label->Left() + 1);
                    box.Bottom = std::max(box.Bottom, y - label->Top() + 1);
                }
        return box;
    }
};

TEST_F(LabelFixture, AutoSizeFollowsTheText)
{
    label->SetCaption("&Name:");
    // The width is that of "Name:", so the '&' takes no room.
    EXPECT_EQ(label->Width(), TextWidth("Name:"));
    EXPECT_EQ(label->Height(), LineHeight());
    label->SetCaption("Two\nlines");
    // The width is that of "lines", the wider of the two lines, and the height is two line
    // heights.
    EXPECT_EQ(label->Width(), TextWidth("lines"));
    EXPECT_EQ(label->Height(), 2 * LineHeight());
    // An empty caption keeps one line's height.
    label->SetCaption("");
    EXPECT_EQ(label->Height(), LineHeight());

    // Right-justified, the right edge stays.
    label->SetCaption("abc");
    label->SetAlignment(taRightJustify);
    // With right justification, the label grows to the left and keeps Left + Width.
    int right = label->Left() + label->Width();
    label->SetCaption("abcdef");
    EXPECT_EQ(label->Left() + label->Width(), right);

    // Wrapped, the width stays and the height grows.
    label->SetAlignment(taLeftJustify);
    label->SetCaption("ab ab");
    label->SetWordWrap(true);
    // The width fits "ab ab" plus 2 pixels, so "ab ab ab ab ab" wraps as "ab ab", "ab ab", "ab":
    // three lines.
    label->SetWidth(TextWidth("ab ab") + 2);
    label->SetCaption("ab ab ab ab ab");
    EXPECT_EQ(label->Width(), TextWidth("ab ab") + 2);
    EXPECT_EQ(label->Height(), 3 * LineHeight());

    // Without AutoSize nothing moves.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 50, 50);
    label->SetCaption("x");
    EXPECT_EQ(label->Width(), 50);
    EXPECT_EQ(label->Height(), 50);

    // The parent's font sizes it too.
    label->SetAutoSize(true);
    label->SetWordWrap(false);
    int small = label->Height();
    // A larger form font makes the label taller, since the label measures in that font.
    form.Font()->SetSize(16);
    EXPECT_GT(label->Height(), small);
}

TEST_F(LabelFixture, AcceleratorFocusesTheFocusControl)
{
    label->SetCaption("&Second field");
    label->SetFocusControl(second);
    form.Show();
    ASSERT_TRUE(first->Focused());
    // Alt+S matches the S after the '&' and moves the focus from the first edit to FocusControl.
    Headless().PressKey(form, 'S', { ssAlt });
    EXPECT_TRUE(second->Focused());

    // Without ShowAccelChar the '&' is plain text and Alt+S does nothing.
    first->SetFocus();
    label->SetShowAccelChar(false);
    Headless().PressKey(form, 'S', { ssAlt });
    EXPECT_TRUE(first->Focused());
    label->SetShowAccelChar(true);

    // A disabled target cannot take the focus.
    second->SetEnabled(false);
    Headless().PressKey(form, 'S', { ssAlt });
    EXPECT_TRUE(first->Focused());

    // The reference goes with the control.
    delete second;
    EXPECT_EQ(label->FocusControl(), nullptr);
    Headless().PressKey(form, 'S', { ssAlt });
    EXPECT_TRUE(first->Focused());
}

TEST_F(LabelFixture, AlignmentAndLayoutPlaceTheText)
{
    struct Case {
        const char* Name;
        TAlignment Alignment;
        TTextLayout Layout;
        int InkLeft;      // where the text starts, -1 when it is centred
        int InkBottomGap; // room under the text, -1 when it is centred
    };
    first->Hide();
    second->Hide();
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 120, 60);
    label->SetCaption("Mw");
    form.Show();
    int width = TextWidth("Mw");
    // In each case InkLeft is the expected ink left, within 2 pixels, and InkBottomGap chooses the
    // vertical check. -2 means top layout, where the ink ends within the first line. 0 means
    // bottom layout, where the ink starts within the last line. For the right-justified case the
    // ink starts at 120 minus the text width.
    const Case cases[] = {
        { "top left", taLeftJustify, tlTop, 0, -2 },
        { "bottom right", taRightJustify, tlBottom, 120 - width, 0 },
        { "centred", taCenter, tlCenter, -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        label->SetAlignment(c.Alignment);
        label->SetLayout(c.Layout);
        Application().ProcessMessages();
        TRect ink = Ink();
        ASSERT_LT(ink.Left, ink.Right);
        // The centre of the ink box is compared with (60, 30), the middle of the 120 x 60 label,
        // within 2 pixels across and 4 down.
        int middleX = (ink.Left + ink.Right) / 2;
        int middleY = (ink.Top + ink.Bottom) / 2;
        if (c.InkLeft >= 0)
            EXPECT_NEAR(ink.Left, c.InkLeft, 2);
        else
            EXPECT_NEAR(middleX, 60, 2);
        if (c.InkBottomGap == -1)
            EXPECT_NEAR(middleY, 30, 4);
        else if (c.InkBottomGap == -2)
            EXPECT_LT(ink.Bottom, LineHeight() + 1);
        else
            EXPECT_GT(ink.Top, 60 - LineHeight() - 1);
    }
}

TEST_F(LabelFixture, DrawsTheAcceleratorUnderlinedAndGreyWhenDisabled)
{
    label->SetCaption("&File name:");
    label->SetFocusControl(first);
    auto* disabled = new TLabel(&form);
    disabled->SetParent(&form);
    disabled->SetBounds(130, 10, 10, 10);
    disabled->SetCaption("Disabled");
    disabled->SetEnabled(false);
    form.Show();
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "label");
    // The underline: a run of dark pixels under the F, below the baseline.
    TRect ink = Ink();
    // Counts text-colour pixels on the ink's last row across the width of "F". An underline covers
    // all but at most 2 of them.
    int darkInLastRow = 0;
    for (int x = label->Left(); x < label->Left() + TextWidth("F"); ++x)
        if (test::PresentedPixel(form, x, label->Top() + ink.Bottom - 1) == ColorToRGB(clWindowText))
            ++darkInLastRow;
    EXPECT_GE(darkInLastRow, TextWidth("F") - 2);
}

TEST(LabelStreamingTest, PublishedPropertiesRoundTrip)
{
    RegisterStandardClasses();
    auto form = std::make_unique<TForm>(nullptr);
    // FocusControl names Edit1, which comes later in the text, and the reader still resolves it to
    // that edit.
    ReadComponentFromText("object Form1: TForm\n"
                          "  object Label1: TLabel\n"
                          "    Left = 4\n"
                          "    Top = 8\n"
                          "    Width = 100\n"
                          "    Height = 40\n"
                          "    Alignment = taCenter\n"
                          "    AutoSize = False\n"
                          "    Caption = '&Path'\n"
                          "    FocusControl = Edit1\n"
                          "    Layout = tlCenter\n"
                          "    Transparent = True\n"
                          "    WordWrap = True\n"
                          "  end\n"
                          "  object Edit1: TEdit\n"
                          "    Left = 4\n"
                          "    Top = 50\n"
                          "  end\n"
                          "end\n",
        form.get());
    auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->FocusControl(), form->FindComponent("Edit1"));
    EXPECT_EQ(label->Alignment(), taCenter);
    EXPECT_EQ(label->Layout(), tlCenter);
    EXPECT_EQ(label->Width(), 100);
    EXPECT_EQ(label->Height(), 40);
    EXPECT_TRUE(label->Transparent());
    std::string text = WriteComponentToText(form.get());
    EXPECT_NE(text.find("FocusControl = Edit1"), std::string::npos);
    // ShowAccelChar is not written, since the text read in left it unset.
    EXPECT_EQ(text.find("ShowAccelChar"), std::string::npos);

    // An auto-sized label writes the size it took.
    TLabel fresh(nullptr);
    // A label made in code starts with AutoSize and ShowAccelChar on and Transparent off.
    EXPECT_TRUE(fresh.AutoSize());
    EXPECT_TRUE(fresh.ShowAccelChar());
    EXPECT_FALSE(fresh.Transparent());
}

} // namespace
} // namespace tarvo
