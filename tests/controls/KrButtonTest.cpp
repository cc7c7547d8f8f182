/*
 * Tests TKrButton, a skinned button that shows one of five equal-width images cut from the clip
 * rectangle of a named skin graphic, picked by its state, with mask-coloured pixels letting the
 * skin show through. The fixture builds a strip of five solid 20 x 10 images whose 3 x 3 corners
 * are mask coloured, so the colour at (10, 5) tells which state is shown and (1, 1) must show the
 * skin. Tests drive the button through the fixture's pointer helpers and read what the form shows,
 * covering sizing, state images, pointer handling, repaints, pixel-exact painting, cursor
 * tracking, ini keys and form files.
 */
#include "controls/KrButtons.h"
#include "controls/KrRegisterClasses.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// The index of each colour in Images is the index of its state's image in the strip.
constexpr TColor Mask = clFuchsia;
// Normal, pressed, disabled, disabled and down, hot.
const std::vector<TColor> Images { clRed, clLime, clBlue, clYellow, clAqua };

// A button on the skin at (50, 40) showing five 20 x 10 images whose
// top-left 3 x 3 corners are mask coloured.
class KrButtonTest : public test::SkinFixture {
public:
    KrButtonTest()
    {
        RegisterKrClasses();
        Skin->SetFormDrag(false);
        // The five images lie side by side, a 100 x 10 strip in all.
        AddGraphic("button", *test::StripBitmap(20, 10, Images, Mask));
        Button = NewButton("KrButton1");
    }

    TKrButton* NewButton(const std::string& name)
    {
        auto* button = new TKrButton(Form.get());
        button->SetName(name);
        button->SetParent(Skin);
        // The 10 x 10 asked for is replaced by one image's 20 x 10 once the graphic below is set.
        button->SetBounds(50, 40, 10, 10);
        button->SetMaskColor(Mask);
        button->SetGraphicName("button");
        // Clicks and Downs count OnClick and OnMouseDown calls, so tests can tell a press that
        // reached the button from one that made a click.
        button->OnClick = [this](TObject*) { ++Clicks; };
        button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++Downs; };
        Application().ProcessMessages(); // painted, as before any real input
        return button;
    }

    // The colour of the image shown, away from its mask corner.
    TColor Image() { return ShownIn(*Button, 10, 5); }
    // The form's present count tells whether a setter repainted at once, without any message
    // processing.
    int PresentCount() { return Input().WindowOf(*Form)->PresentCount(); }

    TKrButton* Button { nullptr };
    int Clicks { 0 };
    int Downs { 0 };
};

TEST_F(KrButtonTest, TakesTheSizeOfOneImageOfItsClipRectangle)
{
    // The clip starts as the whole strip, and the width is one fifth of it: 100 / 5 = 20.
    EXPECT_EQ(Button->ClipRect()->BoundsRect(), Rect(0, 0, 100, 10));
    EXPECT_EQ(Button->BoundsRect(), Bounds(50, 40, 20, 10));
    Button->SetBounds(30, 20, 7, 7);
    // Only the position asked for is taken; the size stays one image.
    EXPECT_EQ(Button->BoundsRect(), Bounds(30, 20, 20, 10));

    // Leftover columns are dropped: 252 / 5 = 50.
    Button->ClipRect()->SetBounds(0, 0, 252, 30);
    // The height follows the clip's 30.
    EXPECT_EQ(Button->BoundsRect(), Bounds(30, 20, 50, 30));

    // Image i starts at ClipRect.Left + i * Width: 20 + 0 * 16 is in the
    // pressed image of the strip, 20 + 4 * 16 in the hot one.
    Button->ClipRect()->SetBounds(20, 0, 80, 10);
    // The clip is 80 wide, so each image is 80 / 5 = 16.
    EXPECT_EQ(Button->Width(), 16);
    EXPECT_EQ(ShownIn(*Button, 8, 5), clLime);
    MoveTo(*Button, 8, 5);
    EXPECT_EQ(ShownIn(*Button, 8, 5), clAqua);

    // A new GraphicName resets the clip to the whole bitmap.
    AddGraphic("wide", *test::SolidBitmap(250, 30, clGreen));
    Button->SetGraphicName("wide");
    EXPECT_EQ(Button->ClipRect()->BoundsRect(), Rect(0, 0, 250, 30));
    // 250 / 5 = 50.
    EXPECT_EQ(Button->Width(), 50);

    // Without a graphic the size asked for stands and the skin shows.
    Button->SetGraphicName("missing");
    Button->SetBounds(30, 20, 33, 44);
    EXPECT_EQ(Button->BoundsRect(), Bounds(30, 20, 33, 44));
    EXPECT_EQ(ShownIn(*Button, 10, 5), BackColour);
    // An unowned button with no graphic has the default bounds 100 x 25 at the origin.
    EXPECT_EQ(TKrButton(nullptr).BoundsRect(), Bounds(0, 0, 100, 25));
}

