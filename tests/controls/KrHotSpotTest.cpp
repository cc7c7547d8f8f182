/*
 * Tests for the hot spot control, which is either a plain clickable area or shows a normal image
 * and a hot image taken from a two-image strip. The fixture registers the classes and adds the
 * strip "spot". NewSpot builds a 25 x 25 spot at (50, 40) that counts clicks and paints once.
 * Tests move, press and release the pointer, then check the shown pixels, bounds, clicks and the
 * ini and form-file round trips.
 */
#include "controls/KrHotSpot.h"
#include "controls/KrRegisterClasses.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

constexpr TColor Mask = clFuchsia;

// Hot spots on the skin at (50, 40); the graphic "spot" holds a red normal
// and a lime hot image, 30 x 20 each, with 3 x 3 mask corners.
class KrHotSpotTest : public test::SkinFixture {
public:
    KrHotSpotTest()
    {
        RegisterKrClasses();
        Skin->SetFormDrag(false);
        AddGraphic("spot", *test::StripBitmap(30, 20, { clRed, clLime }, Mask));
    }

    TKrHotSpot* NewSpot(const std::string& graphicName)
    {
        auto* spot = new TKrHotSpot(Form.get());
        spot->SetName("KrHotSpot1");
        spot->SetParent(Skin);
        // With a graphic the spot sizes itself to one image, 30 x 20, instead of the 25 x 25 asked
        // for here.
        spot->SetBounds(50, 40, 25, 25);
        spot->SetMaskColor(Mask);
        spot->SetGraphicName(graphicName);
        spot->OnClick = [this](TObject*) { ++Clicks; };
        Application().ProcessMessages(); // painted, as before any real input
        return spot;
    }

    void ClickAt(const TControl& control, int x, int y)
    {
        MoveTo(control, x, y);
        Press(control, x, y);
        Release(control, x, y);
    }

    int Clicks { 0 };
};

TEST_F(KrHotSpotTest, WithoutAGraphicItIsAnInvisibleClickableArea)
{
    TKrHotSpot* spot = NewSpot("");
    EXPECT_EQ(spot->BoundsRect(), Bounds(50, 40, 25, 25));
    EXPECT_EQ(ShownIn(*spot, 12, 12), BackColour);

    // With no mask colour every pixel takes clicks, including the corner (0, 24).
    spot->SetMaskColor(clNone);
    ClickAt(*spot, 12, 12);
    ClickAt(*spot, 0, 24);
    EXPECT_EQ(Clicks, 2);

    // With a mask colour only the skin pixels of another colour take clicks.
    spot->SetMaskColor(BackColour);
    ClickAt(*spot, 12, 12);
    EXPECT_EQ(Clicks, 2);
    EXPECT_EQ(ShownIn(*spot, 12, 12), BackColour);
}

