/*
 * Tests the LED skin control, which shows one frame of a two-frame strip graphic and uses Active
 * to pick the frame. The frame width is taken from the strip and overrides any width the control
 * is given. The tests also check that the LED repaints only when Active really changes and that a
 * left press starts a form drag after OnMouseDown runs. Its properties must survive a form-file
 * round trip, and only ClipRect and MaskColor count as skin config keys. Each fixture test starts
 * with the LED placed on the fixture's skin, its graphic already set.
 */
#include "controls/KrLed.h"
#include "controls/KrRegisterClasses.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::SkinFixture;
using test::StripBitmap;

// Frame order in the strip: the first frame shows while Active is false, the second while it is
// true.
constexpr TColor Off = clLime;
constexpr TColor On = clRed;

// An LED at (30, 30) of the skin whose images are 20 x 20: lime (off) and
// red (on), each with a 3 x 3 magenta corner.
class LedTest : public SkinFixture {
public:
    LedTest()
    {
        RegisterKrClasses();
        // Two 20 x 20 frames side by side make a 40 x 20 strip, which becomes the LED's whole clip
        // rect.
        AddGraphic("led", *StripBitmap(20, 20, { Off, On }, clFuchsia));
        Led = new TKrLed(Form.get());
        Led->SetName("KrLed1");
        Led->SetParent(Skin);
        // The 25 x 25 size is replaced by the frame size once the graphic is set, as the first
        // test shows.
        Led->SetBounds(30, 30, 25, 25);
        Led->SetGraphicName("led");
        Led->SetMaskColor(clFuchsia);
    }

    // Counts the form window's presents, so a test can tell whether a property change caused a
    // repaint.
    int Presents() { return Input().WindowOf(*Form)->PresentCount(); }

    TKrLed* Led { nullptr };
};

TEST_F(LedTest, TheLedIsOneImageLargeAndShowsTheImageActiveChooses)
{
    // The clip rect spans both frames (2 x 20 = 40), while the control itself is one frame, 20
    // wide.
    EXPECT_EQ(Led->ClipRect()->BoundsRect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(Led->BoundsRect(), Bounds(30, 30, 20, 20));
    Led->SetBounds(35, 36, 100, 100); // the position is taken, the size is not
    EXPECT_EQ(Led->BoundsRect(), Bounds(35, 36, 20, 20));
    EXPECT_EQ(Shown(45, 46), Off);
    EXPECT_EQ(Shown(35, 36), BackColour); // the magenta corner
    Led->SetActive(true);
    EXPECT_EQ(Shown(45, 46), On);
    Led->SetEnabled(false); // looks the same
    EXPECT_EQ(Shown(45, 46), On);
    // With clNone no colour is masked, so the magenta corner is drawn as it is.
    Led->SetMaskColor(clNone);
    EXPECT_EQ(Shown(35, 36), clFuchsia);
    // A 41-pixel strip still has 20-pixel images; the last column is never shown.
    Led->ClipRect()->SetWidth(41);
    // A 41 gives 20 just as 40 did, so the frame width is rounded down and the odd column is left
    // out.
    EXPECT_EQ(Led->Width(), 20);
    // The LED now covers x 35..54, so 54 is its last column and 55 is already the skin.
    EXPECT_EQ(Shown(54, 46), On);
    EXPECT_EQ(Shown(55, 46), BackColour);
}

TEST_F(LedTest, ChangingActiveRepaintsOnceAndSettingItAgainNotAtAll)
{
    // Lets the paints left from setup finish, so the count starts from a settled window.
    Application().ProcessMessages();
    int before = Presents();
    // Active is already false after construction, so this setter must not present anything.
    Led->SetActive(false);
    EXPECT_EQ(Presents(), before);
    Led->SetActive(true);
    EXPECT_EQ(Presents(), before + 1);
}

TEST_F(LedTest, WithoutAGraphicTheLedKeepsTheSizeItIsGiven)
{
    Led->SetGraphicName("unknown");
    Led->SetBounds(30, 30, 50, 40);
    EXPECT_EQ(Led->BoundsRect(), Bounds(30, 30, 50, 40));
    EXPECT_EQ(Shown(50, 50), BackColour);
}

TEST_F(LedTest, ALeftPressWithFormDragMovesTheFormAfterOnMouseDown)
{
    // Puts the form at a known place, so the drag's movement can be read straight off Left and
    // Top.
    Form->SetBounds(100, 100, Form->Width(), Form->Height());
    std::vector<std::string> events;
    Led->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
        // "left while moving" would mean the form drag had begun before OnMouseDown ran; the
        // expected list never has it.
        events.push_back(button == mbLeft ? Input().Moving() ? "left while moving" : "left" : "other");
    };
    Led->OnClick = [&](TObject*) { events.push_back("click"); };

    // A right press gives "other" and does not start a form drag.
    Input().PointerPress(*Form, 40, 40, mbRight);
    Input().PointerRelease(*Form, 40, 40, mbRight);
    EXPECT_FALSE(Input().Moving());

    Input().AdvanceClock(1000);
    Input().PointerPress(*Form, 40, 40);
    EXPECT_TRUE(Input().Moving());
    // The pointer moves by (10, 5) between press and release, so the form goes from (100, 100) to
    // (110, 105).
    Input().PointerRelease(*Form, 50, 45);
    EXPECT_EQ(Form->Left(), 110);
    EXPECT_EQ(Form->Top(), 105);

    Led->SetFormDrag(false);
    Input().AdvanceClock(1000);
    Input().Click(*Form, 40, 40);
    EXPECT_FALSE(Input().Moving());
    // The dragging press logged "left" but no click; only the click made with FormDrag off gives
    // "click".
    EXPECT_EQ(events, (std::vector<std::string> { "other", "left", "left", "click" }));
}