TEST_F(KrButtonTest, ShowsTheImageOfItsStateWithTheMaskColourTransparent)
{
    struct Case {
        const char* Name;
        TKrButtonStyle Style;
        bool Down;
        bool Enabled;
        bool Hover;
        bool Press;
        TColor Expected;
    } cases[] = {
        { "normal", bsButton, false, true, false, false, clRed },
        { "hot", bsButton, false, true, true, false, clAqua },
        { "pressed", bsButton, false, true, true, true, clLime },
        { "down push button", bsButton, true, true, false, false, clRed },
        { "down switch", bsSwitch, true, true, false, false, clLime },
        { "down switch under the pointer", bsSwitch, true, true, true, false, clLime },
        { "disabled", bsButton, false, false, false, false, clBlue },
        { "disabled and down", bsButton, true, false, false, false, clYellow },
        { "disabled switch down", bsSwitch, true, false, false, false, clYellow },
    };
    // From the cases: a down bsButton still shows its normal image, a down bsSwitch shows the
    // pressed one even under the pointer, and a disabled button of either style shows image 2, or
    // image 3 when down. Each case uses a fresh button at x 200, clear of the fixture's button at
    // 50 to 70.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKrButton* button = NewButton("Case");
        button->SetLeft(200);
        button->SetStyle(c.Style);
        button->SetDown(c.Down);
        button->SetEnabled(c.Enabled);
        if (c.Hover)
            MoveTo(*button, 10, 5);
        if (c.Press)
            Press(*button, 10, 5);
        EXPECT_EQ(ShownIn(*button, 10, 5), c.Expected);
        // The mask corner shows the skin in every state.
        EXPECT_EQ(ShownIn(*button, 1, 1), BackColour);
        if (c.Press)
            Release(*button, 10, 5);
        // Moving onto the skin ends any hover before the button is deleted, so no hot state
        // carries into the next case.
        MoveTo(*Skin, 0, 0);
        delete button;
    }

    // Without a mask colour the corner is drawn too.
    Button->SetMaskColor(clNone);
    // With no mask colour, the fuchsia corner is drawn like any other pixel.
    EXPECT_EQ(ShownIn(*Button, 1, 1), Mask);
}

