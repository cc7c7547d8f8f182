/*
 * Tests for the skinned check box. A shared skin fixture places one box on the form, gives it a
 * graphic strip of six 12 x 10 images and counts its OnClick calls. Each test changes the box's
 * state, enabled flag, mask colour, font or skin keys, and then checks its bounds, the colour
 * shown at chosen pixels, the click count or how many frames the form presented. Helper methods
 * turn named spots (image, mask corner, caption) into box coordinates, so input cases can say
 * where they land. The constructor paints once, so every test starts from a painted box.
 */
#include "controls/KrCheckBox.h"
#include "controls/KrRegisterClasses.h"
#include "host/graphics/Font.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tarvo {
namespace {

// The strip's 3 x 3 corners use this colour, so while it is the mask colour the skin shows through
// at those pixels.
constexpr TColor Mask = clFuchsia;
constexpr int ImageW = 12;
constexpr int ImageH = 10;
// Unchecked, checked, grayed; then the same disabled.
const std::vector<TColor> Images { clRed, clLime, clBlue, clYellow, clAqua, clNavy };

// The caption's size as the check box measures it.
TSize Extent(TControl& control, const std::string& text)
{
    // A fresh bitmap takes a copy of the control's current font, so the expected size follows
    // later font changes such as the size 20 in the font test.
    TBitmap bitmap;
    bitmap.Canvas()->Font()->Assign(control.Font());
    return bitmap.Canvas()->TextExtent(text);
}

// A check box on the skin at (50, 40) with six 12 x 10 images whose
// top-left 3 x 3 corners are mask coloured, and a white caption.
class KrCheckBoxTest : public test::SkinFixture {
public:
    KrCheckBoxTest()
    {
        RegisterKrClasses();
        Skin->SetFormDrag(false);
        // The six images lie side by side, 6 x 12 = 72 pixels wide, which is why the written
        // ClipRect is 0,0,72,10.
        AddGraphic("check", *test::StripBitmap(ImageW, ImageH, Images, Mask));
        Box = new TKrCheckBox(Form.get());
        Box->SetName("KrCheckBox1");
        Box->SetParent(Skin);
        Box->SetLeft(50);
        Box->SetTop(40);
        Box->Font()->SetName("DejaVu Sans");
        Box->Font()->SetSize(10);
        Box->Font()->SetColor(clWhite);
        Box->SetMaskColor(Mask);
        Box->SetGraphicName("check");
        Box->SetCaption("Go");
        Box->OnClick = [this](TObject*) { ++Clicks; };
        // Painting here lets the first input in a test be judged against drawn pixels.
        Application().ProcessMessages(); // painted, as before any real input
    }

    // Where the image sits: at the left, centred vertically.
    int ImageTop() const { return (Box->Height() - ImageH) / 2; }
    // The image centre is 6 pixels in and 5 rows below the image top, clear of the 3 x 3 mask
    // corner. OnMask at (1, top + 1) lies inside that corner. OnCaption sits 8 pixels left of the
    // right edge at mid-height, past the image and the spacing. For example, a box 20 high gives
    // an ImageTop of (20 - 10) / 2 = 5, so OnImage is (6, 10).
    TPoint OnImage() const { return Point(6, ImageTop() + 5); }
    TPoint OnMask() const { return Point(1, ImageTop() + 1); }
    TPoint OnCaption() const { return Point(Box->Width() - 8, Box->Height() / 2); }
    TColor Image() { return ShownIn(*Box, OnImage().X, OnImage().Y); }
    void ClickAt(TPoint p)
    {
        // The move comes before the press so the box sees the pointer at the point first, as real
        // input would.
        MoveTo(*Box, p.X, p.Y);
        Press(*Box, p.X, p.Y);
        Release(*Box, p.X, p.Y);
    }
    // Whether any pixel of columns [left, right) of the box differs from
    // the skin.
    bool Painted(int left, int right)
    {
        // Scans every row of the chosen columns and stops at the first pixel that is not the skin
        // colour.
        for (int y = 0; y < Box->Height(); ++y)
            for (int x = left; x < right; ++x)
                if (ShownIn(*Box, x, y) != BackColour)
                    return true;
        return false;
    }
    // The number of frames the form's window has presented; tests compare it before and after a
    // call to tell whether that call repainted at once.
    int PresentCount() { return Input().WindowOf(*Form)->PresentCount(); }

