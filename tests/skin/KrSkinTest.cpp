/*
 * Tests TKrSkin and the skinned controls. Covered are sizing to the image, the window region cut
 * by the mask colour, update brackets, dragging the form, losing the composer, parent rules,
 * config keys, streaming through a form file, repaints from the captured background, the design
 * frame and cursor tracking. Unlike the one in the file tests, this Probe counts every
 * UpdateGraphic call, including those inside an open update, and paints the captured background
 * first.
 */
#include "foundation/KrConst.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Region.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Panel.h"
#include "skin/KrMask.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::SkinFixture;
using test::SolidBitmap;

// A 60 x 40 image: blue with a magenta (mask) 20 x 40 stripe at the right.
std::unique_ptr<TBitmap> ShapedBitmap()
{
    auto bitmap = SolidBitmap(60, 40, clBlue);
    bitmap->Canvas()->Brush()->SetColor(clFuchsia);
    // The stripe covers x 40 to 59, so the pixels that are not mask coloured form the single rect
    // (0,0,40,40).
    bitmap->Canvas()->FillRect(Rect(40, 0, 60, 40));
    return bitmap;
}

// Counts how often the refresh chain reaches a child.
class Probe : public TKrSkinGraphicControl {
public:
    using TKrSkinGraphicControl::TKrSkinGraphicControl;
    int Updates { 0 };
    void UpdateGraphic(bool resetClip) override
    {
        // Counts before calling the base, so a base exception still leaves the call counted.
        ++Updates;
        TKrSkinGraphicControl::UpdateGraphic(resetClip);
    }
    void Paint() override
    {
        // Draws the captured background first; RepaintControlReusesTheCapturedBackground checks
        // the result.
        PaintBackImage();
        TKrSkinGraphicControl::Paint();
    }
};

TEST_F(SkinFixture, TakesTheImageSizeStaysAtTheOriginAndSizesTheForm)
{
    EXPECT_EQ(Skin->BoundsRect(), Rect(0, 0, 400, 300));
    EXPECT_EQ(Form->ClientWidth(), 400);
    EXPECT_EQ(Form->ClientHeight(), 300);
    EXPECT_EQ(Form->BorderStyle(), bsNone);
    // Left and Width are overridden: the skin stays at the origin with the image's 400 x 300.
    Skin->SetLeft(50);
    Skin->SetWidth(10);
    EXPECT_EQ(Skin->BoundsRect(), Rect(0, 0, 400, 300));
    EXPECT_EQ(Shown(399, 299), SkinFixture::BackColour);
}

TEST_F(SkinFixture, MaskColourCutsTheWindowRegionAtRunTimeOnly)
{
    AddGraphic("shaped", *ShapedBitmap());
    Skin->SetGraphicName("shaped");
    EXPECT_EQ(Form->WindowRegion(), nullptr); // no mask colour yet
    Skin->SetMaskColor(clFuchsia);
    ASSERT_NE(Form->WindowRegion(), nullptr);
    // Cutting the 20-pixel stripe from the 60 x 40 image leaves one rect, while the client width
    // follows the full image width of 60.
    EXPECT_EQ(Form->WindowRegion()->Rects(), std::vector<TRect> { Rect(0, 0, 40, 40) });
    EXPECT_EQ(Form->ClientWidth(), 60);

    // An image whose pixels are all mask coloured applies no region.
    AddGraphic("allmask", *SolidBitmap(10, 10, clFuchsia));
    Skin->SetGraphicName("allmask");
    // An image that is all mask colour yields no region rather than an empty one.
    EXPECT_EQ(Form->WindowRegion(), nullptr);
    Skin->SetGraphicName("shaped");
    Skin->SetMaskColor(clNone);
    EXPECT_EQ(Form->WindowRegion(), nullptr);
}

