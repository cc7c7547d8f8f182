/*
 * Tests for the image clip control, whose ClipBitmap holds the part of the skin image under its
 * bounds. The fixture fills a 400 x 300 pattern in which each pixel encodes its position, makes it
 * the skin graphic, and adds one clip. Mismatches processes messages and then counts the bitmap
 * pixels that differ from the pattern at the clip's place. Other tests check the default size,
 * what reaches the screen, a missing skin image, and visibility after a form file is read at run
 * time and in the designer.
 */
#include "controls/KrImageClip.h"
#include "controls/KrLabel.h"
#include "controls/KrRegisterClasses.h"
#include "host/graphics/Font.h"
#include "tests/support/FormRoundTrip.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

using test::SkinFixture;

// Every pixel of the skin image tells where it is.
TColor Pattern(int x, int y)
{
    // Red is x mod 256 and green is y mod 256. Blue adds 100 for each 256 columns, so x = 300
    // gives (44, y, 120), which differs from the (44, y, 20) at x = 44.
    return RGB(static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256), static_cast<uint8_t>(20 + x / 256 * 100));
}

class KrImageClipTest : public SkinFixture {
public:
    KrImageClipTest()
    {
        RegisterKrClasses();
        TBitmap pattern;
        pattern.SetSize(400, 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                pattern.Canvas()->SetPixel(x, y, Pattern(x, y));
        AddGraphic("pattern", pattern);
        Skin->SetGraphicName("pattern");
        Clip = new TKrImageClip(Form.get());
        Clip->SetName("KrImageClip1");
        Clip->SetParent(Skin);
    }

    // The number of clip bitmap pixels that differ from the skin image at
    // the control's place.
    int Mismatches()
    {
        // Lets pending painting update ClipBitmap before the comparison.
        Application().ProcessMessages();
        int wrong = 0;
        for (int y = 0; y < Clip->Height(); ++y)
            for (int x = 0; x < Clip->Width(); ++x)
                if (Clip->ClipBitmap()->Canvas()->Pixels(x, y) != Pattern(Clip->Left() + x, Clip->Top() + y))
                    ++wrong;
        return wrong;
    }

    TKrImageClip* Clip { nullptr };
};

TEST_F(KrImageClipTest, ClipBitmapFollowsTheControlsSize)
{
    // A fresh clip is 50 x 50 with a 24-bit bitmap, and it has no graphic of its own.
    TKrImageClip fresh(nullptr);
    EXPECT_EQ(fresh.BoundsRect(), Rect(0, 0, 50, 50));
    EXPECT_EQ(fresh.ClipBitmap()->Width(), 50);
    EXPECT_EQ(fresh.ClipBitmap()->Height(), 50);
    EXPECT_EQ(fresh.ClipBitmap()->PixelFormat(), pf24bit);
    fresh.SetBounds(7, 8, 120, 30);
    EXPECT_EQ(fresh.ClipBitmap()->Width(), 120);
    EXPECT_EQ(fresh.ClipBitmap()->Height(), 30);
    TBitmap source;
    fresh.GetGraphicBitmap(source);
    EXPECT_TRUE(source.Empty());
}

TEST_F(KrImageClipTest, HoldsTheSkinImageUnderItWithoutTheControlsAbove)
{
    Clip->SetBounds(30, 40, 120, 30);
    auto* label = new TKrLabel(Form.get());
    label->SetParent(Skin);
    label->SetBounds(35, 45, 0, 0);
    label->Font()->SetColor(clWhite);
    label->SetCaption("over the clip");
    // The label drawn over the clip must not get into the bitmap.
    EXPECT_EQ(Mismatches(), 0);
    // On screen the clip is transparent and the label shows above it.
    EXPECT_EQ(Shown(31, 41), Pattern(31, 41));
    int textPixels = 0;
    for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
        for (int x = label->Left(); x < label->Left() + label->Width(); ++x)
            textPixels += Shown(x, y) != Pattern(x, y);
    // At least 20 pixels of the caption differ from the pattern, so the label really shows.
    EXPECT_GT(textPixels, 20);

    Clip->SetBounds(200, 150, 64, 80);
    EXPECT_EQ(Mismatches(), 0);

    // The design frame goes on screen only.
    Clip->SetDesigning(true);
    Clip->Invalidate();
    EXPECT_EQ(Shown(200, 150), clRed);
    EXPECT_EQ(Mismatches(), 0);
}

TEST_F(KrImageClipTest, WithoutASkinImageNothingIsCopied)
{
    Clip->SetBounds(10, 10, 20, 20);
    EXPECT_EQ(Mismatches(), 0);
    // With the skin's graphic missing, the copy is skipped, so the lime fill stays in the bitmap.
    Skin->SetGraphicName("missing");
    Clip->ClipBitmap()->Canvas()->Brush()->SetColor(clLime);
    Clip->ClipBitmap()->Canvas()->FillRect(Rect(0, 0, 20, 20));
    Clip->Invalidate();
    Application().ProcessMessages();
    EXPECT_EQ(Clip->ClipBitmap()->Canvas()->Pixels(5, 5), clLime);
}

TEST_F(KrImageClipTest, LoadedAtRunTimeItIsHiddenAndInTheDesignerShown)
{
    Clip->SetBounds(30, 40, 60, 20);
    EXPECT_TRUE(Clip->Visible()); // made by code: the toolkit's default
    // The text is kept for the designer read below.
    std::string text = WriteComponentToText(Form.get());

    std::unique_ptr<TForm> running = test::ExpectFormRoundTrip(*Form);
    auto* read = dynamic_cast<TKrImageClip*>(running->FindComponent("KrImageClip1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BoundsRect(), Bounds(30, 40, 60, 20));
    // Read at run time, the clip is hidden, and ControlAtPos finds nothing at a point inside it.
    EXPECT_FALSE(read->Visible());
    auto* skin = dynamic_cast<TKrSkin*>(running->FindComponent("KrSkin1"));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->ControlAtPos(Point(35, 45)), nullptr);

    TForm designed(nullptr);
    // A form in designing mode reads the same text with the clip visible.
    designed.SetDesigning(true);
    ReadComponentFromText(text, &designed);
    read = dynamic_cast<TKrImageClip*>(designed.FindComponent("KrImageClip1"));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Visible());
}

} // namespace
} // namespace tarvo