TEST(KrLedFormFileTest, PropertiesSurviveAFormFile)
{
    RegisterKrClasses();
    TForm form(nullptr);
    form.SetName("LedForm");
    auto* skin = new TKrSkin(&form);
    skin->SetName("KrSkin1");
    skin->SetParent(&form);
    auto* led = new TKrLed(&form);
    led->SetName("KrLed1");
    led->SetParent(skin);
    led->SetGraphicName("led");
    // A non-zero left edge checks that the clip rect's origin is stored as well as its size.
    led->ClipRect()->SetBounds(4, 0, 40, 20);
    led->SetMaskColor(clFuchsia);
    led->SetActive(true);
    led->SetFormDrag(false);
    skin->UpdateGraphicControls(); // the form takes the skin's size, as it will when read

    // Writes the form to a form file and reads it back as a new form, whose components are then
    // looked up by name.
    auto copy = test::ReloadForm(form);
    auto* read = dynamic_cast<TKrLed*>(copy->FindComponent("KrLed1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GraphicName(), "led");
    EXPECT_EQ(read->ClipRect()->BoundsRect(), Bounds(4, 0, 40, 20));
    EXPECT_EQ(read->MaskColor(), clFuchsia);
    EXPECT_TRUE(read->Active());
    EXPECT_FALSE(read->FormDrag());
}

TEST(KrLedConfigTest, SkinKeysAreClipRectAndMaskColor)
{
    TKrLed led(nullptr);
    led.SetName("KrLed1");
    led.ClipRect()->SetBounds(0, 20, 40, 20);
    led.SetMaskColor(clFuchsia);
    led.SetActive(true); // not part of the skin
    TKrIni ini("");
    led.WriteConfig(ini);
    // Rect is still the constructor's 25 x 25, since no graphic was found. MaskColor is written as
    // red, green, blue, and Active does not appear.
    EXPECT_EQ(ini.Text(), "[KrLed1]\nRect=0,0,25,25\nClipRect=0,20,40,20\nMaskColor=255,0,255\n\n");

    ini.SetText("[KrLed1]\nRect=1,2,25,25\n");
    led.ReadConfig(ini);
    // Keys missing from the section go back to their defaults: ClipRect becomes empty and
    // MaskColor becomes clNone, while Rect is read as given.
    EXPECT_EQ(led.ClipRect()->BoundsRect(), EmptyRect());
    EXPECT_EQ(led.MaskColor(), clNone);
    EXPECT_EQ(led.BoundsRect(), Bounds(1, 2, 25, 25));
}

} // namespace
} // namespace tarvo