TEST(KrSkinDesignTest, DesignTimeMakesNoRegionAndLeavesTheFormSize)
{
    test::RegisterSkinClasses();
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 500);
    form.SetDesigning(true);
    auto* composer = new TKrComposer(&form);
    auto* skin = new TKrSkin(&form);
    skin->SetParent(&form);
    TKrGraphic graphic;
    graphic.SetName("shaped");
    graphic.Bitmap()->Assign(ShapedBitmap().get());
    composer->Graphics()->Add(&graphic);
    skin->SetComposer(composer);
    skin->SetMaskColor(clFuchsia);
    skin->SetGraphicName("SHAPED"); // the look-up ignores case
    // At design time the skin still takes the image width, but the form keeps its 500 size and no
    // region data is built.
    EXPECT_EQ(skin->Width(), 60);
    EXPECT_EQ(form.ClientWidth(), 500);
    EXPECT_EQ(form.WindowRegion(), nullptr);
    EXPECT_EQ(skin->RegionData().Size(), 0);
}

TEST_F(SkinFixture, AnUpdateBracketRunsTheChainOnceAtTheEnd)
{
    auto* probe = new Probe(Form.get());
    probe->SetParent(Skin);
    // The counter is reset after SetParent and again after AddGraphic, since either may run the
    // chain.
    probe->Updates = 0;
    AddGraphic("shaped", *ShapedBitmap());
    probe->Updates = 0;
    Skin->BeginUpdate();
    Skin->SetMaskColor(clFuchsia);
    Skin->SetGraphicName("shaped");
    Skin->SetComposer(Composer);
    // Inside the bracket none of the three setters reaches the child.
    EXPECT_EQ(probe->Updates, 0);
    Skin->EndUpdate();
    EXPECT_EQ(probe->Updates, 1);
    Skin->SetGraphicName("shaped"); // unchanged: nothing runs
    EXPECT_EQ(probe->Updates, 1);
    // A name in another case counts as a change and runs the chain, yet it resolves to the same
    // graphic, so Width stays 60.
    Skin->SetGraphicName("SHAPED"); // other case: the chain runs, same graphic
    EXPECT_EQ(probe->Updates, 2);
    EXPECT_EQ(Skin->Width(), 60);
}

TEST_F(SkinFixture, LeftPressWithFormDragMovesTheForm)
{
    Form->SetBounds(100, 100, Form->Width(), Form->Height());
    int downs = 0;
    Skin->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    Input().PointerPress(*Form, 10, 10, mbRight);
    // The right button never starts a drag, though OnMouseDown still counts it.
    Input().PointerRelease(*Form, 10, 10, mbRight);
    EXPECT_FALSE(Input().Moving());
    Skin->SetFormDrag(false);
    Input().PointerPress(*Form, 10, 10);
    Input().PointerRelease(*Form, 10, 10);
    EXPECT_FALSE(Input().Moving());
    Skin->SetFormDrag(true);
    Input().AdvanceClock(1000);
    Input().PointerPress(*Form, 10, 10);
    EXPECT_TRUE(Input().Moving());
    Input().PointerRelease(*Form, 30, 25);
    // The press at (10,10) and the release at (30,25) move the form by 20,15: 100 to 120 and 100
    // to 115.
    EXPECT_EQ(Form->Left(), 120);
    EXPECT_EQ(Form->Top(), 115);
    // All three presses reach OnMouseDown, dragging or not.
    EXPECT_EQ(downs, 3);
}

TEST_F(SkinFixture, RemovingTheComposerLeavesThePlaceholder)
{
    delete Composer;
    Composer = nullptr;
    EXPECT_EQ(Skin->Composer(), nullptr);
    EXPECT_EQ(Skin->CurrentGraphic(), nullptr);
    // Without a composer the window paints clWindow where the image was.
    EXPECT_EQ(Shown(150, 100), ColorToRGB(clWindow));
}

TEST(KrSkinOwnershipTest, AComposerOfAnotherOwnerIsDroppedWhenItGoes)
{
    TForm form(nullptr);
    auto* skin = new TKrSkin(&form);
    skin->SetParent(&form);
    auto* elsewhere = new TComponent(nullptr);
    auto* composer = new TKrComposer(elsewhere);
    skin->SetComposer(composer);
    // Deleting the other owner also deletes the composer, and the skin clears its pointer.
    delete elsewhere;
    EXPECT_EQ(skin->Composer(), nullptr);
}

