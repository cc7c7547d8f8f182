/*
 * Tests the progress bar control. Its bar image is built by repeating the graphic's tile along the
 * bar's length: rightwards when horizontal, upwards from the bottom edge when vertical. The tests
 * check that only the part given by PercentDone is shown, that Position stays within
 * MinValue..MaxValue, and that the values survive a form file and a skin config. The fixture
 * places the bar at (X, Y) with its default 125 x 10 size. Each test then either picks the "h"
 * tile or calls MakeVertical, which changes orientation, size and graphic together.
 */
#include "controls/KrProgressBar.h"
#include "controls/KrRegisterClasses.h"
#include "host/core/Exceptions.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvo {
namespace {

using test::SkinFixture;
using test::SolidBitmap;

// A green tile with its first column red ("h", 30 x 8) or its last row red
// ("v", 8 x 30), so every tile start shows in the bar image.
class ProgressBarTest : public SkinFixture {
public:
    // The bar's place on the skin; checks through Shown add these to bar-relative coordinates.
    static constexpr int X = 20;
    static constexpr int Y = 50;

    ProgressBarTest()
    {
        RegisterKrClasses();
        auto horizontal = SolidBitmap(30, 8, clGreen);
        horizontal->Canvas()->Brush()->SetColor(clRed);
        // A red first column marks every horizontal tile start in the bar image.
        horizontal->Canvas()->FillRect(Rect(0, 0, 1, 8));
        AddGraphic("h", *horizontal);
        auto vertical = SolidBitmap(8, 30, clGreen);
        vertical->Canvas()->Brush()->SetColor(clRed);
        // A red last row marks where each vertical tile ends, since vertical tiles are stacked
        // from the bottom.
        vertical->Canvas()->FillRect(Rect(0, 29, 8, 30));
        AddGraphic("v", *vertical);
        Bar = new TKrProgressBar(Form.get());
        Bar->SetName("KrProgressBar1");
        Bar->SetParent(Skin);
        Bar->SetLeft(X);
        Bar->SetTop(Y);
    }

    void MakeVertical()
    {
        Bar->SetOrientation(poVertical);
        // 10 across and 125 along, the vertical mirror of the default 125 x 10 horizontal bar.
        Bar->SetBounds(X, Y, 10, 125);
        Bar->SetGraphicName("v");
    }

    // Reads the pixel from the bar image itself rather than the screen, so the tiling can be
    // checked whatever the fill.
    TColor BarPixel(int x, int y) { return static_cast<TColor>(PixelToColor(Bar->BarImage().ScanLine(y)[x])); }