    TKrCheckBox* Box { nullptr };
    int Clicks { 0 };
};

TEST_F(KrCheckBoxTest, SizesItselfToTheImageAndTheCaption)
{
    TSize extent = Extent(*Box, "Go");
    // Expected width is image + default spacing 5 + caption width + 4, and height is the larger of
    // the image height and caption height + 4. For example, a caption 15 wide gives 12 + 5 + 15 +
    // 4 = 36.
    EXPECT_EQ(Box->BoundsRect(), Bounds(50, 40, ImageW + 5 + extent.cx + 4, std::max(ImageH, extent.cy + 4)));
    // The 300 x 300 asked for is overridden; only the position is taken.
    Box->SetBounds(60, 50, 300, 300);
    EXPECT_EQ(Box->BoundsRect(), Bounds(60, 50, ImageW + 5 + extent.cx + 4, std::max(ImageH, extent.cy + 4)));

    // A blank caption leaves one image; leftover columns of the clip are
    // dropped (125 / 6 = 20).
    Box->SetCaption("  ");
    // A caption of only spaces counts as none, so the box is one image, 12 x 10.
    EXPECT_EQ(Box->BoundsRect(), Bounds(60, 50, ImageW, ImageH));
    // Each image is a sixth of the clip's width with integer division, and its height is the
    // clip's height, so the box becomes 20 x 30.
    Box->ClipRect()->SetBounds(0, 0, 125, 30);
    EXPECT_EQ(Box->BoundsRect(), Bounds(60, 50, 20, 30));

    // Without a graphic the size asked for stands.
    EXPECT_EQ(TKrCheckBox(nullptr).BoundsRect(), Bounds(0, 0, 100, 21));
    // With an empty graphic name the box keeps whatever size SetBounds gives it.
    Box->SetGraphicName("");
    Box->SetBounds(60, 50, 70, 15);
    EXPECT_EQ(Box->BoundsRect(), Bounds(60, 50, 70, 15));
}

TEST_F(KrCheckBoxTest, DrawsTheStateImageCentredAtTheLeftAndTheCaptionBesideIt)
{
    struct Case {
        TKrCheckBoxState State;
        bool Enabled;
        TColor Expected;
    } cases[] = {
        { kcUnchecked, true, clRed },
        { kcChecked, true, clLime },
        { kcGrayed, true, clBlue },
        { kcUnchecked, false, clYellow },
        { kcChecked, false, clAqua },
        { kcGrayed, false, clNavy },
    };
    // The image index is the state, plus three when disabled. For example, checked and disabled is
    // index 1 + 3 = 4, which is clAqua. The rows just above and below the image must show the
    // skin, which proves the vertical centring.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.State) << (c.Enabled ? " enabled" : " disabled"));
        Box->SetState(c.State);
        Box->SetEnabled(c.Enabled);
        EXPECT_EQ(Image(), c.Expected);
        EXPECT_EQ(ShownIn(*Box, OnMask().X, OnMask().Y), BackColour);
        EXPECT_EQ(ShownIn(*Box, 6, ImageTop() - 1), BackColour);
        EXPECT_EQ(ShownIn(*Box, 6, ImageTop() + ImageH), BackColour);
    }

    // The caption starts Spacing pixels right of the image and keeps its
    // colour when the box is disabled.
    EXPECT_FALSE(Painted(ImageW, ImageW + 5));
    EXPECT_TRUE(Painted(ImageW + 5, Box->Width()));
    // The last case left the box disabled, so this first row is the disabled caption.
    std::vector<TColor> disabled, enabled;
    for (int x = ImageW + 5; x < Box->Width(); ++x)
        disabled.push_back(ShownIn(*Box, x, Box->Height() / 2));
    Box->SetEnabled(true);
    for (int x = ImageW + 5; x < Box->Width(); ++x)
        enabled.push_back(ShownIn(*Box, x, Box->Height() / 2));
    EXPECT_EQ(disabled, enabled);