TEST_F(KrHotSpotTest, ShowsTheHotImageWhileThePointerIsOverAnOpaquePixel)
{
    TKrHotSpot* spot = NewSpot("spot");
    EXPECT_EQ(spot->BoundsRect(), Bounds(50, 40, 30, 20));
    EXPECT_EQ(ShownIn(*spot, 10, 10), clRed);
    EXPECT_EQ(ShownIn(*spot, 1, 1), BackColour);
    MoveTo(*spot, 10, 10);
    EXPECT_EQ(ShownIn(*spot, 10, 10), clLime);
    MoveTo(*spot, 1, 1);
    EXPECT_EQ(ShownIn(*spot, 10, 10), clRed);
    MoveTo(*spot, 10, 10);
    // Moving onto the skin outside the spot brings the normal image back.
    MoveTo(*Skin, 0, 0);
    EXPECT_EQ(ShownIn(*spot, 10, 10), clRed);

    // Disabled, it keeps its image and takes no clicks.
    spot->SetEnabled(false);
    ClickAt(*spot, 10, 10);
    EXPECT_EQ(ShownIn(*spot, 10, 10), clRed);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(KrHotSpotTest, WhileHotTheHotImageDecidesWhatIsOpaque)
{
    // The normal image is mask coloured in its top-left 15 x 15 pixels, the
    // hot image nowhere.
    auto strip = test::StripBitmap(30, 20, { clRed, clLime }, Mask, 15);
    strip->Canvas()->Brush()->SetColor(clLime);
    strip->Canvas()->FillRect(Rect(30, 0, 60, 20));
    AddGraphic("grow", *strip);
    TKrHotSpot* spot = NewSpot("grow");
    MoveTo(*spot, 5, 5);
    EXPECT_EQ(ShownIn(*spot, 20, 18), clRed);
    MoveTo(*spot, 20, 18);
    MoveTo(*spot, 5, 5);
    EXPECT_EQ(ShownIn(*spot, 5, 5), clLime);
    ClickAt(*spot, 5, 5);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(KrHotSpotTest, LeavingDuringAPressShowsTheNormalImageAndCancelsTheClick)
{
    TKrHotSpot* spot = NewSpot("spot");
    MoveTo(*spot, 10, 10);
    Press(*spot, 10, 10);
    EXPECT_EQ(ShownIn(*spot, 10, 10), clLime);
    // Leaving during a press shows the normal image. Coming back while still pressed does not
    // restore the hot image, and the release gives no click.
    MoveTo(*spot, -10, 10);
    EXPECT_EQ(ShownIn(*spot, 10, 10), clRed);
    MoveTo(*spot, 10, 10);
    EXPECT_EQ(ShownIn(*spot, 10, 10), clRed);
    Release(*spot, 10, 10);
    EXPECT_EQ(Clicks, 0);

    // A press that stays on the spot clicks, released anywhere on it.
    MoveTo(*spot, 10, 10);
    Press(*spot, 10, 10);
    // The release lands on the mask pixel (1, 1) and still counts.
    Release(*spot, 1, 1);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(KrHotSpotTest, SkinFilesHoldOnlyTheGenericKeys)
{
    TKrHotSpot* spot = NewSpot("spot");
    // A 40-wide clip over two images gives 20 per image, hence Rect=50,40,20,20. Only Rect is
    // written.
    spot->ClipRect()->SetBounds(0, 0, 40, 20);
    TKrIni ini("");
    spot->WriteConfig(ini);
    EXPECT_EQ(ini.Text(), "[KrHotSpot1]\nRect=50,40,20,20\n\n");

    // Only Rect's position, Hint and ShowHint are applied. The size stays 20 x 20, and ClipRect
    // and MaskColor are left as they were.
    ini.SetText("[KrHotSpot1]\nRect=7,8,1,1\nHint=Here\nShowHint=1\nClipRect=0,0,60,20\nMaskColor=\n");
    spot->ReadConfig(ini);
    EXPECT_EQ(spot->BoundsRect(), Bounds(7, 8, 20, 20));
    EXPECT_EQ(spot->Hint(), "Here");
    EXPECT_TRUE(spot->ShowHint());
    EXPECT_EQ(spot->ClipRect()->Width(), 40);
    EXPECT_EQ(spot->MaskColor(), Mask);
}

TEST_F(KrHotSpotTest, AFormFileKeepsEveryPublishedProperty)
{
    TKrHotSpot* spot = NewSpot("spot");
    spot->ClipRect()->SetBounds(0, 0, 40, 20);
    spot->SetCursorTracking(true);
    spot->SetDesignColor(clBlue);
    spot->SetVisible(false);
    auto copy = test::ReadBack(*Form);
    auto* read = dynamic_cast<TKrHotSpot*>(copy->FindComponent("KrHotSpot1"));
    ASSERT_NE(read, nullptr);
    test::ExpectSamePublished(spot, read);
    // After the read the spot is again one image of the 40-wide clip, 20 x 20.
    EXPECT_EQ(read->BoundsRect(), Bounds(50, 40, 20, 20));
}

} // namespace
} // namespace tarvo
