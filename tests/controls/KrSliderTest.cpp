/*
 * Tests the slider control. Position in MinValue..MaxValue maps to a thumb offset along a track as
 * long as the control minus the thumb (ViewWidth). The thumb frame drawn depends on Enabled. The
 * tests check that left presses and drags move the thumb, that Position stays in range with
 * OnChange fired on each change, and that the values survive a form file and a skin config. The
 * fixture builds the slider at its default 150 x 20 size on the skin and records every Position
 * seen by OnChange. Its press, move and release helpers work at slider-relative x on the middle
 * row.
 */
#include "controls/KrSlider.h"
#include "controls/KrRegisterClasses.h"
#include "host/core/Exceptions.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::SkinFixture;
using test::StripBitmap;

// The thumb strip's frame order: the first frame for an enabled slider, the second for a disabled
// one.
constexpr TColor EnabledThumb = clLime;
constexpr TColor DisabledThumb = clBlue;

// A 150 x 20 slider at (20, 100) of the skin whose thumb images are 10 x 20:
// lime (enabled) and blue (disabled), each with a 3 x 3 magenta corner.
class SliderTest : public SkinFixture {
public:
    static constexpr int X = 20;
    static constexpr int Y = 100;

    SliderTest()
    {
        RegisterKrClasses();
        Skin->SetFormDrag(false);
        AddGraphic("thumb", *StripBitmap(10, 20, { EnabledThumb, DisabledThumb }, clFuchsia));
        Slider = new TKrSlider(Form.get());
        Slider->SetName("KrSlider1");
        Slider->SetParent(Skin);
        Slider->SetLeft(X);
        Slider->SetTop(Y);
        Slider->SetGraphicName("thumb");
        Slider->SetMaskColor(clFuchsia);
        Slider->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, Slider);
            Changes.push_back(Slider->Position());
        };
    }

    // y is Y + 10, halfway down the 20-pixel slider, so every pointer event lands on the track
    // row.
    void Press(int x, TMouseButton button = mbLeft) { Input().PointerPress(*Form, X + x, Y + 10, button); }
    void Move(int x) { Input().PointerMove(*Form, X + x, Y + 10); }
    void Release(int x, TMouseButton button = mbLeft) { Input().PointerRelease(*Form, X + x, Y + 10, button); }
    // The colour shown at x of the slider, halfway down.
    TColor At(int x) { return Shown(X + x, Y + 10); }

    TKrSlider* Slider { nullptr };
    std::vector<int> Changes;
};

TEST(KrSliderGeometryTest, ValuesMapToThumbOffsetsAndBack)
{
    struct Case {
        const char* name;
        TKrSliderDirection direction;
        // clipWidth holds both thumb frames side by side, so a 20-wide clip rect gives a 10-wide
        // thumb.
        int clipWidth, clipHeight, maxValue, value, offset;
    };
    // A 150 x 150 slider, so both directions have 140 pixels of track with
    // a 10-pixel thumb.
    const Case cases[] = {
        { "middle", sdHorz, 20, 10, 100, 50, 70 },
        { "68 of 100", sdHorz, 20, 10, 100, 68, 95 },
        { "steps of 35 pixels", sdHorz, 20, 10, 4, 3, 105 },
        { "17.5 rounds up to even", sdHorz, 20, 10, 8, 1, 18 },
        { "52.5 rounds down to even", sdHorz, 20, 10, 8, 3, 52 },
        { "vertical minimum at the bottom", sdVert, 20, 10, 100, 0, 140 },
        { "vertical maximum at the top", sdVert, 20, 10, 100, 100, 0 },
        { "vertical middle", sdVert, 20, 10, 100, 25, 105 },
    };
    TKrSlider slider(nullptr);
    slider.SetBounds(0, 0, 150, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider.SetDirection(c.direction);
        slider.ClipRect()->SetBounds(0, 0, c.clipWidth, c.clipHeight);
        slider.SetMaxValue(c.maxValue);
        EXPECT_EQ(slider.ViewWidth(), 140);
        EXPECT_EQ(slider.GetOffsetByValue(c.value), c.offset);
        // The reverse mapping must return the same value, e.g. 95 x 100 / 140 = 67.86 rounds back
        // to 68.
        EXPECT_EQ(slider.GetValueByOffset(c.offset), c.value);
    }
    // Offsets beyond the track give the bounds.
    slider.SetDirection(sdHorz);
    slider.SetMaxValue(100);
    // Offsets before or after the track give MinValue or MaxValue.
    EXPECT_EQ(slider.GetValueByOffset(-30), 0);
    EXPECT_EQ(slider.GetValueByOffset(500), 100);
}