TEST_F(KrButtonTest, PointerInputFollowsTheHoverAndPressStates)
{
    enum Kind {
        Move,
        Press,
        Release,
        Out, // to the skin left of the button
        Shows,
    };
    struct Step {
        Kind What;
        int X { 10 };
        int Y { 5 };
        TMouseButton Button { mbLeft };
        TColor Image { clNone };
    };
    // By default a step points at (10, 5), an opaque pixel, with the left button.
    const Step move { Move }, press { Press }, release { Release }, out { Out };
    // (1, 1) lies in an image's mask corner.
    const Step moveMask { Move, 1, 1 }, pressMask { Press, 1, 1 }, releaseMask { Release, 1, 1 };
    const Step pressRight { Press, 10, 5, mbRight }, releaseRight { Release, 10, 5, mbRight };
    // A Shows step always checks (10, 5); its own coordinates go unused.
    auto shows = [](TColor image) { return Step { Shows, 0, 0, mbLeft, image }; };
    struct Case {
        const char* Name;
        TKrButtonStyle Style;
        std::vector<Step> Steps;
        int Clicks;
        bool Down;
    } cases[] = {
        { "click", bsButton, { move, press, shows(clLime), release, shows(clAqua) }, 1, true },
        { "switch click", bsSwitch, { move, press, release, out, shows(clLime) }, 1, true },
        { "release over a mask pixel", bsButton, { move, press, moveMask, releaseMask }, 1, true },
        { "leave and come back", bsButton, { move, press, out, shows(clLime), move, release, shows(clRed) }, 0, true },
        { "switch left and came back", bsSwitch, { move, press, out, move, release, shows(clRed) }, 0, false },
        { "press on a mask pixel", bsButton, { moveMask, pressMask, shows(clRed), releaseMask }, 0, false },
        { "right button", bsSwitch, { move, pressRight, shows(clAqua), releaseRight }, 0, false },
        { "right release ends a left press", bsButton, { move, press, pressRight, releaseRight, release }, 1, true },
        { "press where no move was reported", bsSwitch, { press, shows(clLime), release, shows(clRed) }, 0, false },
    };
    // From the cases: a left press over an opaque pixel after a reported move, then a release,
    // clicks once, even when the release lands on a mask pixel; leaving during a press keeps the
    // pressed image but no click follows, even after coming back; a press on a mask pixel, a
    // right-button press, or a press with no move reported first gives no click.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKrButton* button = NewButton("Case");
        button->SetStyle(c.Style);
        Clicks = 0;
        Downs = 0;
        int presses = 0;
        for (const Step& s : c.Steps) {
            switch (s.What) {
            case Move:
                MoveTo(*button, s.X, s.Y);
                break;
            case Press:
                ++presses;
                // this-> is needed because the local enumerators Press and Release hide the
                // fixture's methods of those names.
                this->Press(*button, s.X, s.Y, s.Button);
                break;
            case Release:
                this->Release(*button, s.X, s.Y, s.Button);
                break;
            case Out:
                MoveTo(*button, -20, 5);
                break;
            case Shows:
                EXPECT_EQ(ShownIn(*button, 10, 5), s.Image);
                break;
            }
        }
        EXPECT_EQ(Clicks, c.Clicks);
        // Every press reaches OnMouseDown, on a mask pixel or with the right button too.
        EXPECT_EQ(Downs, presses);
        EXPECT_EQ(button->Down(), c.Down);
        MoveTo(*Skin, 0, 0);
        delete button;
    }
}

TEST_F(KrButtonTest, SettersRepaintAtOnceOnlyWhenTheLookChanges)
{
    // Pending paints are flushed first, so the count starts from a settled window.
    Application().ProcessMessages();
    int before = PresentCount();
    Button->SetGraphicName("button");
    Button->SetMaskColor(Mask);
    Button->SetDown(false);
    Button->SetDesignColor(clRed);
    Button->SetStyle(bsSwitch); // a behaviour flag: stored only
    // Each setter above either stores the value already held or changes something not drawn here,
    // so nothing was presented.
    EXPECT_EQ(PresentCount(), before);
    Button->SetDown(true);
    // A change of look presents once straight away, with no messages processed.
    EXPECT_EQ(PresentCount(), before + 1);
    // The button is now a down bsSwitch, so it shows the pressed image.
    EXPECT_EQ(Image(), clLime);
    Button->SetEnabled(false);
    EXPECT_EQ(Image(), clYellow);
    Button->SetEnabled(true);
    EXPECT_EQ(Image(), clLime);
}