TEST(KrSkinParentTest, WrongParentsRaiseAndChangeNothing)
{
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* skin = new TKrSkin(&form);
    try {
        skin->SetParent(panel);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), SSkinNeedsForm);
    }
    // The refused SetParent leaves the skin without a parent.
    EXPECT_EQ(skin->Parent(), nullptr);
    auto* probe = new Probe(&form);
    try {
        probe->SetParent(panel);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), SControlNeedsSkin);
    }
    // A skinned control refuses the form as well; only a skin is accepted as its parent.
    EXPECT_THROW(probe->SetParent(&form), Exception);
    EXPECT_EQ(probe->Parent(), nullptr);
}

TEST_F(SkinFixture, ReadConfigOfASectionWithoutMaskColourClearsIt)
{
    Skin->SetMaskColor(clRed);
    TKrIni ini("");
    ini.SetText("[KrSkin1]\nHint=Drag me\nShowHint=1\n");
    Skin->ReadConfig(ini);
    // A section without a MaskColor key sets clNone rather than keeping clRed.
    EXPECT_EQ(Skin->MaskColor(), clNone);
    EXPECT_EQ(Skin->Hint(), "Drag me");
    EXPECT_TRUE(Skin->ShowHint());

    TKrIni out("");
    Skin->SetMaskColor(clFuchsia);
    Skin->WriteConfig(out);
    // The keys are written in the order Hint, ShowHint, MaskColor.
    EXPECT_EQ(out.Text(), "[KrSkin1]\nHint=Drag me\nShowHint=1\nMaskColor=255,0,255\n\n");
}

TEST(KrSkinFormFileTest, AFormFileLoadsRefreshesOnceAndShowsTheShapedSkin)
{
    test::RegisterSkinClasses();
    std::string text;
    {
        TForm form(nullptr);
        form.SetName("DemoForm");
        auto* composer = new TKrComposer(&form);
        composer->SetName("KrComposer1");
        TKrGraphic graphic;
        graphic.SetName("shaped");
        graphic.Bitmap()->Assign(ShapedBitmap().get());
        composer->Graphics()->Add(&graphic);
        auto* skin = new TKrSkin(&form);
        skin->SetName("KrSkin1");
        skin->SetParent(&form);
        skin->SetMaskColor(clFuchsia);
        skin->SetGraphicName("shaped");
        skin->SetComposer(composer);
        text = WriteComponentToText(&form);
    }
    EXPECT_NE(text.find("Graphics.Graphics = {"), std::string::npos);
    EXPECT_NE(text.find("Composer = KrComposer1"), std::string::npos);

    TForm form(nullptr);
    ReadComponentFromText(text, &form);
    auto* skin = dynamic_cast<TKrSkin*>(form.FindComponent("KrSkin1"));
    ASSERT_NE(skin, nullptr);
    // After loading, the skin has the image's 60 x 40 and the form has the cut region again.
    EXPECT_EQ(skin->BoundsRect(), Rect(0, 0, 60, 40));
    ASSERT_NE(form.WindowRegion(), nullptr);
    EXPECT_EQ(form.WindowRegion()->Rects(), std::vector<TRect> { Rect(0, 0, 40, 40) });
    form.Show();
    auto& headless = dynamic_cast<THeadlessBackend&>(Application().Backend());
    const TBitmap& shown = headless.WindowOf(form)->Presented();
    // (20,20) lies in the blue part, left of the stripe.
    EXPECT_EQ(PixelToColor(shown.ScanLine(20)[20]), static_cast<uint32_t>(clBlue));
    // Writing the loaded form must give the same text, byte for byte.
    EXPECT_EQ(WriteComponentToText(&form), text);
}