TEST_F(SliderTest, TheThumbIsDrawnAtPositionWithTheMaskColourTransparent)
{
    // Two 10 x 20 frames make the 20 x 20 default clip rect.
    EXPECT_EQ(Slider->ClipRect()->BoundsRect(), Rect(0, 0, 20, 20));
    Slider->SetPosition(50);
    // Position 50 of 100 on the 140-pixel track puts the thumb at offset 70, covering x 70..79.
    EXPECT_EQ(Slider->ThumbRect(), Bounds(70, 0, 10, 20));
    EXPECT_EQ(At(69), BackColour); // the track is the skin
    EXPECT_EQ(At(75), EnabledThumb);
    // Row 0 at x 70 is in the thumb's magenta corner, so the skin shows there.
    EXPECT_EQ(Shown(X + 70, Y), BackColour); // the magenta corner
    EXPECT_EQ(At(80), BackColour);
    Slider->SetEnabled(false);
    EXPECT_EQ(At(75), DisabledThumb);
    Slider->SetMaskColor(clNone);
    EXPECT_EQ(Shown(X + 70, Y), clFuchsia);
}

TEST_F(SliderTest, APressOnTheTrackCentresTheThumbUnderThePointer)
{
    Slider->SetPosition(50);
    Changes.clear();
    // Offset 95 asks for 67.86, which rounds to 68; 68 puts the thumb at 95.
    Press(100);
    Release(100);
    EXPECT_EQ(Slider->Position(), 68);
    EXPECT_EQ(Changes, std::vector<int> { 68 });
    EXPECT_FALSE(Slider->Dragging());
    EXPECT_EQ(At(94), BackColour);
    EXPECT_EQ(At(100), EnabledThumb);
}

TEST_F(SliderTest, DraggingTheThumbFollowsThePointerAndStopsAtTheBounds)
{
    Slider->SetPosition(50); // thumb at 70..80
    Changes.clear();
    // A press at 72 lands inside the thumb at 70..79, which starts a drag 2 pixels into it without
    // changing Position.
    Press(72);
    EXPECT_TRUE(Slider->Dragging());
    EXPECT_TRUE(Changes.empty());
    // 86 minus the 2-pixel grab gives 84, and 84 x 100 / 140 = 60.
    Move(86); // thumb start 84 -> 60
    EXPECT_EQ(Slider->Position(), 60);
    Move(370); // far beyond the right end
    EXPECT_EQ(Slider->Position(), 100);
    // At 100 the thumb is at offset 140, covering x 140..149.
    EXPECT_EQ(At(145), EnabledThumb);
    Move(-20); // beyond the left end, outside the slider
    EXPECT_EQ(Slider->Position(), 0);
    Release(-20);
    EXPECT_FALSE(Slider->Dragging());
    EXPECT_EQ(Changes, (std::vector<int> { 60, 100, 0 }));
    Move(100); // no longer dragging
    EXPECT_EQ(Slider->Position(), 0);
}

TEST_F(SliderTest, OnlyALeftPressOnAnEnabledSliderMovesTheThumb)
{
    Slider->SetPosition(50);
    Changes.clear();
    int downs = 0;
    Slider->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    // A right press reaches OnMouseDown but does not move the thumb; the press on the disabled
    // slider never reaches OnMouseDown.
    Press(10, mbRight);
    Release(10, mbRight);
    EXPECT_EQ(Slider->Position(), 50);
    Slider->SetEnabled(false);
    Press(10); // goes to the skin underneath
    Release(10);
    EXPECT_EQ(Slider->Position(), 50);
    EXPECT_TRUE(Changes.empty());
    EXPECT_EQ(downs, 1);
}

TEST_F(SliderTest, AThumbAsLongAsTheControlIgnoresPressesAndDrags)
{
    Slider->SetPosition(40);
    Changes.clear();
    // 300 / 2 gives a 150-wide thumb, the whole control, so the track is 0. GetValueByOffset then
    // gives back the current Position.
    Slider->ClipRect()->SetWidth(300); // thumb 150 wide: no track left
    EXPECT_EQ(Slider->ViewWidth(), 0);
    EXPECT_EQ(Slider->GetValueByOffset(10), 40);
    Press(5);
    Move(100);
    Release(100);
    Press(140);
    Release(140);
    EXPECT_EQ(Slider->Position(), 40);
    EXPECT_TRUE(Changes.empty());
    // A thumb longer than the control moves by the same formulas.
    Slider->ClipRect()->SetWidth(320); // ViewWidth -10
    Slider->SetPosition(100);
    EXPECT_EQ(Slider->GetOffsetByValue(100), -10);
}

TEST_F(SliderTest, RangeAndPositionKeepTheirInvariant)
{
    Slider->SetPosition(30);
    Changes.clear();
    Slider->SetMaxValue(0);   // not above MinValue: ignored
    Slider->SetMinValue(100); // not below MaxValue: ignored
    EXPECT_EQ(Slider->MinValue(), 0);
    EXPECT_EQ(Slider->MaxValue(), 100);
    Slider->SetPosition(30); // unchanged: no event
    EXPECT_TRUE(Changes.empty());
    // Position 30 is now below MinValue 40, so it is raised to 40 and OnChange fires.
    Slider->SetMinValue(40); // above Position: Position follows
    EXPECT_EQ(Changes, std::vector<int> { 40 });
    Slider->SetPosition(60);
    Slider->SetMaxValue(50); // below Position: Position follows
    EXPECT_EQ(Changes, (std::vector<int> { 40, 60, 50 }));
    // -1000 is below MinValue 40 and is clamped to 40.
    Slider->SetPosition(-1000); // clamped
    EXPECT_EQ(Changes, (std::vector<int> { 40, 60, 50, 40 }));
}

