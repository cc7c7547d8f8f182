/*
 * Tests the image control that draws a clip of a named skin graphic: where the clip lands, how
 * mask colour, stretch and automatic size change the pixels shown, how a new graphic name resets
 * the clip, how a left press drags the form, and what form and skin files keep. Most tests change
 * one property on the fixture's 60 x 60 image and probe pixels whose colour the geometry fixes.
 */
#include "controls/KrImage.h"
#include "controls/KrRegisterClasses.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::SkinFixture;
using test::StripBitmap;

// A 60 x 60 image control at (100, 100) of the skin showing "pic": 45 x 20,
// lime with a 3 x 3 magenta corner at the top left and a blue last column.
class ImageTest : public SkinFixture {
public:
    static constexpr int X = 100;
    static constexpr int Y = 100;

    ImageTest()
    {
        RegisterKrClasses();
        // Filling column 44 blue after the strip is made marks the clip's last column, so tests
        // can see where its right edge lands.
        auto pic = StripBitmap(45, 20, { clLime }, clFuchsia);
        pic->Canvas()->Brush()->SetColor(clBlue);
        pic->Canvas()->FillRect(Rect(44, 0, 45, 20));
        AddGraphic("pic", *pic);
        Image = new TKrImage(Form.get());
        Image->SetName("KrImage1");
        Image->SetParent(Skin);
        Image->SetBounds(X, Y, 60, 60);
        Image->SetGraphicName("pic");
        Image->SetMaskColor(clFuchsia);
    }

    TColor At(int x, int y) { return Shown(X + x, Y + y); }

    TKrImage* Image { nullptr };
};

TEST(KrImageGeometryTest, TheImageGoesToTheCornerTheCentreOrTheWholeControl)
{
    struct Case {
        const char* name;
        int clipWidth, clipHeight, width, height;
        bool center, stretch;
        TRect dest;
    };
    // Centred offsets are (control - clip) / 2 on each axis with integer division: 60 - 45 = 15
    // gives 7, and 30 - 45 = -15 gives -7 because the division truncates towards zero. The clip's
    // own left and top (3, 4) never move the destination.
    const Case cases[] = {
        { "centred", 40, 20, 60, 60, true, false, Bounds(10, 20, 40, 20) },
        { "odd difference truncates", 45, 20, 60, 60, true, false, Bounds(7, 20, 45, 20) },
        { "larger than the control", 45, 20, 30, 30, true, false, Bounds(-7, 5, 45, 20) },
        { "top left", 45, 20, 30, 30, false, false, Bounds(0, 0, 45, 20) },
        { "stretched whatever Center says", 45, 20, 60, 50, true, true, Bounds(0, 0, 60, 50) },
    };
    TKrImage image(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.ClipRect()->SetBounds(3, 4, c.clipWidth, c.clipHeight);
        image.SetBounds(0, 0, c.width, c.height);
        image.SetCenter(c.center);
        image.SetStretch(c.stretch);
        EXPECT_EQ(image.DestRect(), c.dest);
    }
}

TEST_F(ImageTest, TheClipIsDrawnCentredWithTheMaskColourTransparent)
{
    EXPECT_EQ(Image->ClipRect()->BoundsRect(), Rect(0, 0, 45, 20));
    // Centred in 60 x 60, the 45 x 20 clip covers x 7 to 51 and y 20 to 39, so x 6, x 52 and y 40
    // fall just outside it and column 51 is the blue one.
    EXPECT_EQ(At(6, 30), BackColour);
    EXPECT_EQ(At(7, 20), BackColour); // the magenta corner
    EXPECT_EQ(At(10, 20), clLime);
    EXPECT_EQ(At(51, 30), clBlue);
    EXPECT_EQ(At(52, 30), BackColour);
    EXPECT_EQ(At(20, 40), BackColour);
    Image->SetMaskColor(clNone);
    EXPECT_EQ(At(7, 20), clFuchsia);

    // In a smaller control the image is cut on both sides.
    Image->SetBounds(X, Y, 30, 30);
    // The 30 x 30 control puts the clip at x -7, so control columns 0 to 29 show clip columns 7 to
    // 36, all lime, and column 30 lies outside the control.
    EXPECT_EQ(At(0, 10), clLime);
    EXPECT_EQ(At(29, 10), clLime);
    EXPECT_EQ(At(30, 10), BackColour);
}

TEST_F(ImageTest, StretchScalesTheClipOverTheWholeControl)
{
    Image->SetStretch(true);
    // Scaling 45 x 20 to 60 x 60 maps control column 57 back near clip column 42, still lime, and
    // column 59 into the blue last column; the masked corner is scaled too, so (0, 0) stays
    // background.
    EXPECT_EQ(At(0, 0), BackColour); // the corner, scaled
    EXPECT_EQ(At(30, 30), clLime);
    EXPECT_EQ(At(59, 59), clBlue);
    EXPECT_EQ(At(57, 30), clLime);
}