TEST_F(SkinFixture, RepaintControlReusesTheCapturedBackground)
{
    auto* probe = new Probe(Form.get());
    probe->SetParent(Skin);
    probe->SetBounds(10, 10, 20, 20);
    // Processing messages paints the form, which fills the probe's BackImage.
    Application().ProcessMessages();
    EXPECT_EQ(PixelToColor(probe->BackImage().ScanLine(5)[5]), static_cast<uint32_t>(SkinFixture::BackColour));
    int paintsBefore = Input().WindowOf(*Form)->PresentCount();
    probe->BeginUpdate();
    probe->RepaintControl();
    probe->RepaintControl();
    // Repaints inside the probe's own bracket present nothing; EndUpdate presents once.
    EXPECT_EQ(Input().WindowOf(*Form)->PresentCount(), paintsBefore);
    probe->EndUpdate();
    EXPECT_EQ(Input().WindowOf(*Form)->PresentCount(), paintsBefore + 1);
    EXPECT_EQ(Shown(15, 15), SkinFixture::BackColour);
}

TEST_F(SkinFixture, DesignFrameIsDrawnOnlyAtDesignTime)
{
    auto* probe = new Probe(Form.get());
    probe->SetParent(Skin);
    probe->SetBounds(10, 10, 20, 20);
    EXPECT_EQ(Shown(10, 10), SkinFixture::BackColour);
    probe->SetDesigning(true);
    probe->Invalidate();
    // At design time the frame is red until SetDesignColor changes it.
    EXPECT_EQ(Shown(10, 10), clRed);
    probe->SetDesignColor(clLime);
    EXPECT_EQ(Shown(10, 10), clLime);
}

TEST_F(SkinFixture, CursorTrackingShowsTheCursorOnlyWhereTheControlSays)
{
    auto* probe = new Probe(Form.get());
    probe->SetParent(Skin);
    probe->SetCursor(crHandPoint);
    probe->UpdateCursor(crDefault);
    EXPECT_EQ(probe->Cursor(), crHandPoint); // tracking off: nothing changes
    probe->SetCursorTracking(true);
    probe->UpdateCursor(crDefault);
    // With tracking on, UpdateCursor sets the new cursor and keeps the old one as
    // RememberedCursor.
    EXPECT_EQ(probe->Cursor(), crDefault);
    EXPECT_EQ(probe->RememberedCursor(), crHandPoint);
    probe->UpdateCursor(probe->RememberedCursor());
    EXPECT_EQ(probe->Cursor(), crHandPoint);
    probe->Perform(CM_MOUSELEAVE);
    // Leaving the control restores crDefault but keeps the remembered cursor.
    EXPECT_EQ(probe->Cursor(), crDefault);
    EXPECT_EQ(probe->RememberedCursor(), crHandPoint);
}

TEST(KrSkinGraphicControlTest, GenericKeysAreWrittenOnlyWhenNeeded)
{
    Probe probe(nullptr);
    probe.SetName("Probe1");
    probe.SetBounds(5, 6, 20, 10);
    TKrIni ini("");
    probe.WriteConfig(ini);
    // Empty Hint and a false ShowHint are left out; only Rect is written.
    EXPECT_EQ(ini.Text(), "[Probe1]\nRect=5,6,20,10\n\n");
    ini.SetText("[Probe1]\nRect=1,2,3,4\nHint=h\nShowHint=1\n");
    probe.ReadConfig(ini);
    EXPECT_EQ(probe.BoundsRect(), Bounds(1, 2, 3, 4));
    EXPECT_EQ(probe.Hint(), "h");
    EXPECT_TRUE(probe.ShowHint());

    TBrush brush;
    TKrSkinGraphicControl::SetBrushStyle(brush, clNone);
    // clNone gives a solid brush and any real colour a clear one.
    EXPECT_EQ(brush.Style(), bsSolid);
    TKrSkinGraphicControl::SetBrushStyle(brush, clRed);
    EXPECT_EQ(brush.Style(), bsClear);
}

} // namespace
} // namespace tarvo