// The picture against one worked out pixel by pixel: a skin of random
// pixels, state images of random pixels a third of which are the mask
// colour, and the button where the form's edges cut it. The form shows,
// the paint buffer holds and the hit test sees each state image with the
// skin through its mask pixels, after a full paint and after repaints of
// the button alone.
TEST_F(KrButtonTest, PaintsItsStateImageOverTheSkinPixelForPixel)
{
    // The strip holds five 37 x 13 images, 185 x 13 in all.
    constexpr int W = 37, H = 13;
    // key is the mask colour as a pixel word, so it can be compared directly with bitmap words.
    const uint32_t key = ColorToPixel(static_cast<uint32_t>(Mask));
    // A fixed seed makes the noise, and so any failure, repeatable.
    std::mt19937 random(5);
    auto noise = [&](int w, int h, bool masked) {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b->ScanLine(y)[x] = masked && random() % 3 == 0 ? key : random() & 0xFFFFFF;
        return b;
    };
    std::unique_ptr<TBitmap> back = noise(400, 300, false), strip = noise(5 * W, H, true);
    AddGraphic("noise", *back);
    AddGraphic("noisy button", *strip);
    Skin->SetGraphicName("noise");
    Button->SetGraphicName("noisy button");
    Button->SetStyle(bsSwitch);
    struct Place {
        const char* Name;
        int Left;
        int Top;
    } places[] = { { "inside", 50, 40 }, { "cut on the right", 380, 100 }, { "cut at the bottom", 100, 292 },
        { "cut at the corner", 390, 295 } };
    // At design time the dotted design frame lies over the picture.
    for (bool designing : { false, true }) {
        Form->SetDesigning(designing);
        for (const Place& place : places) {
            // A 0 x 0 size is replaced by one image's 37 x 13.
            Button->SetBounds(place.Left, place.Top, 0, 0);
            Application().ProcessMessages();
            // Normal (a full paint), down (repainted alone), disabled and down.
            for (int image : { 0, 1, 3 }) {
                SCOPED_TRACE(std::string(designing ? "designing, " : "") + place.Name + ", image " + std::to_string(image));
                Button->SetDown(image != 0);
                Button->SetEnabled(image != 3);
                Application().ProcessMessages();
                TBitmap expected;
                expected.SetSize(W, H);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        uint32_t s = strip->ScanLine(y)[image * W + x];
                        // The clamp only keeps reads inside the 400 x 300 skin; pixels past the
                        // form's edge are never compared with what is shown.
                        int fx = std::min(place.Left + x, 399), fy = std::min(place.Top + y, 299);
                        expected.ScanLine(y)[x] = s != key ? s : back->ScanLine(fy)[fx];
                    }
                if (designing) {
                    expected.Canvas()->Pen()->SetStyle(psDot);
                    expected.Canvas()->Pen()->SetColor(Button->DesignColor());
                    expected.Canvas()->Brush()->SetStyle(bsClear);
                    // The expected picture gets the same dotted frame in the button's design
                    // colour, drawn round its edge.
                    expected.Canvas()->Rectangle(0, 0, W, H);
                }
                const TBitmap& shown = Input().WindowOf(*Form)->Presented();
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        int fx = place.Left + x, fy = place.Top + y;
                        if (fx < 400 && fy < 300) {
                            ASSERT_EQ(shown.ScanLine(fy)[fx], expected.ScanLine(y)[x]) << x << ", " << y;
                            ASSERT_EQ(Button->PaintBuffer().ScanLine(y)[x], expected.ScanLine(y)[x]) << x << ", " << y;
                        }
                        if (!designing) {
                            // The hit test is true exactly where the state image is not the key,
                            // also past the form's edge; it is left unchecked at design time.
                            ASSERT_EQ(Button->CheckClick(x, y), strip->ScanLine(y)[image * W + x] != key)
                                << x << ", " << y;
                        }
                    }
            }
            // Resetting here makes the next place start from a full paint of the normal image.
            Button->SetDown(false);
            Button->SetEnabled(true);
        }
    }
    Form->SetDesigning(false);
    // What is drawn on the paint buffer's canvas lands on the composed buffer.
    Button->RepaintControl();
    Button->GetBitmapCanvas()->SetPixel(0, 0, clBlack);
    // After RepaintControl, a pixel set on the paint buffer's canvas shows in PaintBuffer at once:
    // black is the word 0.
    EXPECT_EQ(Button->PaintBuffer().ScanLine(0)[0], 0u);
    EXPECT_EQ(Button->PaintBuffer().ScanLine(0)[1],
        strip->ScanLine(0)[1] != key ? strip->ScanLine(0)[1] : back->ScanLine(Button->Top())[Button->Left() + 1]);
}

