#include "controls/KrImageText.h"
#include "controls/KrRegisterClasses.h"
#include "tests/support/FormRoundTrip.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {
namespace {

using test::SkinFixture;

constexpr int CellWidth = 10;
constexpr int CellHeight = 16;
constexpr int CellCount = 12;
constexpr int Background = -1;

// The colour of cell i of the font strip.
TColor CellColour(int i) { return RGB(static_cast<uint8_t>(10 + 20 * i), 100, 200); }

// A row of CellCount cells, each solid in its colour with a fuchsia 3 x 3
// top-left corner.
std::unique_ptr<TBitmap> FontStrip()
{
    std::vector<TColor> colours;
    for (int i = 0; i < CellCount; ++i)
        colours.push_back(CellColour(i));
    return test::StripBitmap(CellWidth, CellHeight, colours, clFuchsia);
}

// An image text at (20, 30), default size 80 x 25, drawing from the strip
// named "font".
class KrImageTextTest : public SkinFixture {
public:
    static constexpr int X = 20;
    static constexpr int Y = 30;

    KrImageTextTest()
    {
        RegisterKrClasses();
        AddGraphic("font", *FontStrip());
        Text = new TKrImageText(Form.get());
        Text->SetName("KrImageText1");
        Text->SetParent(Skin);
        Text->SetLeft(X);
        Text->SetTop(Y);
        Text->SetGraphicName("font");
        Text->SetLayout("0123456789:");
        Text->ClipRect()->SetWidth(110);
    }

    // The colour shown at a point of the control.
    TColor At(int x, int y) { return Shown(X + x, Y + y); }
    // Background or the colour of a cell.
    static TColor Expected(int cell) { return cell == Background ? SkinFixture::BackColour : CellColour(cell); }
    int Presents() { return Input().WindowOf(*Form)->PresentCount(); }