    // Without a mask colour the image is opaque.
    Box->SetMaskColor(clNone);
    // With clNone the corner pixel shows the mask colour itself.
    EXPECT_EQ(ShownIn(*Box, OnMask().X, OnMask().Y), Mask);
}

TEST_F(KrCheckBoxTest, OnlyAPressAndReleaseOnTheOpaqueImageToggleAndClick)
{
    enum Where {
        Img, // an opaque pixel of the image
        MaskPixel,
        Caption,
        Outside,
    };
    enum Kind {
        Press, // a move there, then the press
        Release,
    };
    struct Step {
        Kind What;
        Where At;
        TMouseButton Button { mbLeft };
    };
    // In "right release ends a left press", a right press and release during a left press still
    // ends with one click after the left release.
    struct Case {
        const char* Name;
        TColor MaskColor;
        std::vector<Step> Steps;
        int Clicks;
    } cases[] = {
        { "click", Mask, { { Press, Img }, { Release, Img } }, 1 },
        { "release outside", Mask, { { Press, Img }, { Release, Outside } }, 0 },
        { "release on the caption", Mask, { { Press, Img }, { Release, Caption } }, 0 },
        { "press on the caption", Mask, { { Press, Caption }, { Release, Img } }, 0 },
        { "press on a mask pixel", Mask, { { Press, MaskPixel }, { Release, Img } }, 0 },
        { "right click", Mask, { { Press, Img, mbRight }, { Release, Img, mbRight } }, 0 },
        { "right release ends a left press",
            Mask,
            { { Press, Img }, { Press, Img, mbRight }, { Release, Img, mbRight }, { Release, Img } },
            1 },
        { "no mask colour: the whole image", clNone, { { Press, MaskPixel }, { Release, MaskPixel } }, 1 },
        { "no mask colour: not the caption", clNone, { { Press, Caption }, { Release, Caption } }, 0 },
    };
    // Each case starts unchecked with its own mask colour, repainted, and with the count reset.
    // The expected check state and image then follow from whether exactly one click fired.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Box->SetState(kcUnchecked);
        Box->SetMaskColor(c.MaskColor);
        Application().ProcessMessages();
        Clicks = 0;
        for (const Step& s : c.Steps) {
            // Outside is (-10, 5), to the left of the box.
            TPoint p = s.At == Img  ? OnImage()
                : s.At == MaskPixel ? OnMask()
                : s.At == Caption   ? OnCaption()
                                    : Point(-10, 5);
            // Only presses move the pointer first; a release happens wherever the step says, so a
            // release elsewhere tests where the box judges the release.
            if (s.What == Press) {
                MoveTo(*Box, p.X, p.Y);
                // this-> is needed because the enumerators Press and Release hide the fixture's
                // methods of the same names.
                this->Press(*Box, p.X, p.Y, s.Button);
            } else {
                this->Release(*Box, p.X, p.Y, s.Button);
            }
        }
        EXPECT_EQ(Clicks, c.Clicks);
        EXPECT_EQ(Box->Checked(), c.Clicks == 1);
        EXPECT_EQ(Image(), c.Clicks == 1 ? clLime : clRed);
    }
}

TEST_F(KrCheckBoxTest, ClicksCycleThroughTheStates)
{
    Box->SetAllowGrayed(true);
    std::vector<TKrCheckBoxState> seen;
    // With AllowGrayed, clicks go unchecked → grayed → checked → unchecked.
    for (int i = 0; i < 3; ++i) {
        ClickAt(OnImage());
        seen.push_back(Box->State());
    }
    EXPECT_EQ(seen, (std::vector<TKrCheckBoxState> { kcGrayed, kcChecked, kcUnchecked }));

    // Without AllowGrayed, a grayed box moves to checked on a click. Clicks counts 3 + 1 = 4.
    Box->SetAllowGrayed(false);
    Box->SetState(kcGrayed);
    ClickAt(OnImage());
    EXPECT_EQ(Box->State(), kcChecked);
    EXPECT_EQ(Clicks, 4);
}