TEST_F(KrButtonTest, WithCursorTrackingTheCursorShowsOnlyOverOpaquePixels)
{
    Button->SetCursor(crHandPoint);
    Button->SetCursorTracking(true);
    MoveTo(*Button, 10, 5);
    EXPECT_EQ(Button->Cursor(), crHandPoint);
    MoveTo(*Button, 1, 1);
    // Over a mask pixel the cursor falls back to the default.
    EXPECT_EQ(Button->Cursor(), crDefault);
    MoveTo(*Button, 10, 5);
    MoveTo(*Skin, 0, 0);
    EXPECT_EQ(Button->Cursor(), crDefault);
    // After the pointer leaves, the default cursor shows, while RememberedCursor still holds the
    // cursor that was set.
    EXPECT_EQ(Button->RememberedCursor(), crHandPoint);
}

TEST_F(KrButtonTest, SkinKeysAreTheClipRectangleAndTheMaskColour)
{
    TKrIni ini("");
    Button->WriteConfig(ini);
    // Rect and ClipRect are written as left, top, width, height, and the mask colour as decimal
    // red, green, blue.
    EXPECT_EQ(ini.Text(), "[KrButton1]\nRect=50,40,20,10\nClipRect=0,0,100,10\nMaskColor=255,0,255\n\n");

    ini.SetText("[KrButton1]\nClipRect=20,0,80,10\nMaskColor=255,0,0\nRect=5,6,1,1\n");
    Button->ReadConfig(ini);
    // 20,0,80,10 read as left, top, width, height gives the rectangle 20 to 100.
    EXPECT_EQ(Button->ClipRect()->BoundsRect(), Rect(20, 0, 100, 10));
    EXPECT_EQ(Button->MaskColor(), clRed);
    // Rect's 1 x 1 gives way to one image: 80 / 5 = 16 by 10.
    EXPECT_EQ(Button->BoundsRect(), Bounds(5, 6, 16, 10));

    // Missing keys clear the clip and the mask colour.
    ini.SetText("[KrButton1]\n");
    Button->ReadConfig(ini);
    EXPECT_EQ(Button->ClipRect()->BoundsRect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(Button->MaskColor(), clNone);
    // With the clip cleared to 0 x 0, one image is 0 / 5 = 0 wide and 0 high.
    EXPECT_EQ(Button->BoundsRect(), Bounds(5, 6, 0, 0));
}

TEST_F(KrButtonTest, AClipAtTheEndOfTheNumberRangeOverflowsNothing)
{
    // A form file may set each value of the clip on its own.
    Button->ClipRect()->SetBounds(2147483647, 2147483647, 600, 600);
    // The size still comes from the clip's size: 600 / 5 = 120 wide and 600 high.
    EXPECT_EQ(Button->BoundsRect(), Bounds(50, 40, 120, 600));
    MoveTo(*Button, 10, 5);
    Press(*Button, 10, 5);
    Release(*Button, 10, 5);
    // Hover, press and release at that clip origin still give one click.
    EXPECT_EQ(Clicks, 1);
}

TEST_F(KrButtonTest, AFormFileKeepsEveryPublishedProperty)
{
    Button->ClipRect()->SetBounds(20, 0, 80, 10);
    Button->SetStyle(bsSwitch);
    Button->SetDown(true);
    Button->SetCursorTracking(true);
    Button->SetDesignColor(clLime);
    Button->SetHint("Press");
    Button->SetShowHint(true);
    Button->SetEnabled(false);
    // A second button with no graphic shows that an empty GraphicName is written too.
    auto* plain = new TKrButton(Form.get());
    plain->SetName("KrButton2");
    plain->SetParent(Skin);

    std::string text = WriteComponentToText(Form.get());
    EXPECT_NE(text.find("ClipRect.Left = 20"), std::string::npos);
    EXPECT_NE(text.find("Style = bsSwitch"), std::string::npos);
    // A GraphicName is always written, even an empty one.
    EXPECT_NE(text.find("GraphicName = ''"), std::string::npos);

    // ReadBack reads the form's text into a new form, and ExpectSamePublished compares every
    // published property of the two buttons.
    auto copy = test::ReadBack(*Form);
    auto* read = dynamic_cast<TKrButton*>(copy->FindComponent("KrButton1"));
    ASSERT_NE(read, nullptr);
    test::ExpectSamePublished(Button, read);
    // The copy's size comes from its clip again: 80 / 5 = 16 by 10.
    EXPECT_EQ(read->BoundsRect(), Bounds(50, 40, 16, 10));
}

} // namespace
} // namespace tarvo