    TKrProgressBar* Bar { nullptr };
};

TEST_F(ProgressBarTest, TheTileRepeatsAlongTheWholeLength)
{
    Bar->SetGraphicName("h");
    // The image is the bar's length (125) by the tile's thickness (8), not the control's height of
    // 10.
    ASSERT_EQ(Bar->BarImage().Width(), 125);
    ASSERT_EQ(Bar->BarImage().Height(), 8);
    // Tiles start every 30 pixels; the one at 120 is cut after 5 columns, so 124 is still green.
    for (int x : { 0, 30, 60, 90, 120 })
        EXPECT_EQ(BarPixel(x, 4), clRed) << x;
    EXPECT_EQ(BarPixel(29, 4), clGreen);
    EXPECT_EQ(BarPixel(124, 4), clGreen);

    // The bottom tile covers rows 95..124, with its red row at 124. The topmost tile, at -25..4,
    // shows only rows 0..4, with red at 4. Row 5 is the green top of the tile at 5..34.
    MakeVertical(); // tiles whose tops are at 95, 65, 35, 5 and -25
    ASSERT_EQ(Bar->BarImage().Width(), 8);
    ASSERT_EQ(Bar->BarImage().Height(), 125);
    for (int y : { 124, 94, 64, 34, 4 })
        EXPECT_EQ(BarPixel(3, y), clRed) << y;
    EXPECT_EQ(BarPixel(3, 0), clGreen);
    EXPECT_EQ(BarPixel(3, 5), clGreen);

    // A new size rebuilds the bar.
    Bar->SetBounds(X, Y, 10, 40);
    EXPECT_EQ(Bar->BarImage().Height(), 40);
    // With 40 rows the bottom tile covers 10..39, so row 39 is red again.
    EXPECT_EQ(BarPixel(3, 39), clRed);
}

TEST_F(ProgressBarTest, TheFilledPartGrowsInWholePercentsOfTheLength)
{
    struct Case {
        const char* name;
        int length, maxValue, position, filled;
    };
    // Each filled value is the number of pixels along the bar that the fill must cover. In the
    // last case 1 of 0..3 gives 33 percent, and 33 % of 125 is 41.25, which is taken as 41.
    const Case cases[] = {
        { "empty", 125, 100, 0, 0 },
        { "half of 125", 125, 100, 50, 62 },
        { "full", 125, 100, 100, 125 },
        { "10 % of 100 is 9", 100, 100, 10, 9 },
        { "a third is 33 %", 125, 3, 1, 41 },
    };
    for (bool vertical : { false, true }) {
        if (vertical)
            MakeVertical();
        else
            Bar->SetGraphicName("h");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (vertical ? ", vertical" : ", horizontal"));
            Bar->SetMaxValue(c.maxValue);
            Bar->SetPosition(c.position);
            // Horizontal bars grow rightwards at rows 1..8 of the 10-pixel
            // height; vertical ones upwards at columns 1..8.
            auto at = [&](int along, int across) {
                // When vertical, 'along' counts up from the bottom row, so along 0 is row length -
                // 1.
                return vertical ? Shown(X + across, Y + c.length - 1 - along) : Shown(X + along, Y + across);
            };
            if (vertical)
                Bar->SetHeight(c.length);
            else
                Bar->SetWidth(c.length);
            if (c.filled > 0) {
                // Across 4 is inside the 8-pixel tile, but across 0 is the 1-pixel margin of the
                // 10-pixel control and shows the skin.
                EXPECT_NE(at(c.filled - 1, 4), BackColour);
                EXPECT_EQ(at(c.filled - 1, 0), BackColour);
            }
            if (c.filled < c.length) {
                EXPECT_EQ(at(c.filled, 4), BackColour);
            }
        }
    }
}

TEST_F(ProgressBarTest, TheVerticalFillShowsTheBottomOfTheBar)
{
    MakeVertical();
    // Rows 63..124 are 125 - 62 = 62 rows, counted up from the bottom.
    Bar->SetPosition(50); // 62 rows: 63..124
    EXPECT_EQ(Shown(X + 4, Y + 62), BackColour);
    // Tiles sit at 95..124, 65..94 and 35..64, so row 64 is the red bottom of the third tile, and
    // row 63 above it is green.
    EXPECT_EQ(Shown(X + 4, Y + 64), clRed); // the tile bottom at 64
    EXPECT_EQ(Shown(X + 4, Y + 63), clGreen);
    // Columns 0 and 9 are the margins either side of the 8-wide tile.
    EXPECT_EQ(Shown(X + 0, Y + 100), BackColour);
    EXPECT_EQ(Shown(X + 9, Y + 100), BackColour);
}

TEST_F(ProgressBarTest, StepsAndBoundsKeepPositionInTheRange)
{
    Bar->SetGraphicName("h");
    Bar->SetPosition(95);
    // Stepping past MaxValue stops at MaxValue.
    Bar->StepIt();
    EXPECT_EQ(Bar->Position(), 100);
    Bar->StepIt();
    EXPECT_EQ(Bar->Position(), 100);
    Bar->StepBy(-500);
    EXPECT_EQ(Bar->Position(), 0);
    // 100 plus the largest int32 would overflow; the bar stays at 100 instead of wrapping.
    Bar->SetStep(std::numeric_limits<int32_t>::max());
    Bar->SetPosition(100);
    Bar->StepIt(); // no wrap-around
    EXPECT_EQ(Bar->Position(), 100);

    Bar->SetMaxValue(0);   // would not be above MinValue
    Bar->SetMinValue(100); // would not be below MaxValue
    EXPECT_EQ(Bar->MinValue(), 0);
    EXPECT_EQ(Bar->MaxValue(), 100);
    // Lowering MaxValue below Position pulls Position down with it.
    Bar->SetMaxValue(40);
    EXPECT_EQ(Bar->Position(), 40);
    Bar->SetMinValue(-40);
    Bar->SetPosition(0);
    // In -40..40, position 0 is 40 of 80 units along, which is 50 %.
    EXPECT_EQ(Bar->PercentDone(), 50);
}