TEST_F(KrCheckBoxTest, StateFromCodeRepaintsAtOnceAndFiresNothing)
{
    // Setting an unchanged state or AllowGrayed presents nothing. SetChecked presents once at
    // once, without ProcessMessages.
    int before = PresentCount();
    Box->SetState(kcUnchecked);
    Box->SetAllowGrayed(true);
    EXPECT_EQ(PresentCount(), before);
    Box->SetChecked(true);
    EXPECT_EQ(PresentCount(), before + 1);
    EXPECT_EQ(Box->State(), kcChecked);
    EXPECT_EQ(Image(), clLime);
    Box->SetState(kcGrayed);
    EXPECT_FALSE(Box->Checked());
    EXPECT_EQ(Image(), clBlue);
    Box->SetChecked(false);
    EXPECT_EQ(Image(), clRed);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(KrCheckBoxTest, AFontChangeKeepsTheSizeUntilTheNextResize)
{
    // A font change repaints once but keeps the width until something resizes the box.
    int width = Box->Width();
    int before = PresentCount();
    Box->Font()->SetSize(20);
    EXPECT_EQ(PresentCount(), before + 1);
    EXPECT_EQ(Box->Width(), width);
    // The spacing change resizes the box using the new font, so the height becomes the caption's
    // height + 4, which is larger than the image height at size 20.
    Box->SetSpacing(7);
    TSize extent = Extent(*Box, "Go");
    EXPECT_EQ(Box->Width(), ImageW + 7 + extent.cx + 4);
    EXPECT_EQ(Box->Height(), extent.cy + 4);
    Box->SetCaption("Go on");
    EXPECT_EQ(Box->Width(), ImageW + 7 + Extent(*Box, "Go on").cx + 4);
}

TEST_F(KrCheckBoxTest, DisabledOrWithoutAShownImageItTakesNoClicks)
{
    // A disabled box ignores the click. After that, with no graphic there is no image to hit, so
    // the click at (1, 1) does nothing either.
    Box->SetEnabled(false);
    ClickAt(OnImage());
    Box->SetEnabled(true);
    Box->SetGraphicName("");
    Application().ProcessMessages();
    ClickAt(Point(1, 1));
    EXPECT_EQ(Clicks, 0);
    EXPECT_FALSE(Box->Checked());
    // Without an image the caption starts at Spacing.
    EXPECT_FALSE(Painted(0, 5));
    EXPECT_TRUE(Painted(5, Box->Width()));
}

TEST_F(KrCheckBoxTest, WithCursorTrackingTheCursorShowsOverTheImageOnly)
{
    Box->SetCursor(crHandPoint);
    Box->SetCursorTracking(true);
    // With tracking on, the cursor is the set one only over the image.
    MoveTo(*Box, OnImage().X, OnImage().Y);
    EXPECT_EQ(Box->Cursor(), crHandPoint);
    MoveTo(*Box, OnCaption().X, OnCaption().Y);
    EXPECT_EQ(Box->Cursor(), crDefault);

    // A press keeps the cursor until the release; leaving resets it.
    MoveTo(*Box, OnImage().X, OnImage().Y);
    // The cursor stays as it was while pressed, even over the caption. Leaving the box resets it,
    // and the release outside gives no click.
    Press(*Box, OnImage().X, OnImage().Y);
    MoveTo(*Box, OnCaption().X, OnCaption().Y);
    EXPECT_EQ(Box->Cursor(), crHandPoint);
    MoveTo(*Box, -10, 5);
    EXPECT_EQ(Box->Cursor(), crDefault);
    Release(*Box, -10, 5);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(KrCheckBoxTest, SkinKeysHoldTheLookButNotTheState)
{
    Box->SetState(kcChecked);
    TKrIni ini("");
    Box->WriteConfig(ini);
    // The Rect line is built from the box's live size because that size depends on the font.
    std::string rect = "Rect=50,40," + std::to_string(Box->Width()) + "," + std::to_string(Box->Height()) + "\n";
    EXPECT_EQ(ini.Text(),
        "[KrCheckBox1]\n" + rect + "ClipRect=0,0,72,10\nMaskColor=255,0,255\nSpacing=5\nFont="
            + FontToStr(*Box->Font()) + "\nFontColor=255,255,255\n\n");

    // An empty MaskColor reads as clNone. Rect's size 3,4 is ignored, because the box sizes
    // itself: 60 / 6 = 10 per image, + 2 spacing + caption width + 4.
    ini.SetText("[KrCheckBox1]\nClipRect=0,0,60,8\nMaskColor=\nSpacing=2\nFontColor=0,0,255\n"
                "Font=DejaVu Sans,12,B,0,1\nRect=1,2,3,4\n");
    Box->ReadConfig(ini);
    EXPECT_EQ(Box->ClipRect()->BoundsRect(), Rect(0, 0, 60, 8));
    EXPECT_EQ(Box->MaskColor(), clNone);
    EXPECT_EQ(Box->Spacing(), 2);
    EXPECT_EQ(Box->Font()->Color(), clBlue);
    EXPECT_EQ(Box->Font()->Size(), 12);
    EXPECT_TRUE(Box->Font()->Style().Contains(fsBold));
    EXPECT_EQ(Box->BoundsRect(), Bounds(1, 2, 10 + 2 + Extent(*Box, "Go").cx + 4, Extent(*Box, "Go").cy + 4));
    // The checked state is not a skin key, so reading keeps it.
    EXPECT_TRUE(Box->Checked());

    // Missing keys: no clip, no mask, Spacing 0 and a black font.
    ini.SetText("[KrCheckBox1]\n");
    Box->ReadConfig(ini);
    EXPECT_EQ(Box->ClipRect()->BoundsRect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(Box->Spacing(), 0);
    EXPECT_EQ(Box->Font()->Color(), clBlack);
    EXPECT_EQ(Box->Font()->Size(), 12);
}

TEST_F(KrCheckBoxTest, ValuesAtTheEndOfTheNumberRangeOverflowNothing)
{
    // A size beyond what a bitmap holds is refused; the box keeps its size
    // and draws its caption nowhere.
    int width = Box->Width();
    TKrIni ini("");
    // Spacing at the top of the int range would make the size overflow. ReadConfig throws
    // EInvalidGraphic, the width is unchanged, the caption is not drawn, and the image still
    // toggles on a click.
    ini.SetText("[KrCheckBox1]\nClipRect=0,0,72,10\nSpacing=2147483647\n");
    EXPECT_THROW(Box->ReadConfig(ini), EInvalidGraphic);
    EXPECT_EQ(Box->Width(), width);
    Box->RepaintControl();
    EXPECT_FALSE(Painted(ImageW, Box->Width()));
    ClickAt(OnImage());
    EXPECT_TRUE(Box->Checked());

    // A form file may set each value of the clip on its own.
    Box->SetSpacing(5);
    // Clip left and top at the int maximum must not stop the caption from being painted.
    Box->ClipRect()->SetBounds(2147483647, 2147483647, 72, 10);
    Application().ProcessMessages();
    EXPECT_TRUE(Painted(ImageW + 5, Box->Width()));
}

TEST_F(KrCheckBoxTest, AFormFileKeepsEveryPublishedPropertyAGrayedStateToo)
{
    Box->SetAllowGrayed(true);
    Box->SetSpacing(3);
    Box->SetCursorTracking(true);
    Box->SetShowHint(true);
    // Each state goes through a form file write and read, and the grayed state is included.
    for (TKrCheckBoxState state : { kcGrayed, kcChecked, kcUnchecked }) {
        SCOPED_TRACE(int(state));
        Box->SetState(state);
        auto copy = test::ReadBack(*Form);
        auto* read = dynamic_cast<TKrCheckBox*>(copy->FindComponent("KrCheckBox1"));
        ASSERT_NE(read, nullptr);
        test::ExpectSamePublished(Box, read);
        EXPECT_EQ(read->BoundsRect(), Box->BoundsRect());
    }
}

} // namespace
} // namespace tarvo