    TKrImageText* Text { nullptr };
};

TEST_F(KrImageTextTest, ConstructionAndGraphicReset)
{
    TKrImageText fresh(nullptr);
    EXPECT_EQ(fresh.BoundsRect(), Rect(0, 0, 80, 25));
    EXPECT_TRUE(fresh.ControlStyle().Contains(csReplicatable));
    EXPECT_EQ(fresh.Spacing(), 2);
    EXPECT_EQ(fresh.MaskColor(), clNone);
    EXPECT_TRUE(fresh.FormDrag());

    // A new graphic name takes the whole graphic as clip rectangle; the
    // control keeps its size.
    Text->SetGraphicName("back");
    EXPECT_EQ(Text->ClipRect()->BoundsRect(), Rect(0, 0, 400, 300));
    EXPECT_EQ(Text->BoundsRect(), Bounds(X, Y, 80, 25));
    TBitmap source;
    Text->GetGraphicBitmap(source);
    EXPECT_EQ(source.Width(), 400);
    Text->SetGraphicName("missing");
    EXPECT_EQ(Text->Graphic(), nullptr);
    Text->GetGraphicBitmap(source);
    EXPECT_TRUE(source.Empty());
}

// Probes the middle row of the cells (the row is centred: top 4 in a
// 25-high control) at x offsets into the control.
TEST_F(KrImageTextTest, CellsFollowLayoutTextAndSpacing)
{
    struct Case {
        const char* Name;
        std::string Layout;
        std::string Text;
        int ClipWidth;
        int Spacing;
        int CharWidth;
        std::vector<std::pair<int, int>> Probes; // x, cell or Background
    };
    const std::vector<Case> cases = {
        { "digits and colon at 0, 12, 24, 36, 48", "0123456789:", "12:05", 110, 2, 10,
            { { 5, 1 }, { 10, Background }, { 11, Background }, { 17, 2 }, { 29, 10 }, { 41, 0 }, { 53, 5 },
                { 58, Background } } },
        { "leftover columns of the clip are never used", "0123456789:", ":1", 115, 2, 10,
            { { 5, 10 }, { 17, 1 } } },
        { "a repeated character uses its first cell", "ABA", "A", 30, 2, 10, { { 5, 0 } } },
        { "case matters", "aB", "AB", 20, 2, 10, { { 5, Background }, { 17, 1 } } },
        { "a missing character keeps the places of the rest", "0123456789:", "1x2", 110, 2, 10,
            { { 5, 1 }, { 17, Background }, { 29, 2 } } },
        { "the advance never drops below one pixel", "0123456789:", "12", 110, -20, 10,
            { { 0, 1 }, { 1, 2 }, { 10, 2 }, { 11, Background } } },
        { "cells are counted in characters, not bytes", "\xC2\xB0"
                                                        "C",
            "C\xC2\xB0", 20, 0, 10,
            { { 5, 1 }, { 15, 0 } } },
        { "an empty layout draws nothing", "", "1", 110, 2, 110, { { 5, Background } } },
        { "text beyond the right edge is cut off", "0123456789:", "0123456789", 110, 2, 10,
            { { 77, 6 }, { 79, 6 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Text->SetLayout(c.Layout);
        Text->SetText(c.Text);
        Text->ClipRect()->SetWidth(c.ClipWidth);
        Text->SetSpacing(c.Spacing);
        for (auto [x, cell] : c.Probes)
            EXPECT_EQ(At(x, 4 + 8), Expected(cell)) << "x = " << x;
        EXPECT_EQ(Text->CharWidth(), c.CharWidth);
    }
}

// Clip rectangles and spacings come from form and skin files; values at the
// ends of the integer range must neither wrap around nor draw elsewhere.
TEST_F(KrImageTextTest, ExtremeGeometryDrawsNothingOutOfReach)
{
    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    constexpr int32_t small = std::numeric_limits<int32_t>::min();
    Text->SetText("12");
    Text->SetSpacing(big);
    EXPECT_EQ(At(5, 12), CellColour(1));
    EXPECT_EQ(At(17, 12), SkinFixture::BackColour);
    Text->SetSpacing(small);
    EXPECT_EQ(At(0, 12), CellColour(1));
    EXPECT_EQ(At(1, 12), CellColour(2));
    Text->SetSpacing(2);
    Text->ClipRect()->SetBounds(big - 5, 0, 110, 16);
    EXPECT_EQ(At(5, 12), SkinFixture::BackColour);
    for (TRect clip : { Bounds(0, 0, small, 16), Bounds(0, 0, 110, small), Bounds(0, small, 110, big),
             Bounds(0, 0, big, big) }) {
        Text->ClipRect()->SetBounds(clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top);
        EXPECT_EQ(At(40, 12), SkinFixture::BackColour);
    }
}

TEST_F(KrImageTextTest, RowIsCentredAndMaskPixelsShowTheBackground)
{
    Text->SetText("0");
    // 25 high, 16-high cells: the row starts at 4, and without a mask
    // colour the fuchsia corner of the cell is drawn.
    EXPECT_EQ(At(1, 3), SkinFixture::BackColour);
    EXPECT_EQ(At(1, 4), clFuchsia);
    EXPECT_EQ(At(1, 7), CellColour(0));
    EXPECT_EQ(At(1, 19), CellColour(0));
    EXPECT_EQ(At(1, 4 + CellHeight), SkinFixture::BackColour);
    Text->SetMaskColor(clFuchsia);
    EXPECT_EQ(At(1, 4), SkinFixture::BackColour);
    EXPECT_EQ(At(5, 4), CellColour(0));
    // A control lower than the cells shows their middle: top is -3.
    Text->SetHeight(10);
    Text->SetMaskColor(clNone);
    EXPECT_EQ(At(1, 0), CellColour(0));
}

TEST_F(KrImageTextTest, EachChangeRepaintsOnceAndAnEqualValueNothing)
{
    AddGraphic("font2", *FontStrip());
    Text->SetText("0");
    struct Case {
        const char* Name;
        std::function<void()> Change;
        int Presents;
        int PresentsAgain;
    };
    TKrClipRect clip;
    clip.SetBounds(0, 0, 100, 16);
    const std::vector<Case> cases = {
        { "MaskColor", [&] { Text->SetMaskColor(clFuchsia); }, 1, 0 },
        { "Layout", [&] { Text->SetLayout("9876543210:"); }, 1, 0 },
        { "Spacing", [&] { Text->SetSpacing(5); }, 1, 0 },
        // Assigning a clip rectangle notifies even when the values are equal.
        { "ClipRect", [&] { Text->SetClipRect(&clip); }, 1, 1 },
        { "Text", [&] { Text->SetText("01"); }, 1, 0 },
        { "DesignColor", [&] { Text->SetDesignColor(clBlue); }, 1, 0 },
        { "GraphicName", [&] { Text->SetGraphicName("font2"); }, 1, 0 },
        { "FormDrag is a plain store", [&] { Text->SetFormDrag(false); }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Application().ProcessMessages();
        int before = Presents();
        c.Change();
        EXPECT_EQ(Presents() - before, c.Presents);
        Application().ProcessMessages();
        before = Presents();
        c.Change();
        EXPECT_EQ(Presents() - before, c.PresentsAgain);
    }
}

TEST_F(KrImageTextTest, AGraphicNameThatFindsNothingClearsTheCells)
{
    Text->SetText("0");
    EXPECT_EQ(At(5, 12), CellColour(0));
    Text->SetGraphicName("missing");
    // Checked before any pending paint runs: the change repainted at once.
    const TBitmap& pixels = Input().WindowOf(*Form)->Presented();
    EXPECT_EQ(PixelToColor(pixels.ScanLine(Y + 12)[X + 5]), static_cast<uint32_t>(SkinFixture::BackColour));
}

TEST_F(KrImageTextTest, LeftPressDragsTheFormWhenAsked)
{
    Form->SetBounds(100, 100, Form->Width(), Form->Height());
    int downs = 0;
    int clicks = 0;
    Text->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    Text->OnClick = [&](TObject*) { ++clicks; };
    Input().PointerPress(*Form, X + 5, Y + 5, mbRight);
    Input().PointerRelease(*Form, X + 5, Y + 5, mbRight);
    EXPECT_FALSE(Input().Moving());
    Text->SetFormDrag(false);
    Input().AdvanceClock(1000);
    Input().Click(*Form, X + 5, Y + 5);
    EXPECT_FALSE(Input().Moving());
    EXPECT_EQ(clicks, 1);
    Text->SetFormDrag(true);
    Input().AdvanceClock(1000);
    Input().PointerPress(*Form, X + 5, Y + 5);
    EXPECT_TRUE(Input().Moving());
    EXPECT_EQ(downs, 3);
    Input().PointerRelease(*Form, X + 25, Y + 15);
    EXPECT_EQ(Form->Left(), 120);
    EXPECT_EQ(Form->Top(), 110);
    EXPECT_EQ(clicks, 1);
}

TEST_F(KrImageTextTest, SkinKeys)
{
    Text->SetMaskColor(clFuchsia);
    Text->ClipRect()->SetBounds(10, 0, 100, 16);
    TKrIni ini("");
    Text->WriteConfig(ini);
    EXPECT_EQ(ini.Text(), "[KrImageText1]\nRect=20,30,80,25\nClipRect=10,0,100,16\nMaskColor=255,0,255\nSpacing=2\n\n");

    // Missing keys: empty clip, no mask colour and a spacing of 0.
    ini.SetText("[KrImageText1]\nRect=1,2,30,20\n");
    Text->ReadConfig(ini);
    EXPECT_EQ(Text->ClipRect()->BoundsRect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(Text->MaskColor(), clNone);
    EXPECT_EQ(Text->Spacing(), 0);
    EXPECT_EQ(Text->BoundsRect(), Bounds(1, 2, 30, 20));
    EXPECT_EQ(Text->Layout(), "0123456789:");
}

TEST_F(KrImageTextTest, FormFileRoundTripShowsTheText)
{
    Text->SetText("10");
    Text->SetSpacing(-1);
    Text->SetMaskColor(clFuchsia);
    Text->SetFormDrag(false);
    Text->ClipRect()->SetBounds(10, 0, 110, 16);
    Text->SetHint("time");
    Text->SetShowHint(true);
    std::string text = WriteComponentToText(Form.get());
    EXPECT_NE(text.find("Spacing = -1"), std::string::npos);
    EXPECT_NE(text.find("ClipRect.Left = 10"), std::string::npos);
    EXPECT_NE(text.find("Text = '10'"), std::string::npos);

    std::unique_ptr<TForm> copy = test::ExpectFormRoundTrip(*Form);
    auto* read = dynamic_cast<TKrImageText*>(copy->FindComponent("KrImageText1"));
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->Graphic(), nullptr);
    copy->Show();
    Application().ProcessMessages();
    const TBitmap& pixels = Input().WindowOf(*copy)->Presented();
    // Layout "0123456789:" over a clip starting at cell 1: "1" is cell 2
    // of the strip, "0" cell 1, and the advance is 10 - 1 = 9.
    EXPECT_EQ(PixelToColor(pixels.ScanLine(Y + 12)[X + 5]), static_cast<uint32_t>(CellColour(2)));
    EXPECT_EQ(PixelToColor(pixels.ScanLine(Y + 12)[X + 14]), static_cast<uint32_t>(CellColour(1)));

    // An image text with everything left as it was made still comes back.
    Text->SetText("");
    Text->SetLayout("");
    Text->SetGraphicName("");
    test::ExpectFormRoundTrip(*Form);
}

} // namespace
} // namespace tarvo