TEST_F(ProgressBarTest, ARangeWiderThan32BitsStillGivesItsShare)
{
    // The span min..max is 2^32 - 1 and does not fit in int32; position 0 is 2^31 units along,
    // still 50 %.
    Bar->SetMinValue(std::numeric_limits<int32_t>::min());
    Bar->SetMaxValue(std::numeric_limits<int32_t>::max());
    Bar->SetPosition(0);
    EXPECT_EQ(Bar->PercentDone(), 50);
    Bar->SetPosition(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Bar->PercentDone(), 100);
}

TEST_F(ProgressBarTest, TilesWithoutWidthOrHeightEndTheLoop)
{
    Bar->SetGraphicName("h");
    // A tile of zero or negative length would never advance the tiling; the image is still built
    // at the bar's full length.
    Bar->ClipRect()->SetWidth(0);
    EXPECT_EQ(Bar->BarImage().Width(), 125);
    MakeVertical();
    Bar->ClipRect()->SetHeight(0);
    EXPECT_EQ(Bar->BarImage().Height(), 125);
    Bar->ClipRect()->SetHeight(-7);
    EXPECT_EQ(Bar->BarImage().Height(), 125);
}

TEST_F(ProgressBarTest, WithoutAGraphicOnlyTheBackgroundShows)
{
    Bar->SetGraphicName("missing");
    Bar->SetPosition(100);
    // With no graphic there is no bar image at all, so nothing is drawn even at 100 %.
    EXPECT_TRUE(Bar->BarImage().Empty());
    EXPECT_EQ(Shown(X + 60, Y + 5), BackColour);
}

TEST(KrProgressBarFormFileTest, PropertiesSurviveAFormFile)
{
    RegisterKrClasses();
    TForm form(nullptr);
    form.SetName("BarForm");
    auto* skin = new TKrSkin(&form);
    skin->SetName("KrSkin1");
    skin->SetParent(&form);
    auto* bar = new TKrProgressBar(&form);
    bar->SetName("KrProgressBar1");
    bar->SetParent(skin);
    bar->SetGraphicName("tile");
    bar->ClipRect()->SetBounds(0, 2, 30, 8);
    // A range wholly below zero checks that negative bounds, Position and Step all survive the
    // file.
    bar->SetMinValue(-50);
    bar->SetMaxValue(-10);
    bar->SetPosition(-20);
    bar->SetStep(3);
    bar->SetOrientation(poVertical);
    skin->UpdateGraphicControls(); // the form takes the skin's size, as it will when read

    auto copy = test::ReloadForm(form);
    auto* read = dynamic_cast<TKrProgressBar*>(copy->FindComponent("KrProgressBar1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GraphicName(), "tile");
    EXPECT_EQ(read->ClipRect()->BoundsRect(), Bounds(0, 2, 30, 8));
    EXPECT_EQ(read->MinValue(), -50);
    EXPECT_EQ(read->MaxValue(), -10);
    EXPECT_EQ(read->Position(), -20);
    EXPECT_EQ(read->Step(), 3);
    EXPECT_EQ(read->Orientation(), poVertical);
}

TEST(KrProgressBarConfigTest, SkinKeysAreClipRectAndOrientation)
{
    TKrProgressBar bar(nullptr);
    bar.SetName("Bar");
    bar.ClipRect()->SetBounds(1, 2, 30, 8);
    bar.SetOrientation(poVertical);
    TKrIni ini("");
    bar.WriteConfig(ini);
    // Rect holds the default 125 x 10, and Orientation is written as its ordinal, 1 for vertical.
    EXPECT_EQ(ini.Text(), "[Bar]\nRect=0,0,125,10\nClipRect=1,2,30,8\nOrientation=1\n\n");

    ini.SetText("[Bar]\nHint=h\n");
    bar.ReadConfig(ini);
    // Missing keys reset ClipRect to empty and Orientation to horizontal, while Hint is read from
    // the section.
    EXPECT_EQ(bar.ClipRect()->BoundsRect(), EmptyRect());
    EXPECT_EQ(bar.Orientation(), poHorizontal);
    EXPECT_EQ(bar.Hint(), "h");

    ini.SetText("[Bar]\nOrientation=2\n");
    // An ordinal outside the orientation values raises ERangeError.
    EXPECT_THROW(bar.ReadConfig(ini), ERangeError);
}

} // namespace
} // namespace tarvo