TEST(KrSliderFormFileTest, PropertiesSurviveAFormFileAlsoForARangeBelowZero)
{
    RegisterKrClasses();
    TForm form(nullptr);
    form.SetName("SliderForm");
    auto* skin = new TKrSkin(&form);
    skin->SetName("KrSkin1");
    skin->SetParent(&form);
    auto* slider = new TKrSlider(&form);
    slider->SetName("KrSlider1");
    slider->SetParent(skin);
    slider->SetBounds(5, 6, 150, 20);
    slider->SetGraphicName("thumb");
    slider->ClipRect()->SetBounds(3, 4, 20, 12);
    slider->SetMinValue(-50);
    slider->SetMaxValue(-10);
    slider->SetPosition(-20);
    slider->SetDirection(sdVert);
    slider->SetMaskColor(clFuchsia);
    slider->SetEnabled(false);
    skin->UpdateGraphicControls(); // the form takes the skin's size, as it will when read
    std::string text = WriteComponentToText(&form);
    // The graphic's name is stored as a quoted string property.
    EXPECT_NE(text.find("GraphicName = 'thumb'"), std::string::npos);

    auto copy = test::ReloadForm(form);
    auto* read = dynamic_cast<TKrSlider*>(copy->FindComponent("KrSlider1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ClipRect()->BoundsRect(), Bounds(3, 4, 20, 12));
    EXPECT_EQ(read->MinValue(), -50);
    EXPECT_EQ(read->MaxValue(), -10);
    EXPECT_EQ(read->Position(), -20);
    EXPECT_EQ(read->Direction(), sdVert);
    EXPECT_EQ(read->MaskColor(), clFuchsia);
    EXPECT_FALSE(read->Enabled());
}

TEST(KrSliderFormFileTest, AStoredBoundPairThatIsNoRangeIsTakenAsTheSettersWould)
{
    RegisterKrClasses();
    TForm form(nullptr);
    // MaxValue -10 is not above the default MinValue 0 and is ignored. MinValue 20 is below the
    // default MaxValue 100 and is kept. Position 500 is then clamped to 100.
    ReadComponentFromText("object F: TForm\n"
                          "  object KrSkin1: TKrSkin\n"
                          "    object KrSlider1: TKrSlider\n"
                          "      MaxValue = -10\n"
                          "      MinValue = 20\n"
                          "      Position = 500\n"
                          "    end\n"
                          "  end\n"
                          "end\n",
        &form);
    auto* slider = dynamic_cast<TKrSlider*>(form.FindComponent("KrSlider1"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->MinValue(), 20);
    EXPECT_EQ(slider->MaxValue(), 100);
    EXPECT_EQ(slider->Position(), 100);
}

TEST(KrSliderConfigTest, SkinKeysAreClipRectMaskColorAndDirection)
{
    TKrSlider slider(nullptr);
    slider.SetName("KrSlider1");
    slider.SetBounds(5, 6, 150, 20);
    slider.ClipRect()->SetBounds(1, 2, 20, 10);
    slider.SetDirection(sdVert);
    slider.SetPosition(70); // not part of the skin
    TKrIni ini("");
    slider.WriteConfig(ini);
    // clNone is written as an empty MaskColor, and Direction as its ordinal, 1 for vertical.
    // Position is not a skin key.
    EXPECT_EQ(ini.Text(), "[KrSlider1]\nRect=5,6,150,20\nClipRect=1,2,20,10\nMaskColor=\nDirection=1\n\n");

    ini.SetText("[KrSlider1]\nMaskColor=255,0,255\n");
    slider.ReadConfig(ini);
    // Missing keys reset ClipRect to empty and Direction to horizontal, while the missing Rect
    // leaves the bounds as they were.
    EXPECT_EQ(slider.ClipRect()->BoundsRect(), EmptyRect());
    EXPECT_EQ(slider.MaskColor(), clFuchsia);
    EXPECT_EQ(slider.Direction(), sdHorz);
    EXPECT_EQ(slider.BoundsRect(), Bounds(5, 6, 150, 20));

    ini.SetText("[KrSlider1]\nDirection=7\n");
    // An out-of-range Direction ordinal throws and leaves the current Direction unchanged.
    EXPECT_THROW(slider.ReadConfig(ini), ERangeError);
    EXPECT_EQ(slider.Direction(), sdHorz);
}

} // namespace
} // namespace tarvo