TEST_F(ImageTest, AutoSizeTakesTheClipSizeAtTheNextPaint)
{
    Image->SetAutoSize(true);
    // The size is taken during the paint that ProcessMessages runs, not by SetAutoSize itself.
    Application().ProcessMessages();
    EXPECT_EQ(Image->BoundsRect(), Bounds(X, Y, 45, 20));
    // The control now matches the clip, so the centred offset is 0 and (10, 10) lies inside the
    // image.
    EXPECT_EQ(At(10, 10), clLime);

    Image->ClipRect()->SetBounds(0, 0, 0, 20); // no width: the size stays
    Application().ProcessMessages();
    EXPECT_EQ(Image->BoundsRect(), Bounds(X, Y, 45, 20));

    Image->ClipRect()->SetBounds(0, 0, 10, 10);
    Image->SetAlign(alBottom); // aligned controls keep their size
    int height = Image->Height();
    Application().ProcessMessages();
    EXPECT_EQ(Image->Height(), height);
    EXPECT_EQ(Image->Width(), Skin->Width());
}

TEST_F(ImageTest, ANewGraphicNameResetsTheClipAndShowsAtOnce)
{
    AddGraphic("wide", *StripBitmap(50, 10, { clRed }));
    Image->SetGraphicName("wide");
    // The whole 50 x 10 graphic becomes the clip; centred in 60 x 60 it spans y 25 to 34, so (30,
    // 30) is inside, and it is checked without ProcessMessages because the change paints at once.
    EXPECT_EQ(Image->ClipRect()->BoundsRect(), Rect(0, 0, 50, 10));
    EXPECT_EQ(At(30, 30), clRed);
    // A graphic of the same size leaves the clip rectangle as it is.
    AddGraphic("wide too", *StripBitmap(50, 10, { clYellow }));
    Image->SetGraphicName("wide too");
    EXPECT_EQ(At(30, 30), clYellow);
    Image->SetGraphicName("nothing");
    EXPECT_EQ(At(30, 30), BackColour);
}

TEST_F(ImageTest, ALeftPressWithFormDragMovesTheFormAfterOnMouseDown)
{
    bool movingAtMouseDown = true;
    // The handler records whether a drag was already under way when OnMouseDown ran; the checks
    // after the press show the drag starts only afterwards.
    Image->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { movingAtMouseDown = Input().Moving(); };
    Input().PointerPress(*Form, X + 10, Y + 10);
    EXPECT_FALSE(movingAtMouseDown);
    EXPECT_TRUE(Input().Moving());
    Input().PointerRelease(*Form, X + 10, Y + 10);

    int clicks = 0;
    Image->OnClick = [&](TObject*) { ++clicks; };
    Image->SetFormDrag(false);
    Input().AdvanceClock(1000);
    Input().Click(*Form, X + 10, Y + 10);
    EXPECT_FALSE(Input().Moving());
    EXPECT_EQ(clicks, 1);
}

TEST(KrImageFormFileTest, PropertiesSurviveAFormFile)
{
    RegisterKrClasses();
    TForm form(nullptr);
    form.SetName("ImageForm");
    auto* skin = new TKrSkin(&form);
    skin->SetName("KrSkin1");
    skin->SetParent(&form);
    auto* image = new TKrImage(&form);
    image->SetName("KrImage1");
    image->SetParent(skin);
    image->SetGraphicName("pic");
    image->ClipRect()->SetBounds(1, 2, 45, 20);
    image->SetAutoSize(true);
    image->SetCenter(false);
    image->SetStretch(true);
    image->SetMaskColor(clFuchsia);
    image->SetFormDrag(false);
    image->SetAlign(alBottom);
    skin->UpdateGraphicControls(); // the form takes the skin's size, as it will when read

    auto copy = test::ReloadForm(form);
    auto* read = dynamic_cast<TKrImage*>(copy->FindComponent("KrImage1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GraphicName(), "pic");
    EXPECT_EQ(read->ClipRect()->BoundsRect(), Bounds(1, 2, 45, 20));
    EXPECT_TRUE(read->AutoSize());
    EXPECT_FALSE(read->Center());
    EXPECT_TRUE(read->Stretch());
    EXPECT_EQ(read->MaskColor(), clFuchsia);
    EXPECT_FALSE(read->FormDrag());
    EXPECT_EQ(read->Align(), alBottom);
}

TEST(KrImageConfigTest, SkinKeysAreClipRectAndMaskColor)
{
    TKrImage image(nullptr);
    image.SetName("KrImage1");
    image.ClipRect()->SetBounds(0, 20, 45, 20);
    image.SetStretch(true); // not part of the skin
    TKrIni ini("");
    image.WriteConfig(ini);
    // WriteConfig writes the control's Rect (0,0,60,60 for this image made without a parent),
    // ClipRect and MaskColor, the last left empty since no mask colour was set; Stretch has no
    // key.
    EXPECT_EQ(ini.Text(), "[KrImage1]\nRect=0,0,60,60\nClipRect=0,20,45,20\nMaskColor=\n\n");

    ini.SetText("[KrImage1]\nClipRect=5,6,7,8\nMaskColor=0,0,255\n");
    image.ReadConfig(ini);
    EXPECT_EQ(image.ClipRect()->BoundsRect(), Bounds(5, 6, 7, 8));
    // The key lists red, green and blue, while a TColor keeps blue in its high byte: 0,0,255
    // becomes 0xFF0000.
    EXPECT_EQ(image.MaskColor(), static_cast<TColor>(0xFF0000));
}

} // namespace
} // namespace tarvo
