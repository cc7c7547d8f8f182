// The repaint of a state change of a 100 x 30 push button on a skin in a
// shown headless form, side by side with a plain memcpy of the button's
// 100 x 30 pixels: RepaintControl called directly, and a hover change
// brought about by an injected pointer move (input dispatch, hit test and
// repaint). Also the full paint of a 1024 x 768 skin with 20 buttons
// (form, skin, every button, present) against one memcpy of its pixels.
// The ratios at the end say how many memcpys each costs.
#include "controls/KrButtons.h"
#include "controls/KrRegisterClasses.h"
#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/PixelRows.h"
#include "skin/KrSkin.h"

#include "bench/BenchRatios.h"
#include "bench/BenchScene.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

constexpr int ButtonW = 100;
constexpr int ButtonH = 30;
constexpr TColor Mask = clFuchsia;

// A shown headless form with a skin and a button at (40, 30) whose five
// images are told apart by colour and have a mask-coloured top-left corner.
struct TScene {
    TScene()
    {
        RegisterKrClasses();
        Form = std::make_unique<TForm>(nullptr);
        auto* composer = new TKrComposer(Form.get());
        bench::AddGradientBackground(*composer, 400, 300);
        TBitmap strip;
        strip.SetSize(5 * ButtonW, ButtonH);
        const TColor colours[] = { clRed, clLime, clBlue, clYellow, clAqua };
        TCanvas* canvas = strip.Canvas();
        for (int i = 0; i < 5; ++i) {
            canvas->Brush()->SetColor(colours[i]);
            canvas->FillRect(Bounds(i * ButtonW, 0, ButtonW, ButtonH));
            canvas->Brush()->SetColor(Mask);
            canvas->FillRect(Bounds(i * ButtonW, 0, 10, 10));
        }
        bench::AddGraphic(*composer, "button", strip);
        auto* skin = new TKrSkin(Form.get());
        skin->SetParent(Form.get());
        skin->SetFormDrag(false);
        skin->SetComposer(composer);
        skin->SetGraphicName("back");
        Button = new TKrButton(Form.get());
        Button->SetParent(skin);
        Button->SetBounds(40, 30, 0, 0);
        Button->SetMaskColor(Mask);
        Button->SetGraphicName("button");
        Form->Show();
        Application().ProcessMessages();
    }

    THeadlessBackend& Input() { return dynamic_cast<THeadlessBackend&>(Application().Backend()); }

    std::unique_ptr<TForm> Form;
    TKrButton* Button { nullptr };
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

constexpr int SkinW = 1024;
constexpr int SkinH = 768;

// A shown headless form with a 1024 x 768 skin and 20 buttons in a grid of
// 5 x 4, each with five 100 x 30 images of its own.
struct TLargeScene {
    TLargeScene()
    {
        RegisterKrClasses();
        Form = std::make_unique<TForm>(nullptr);
        auto* composer = new TKrComposer(Form.get());
        bench::AddGradientBackground(*composer, SkinW, SkinH);
        auto* skin = new TKrSkin(Form.get());
        skin->SetParent(Form.get());
        skin->SetFormDrag(false);
        skin->SetComposer(composer);
        skin->SetGraphicName("back");
        for (int i = 0; i < 20; ++i) {
            TBitmap strip;
            strip.SetSize(5 * ButtonW, ButtonH);
            TCanvas* canvas = strip.Canvas();
            for (int k = 0; k < 5; ++k) {
                canvas->Brush()->SetColor(static_cast<TColor>(0x102030 * (i + 1) + 0x050403 * k) & 0xFFFFFF);
                canvas->FillRect(Bounds(k * ButtonW, 0, ButtonW, ButtonH));
                canvas->Brush()->SetColor(Mask);
                canvas->FillRect(Bounds(k * ButtonW, 0, 10, 10));
            }
            std::string name = "button" + std::to_string(i);
            bench::AddGraphic(*composer, name, strip);
            auto* button = new TKrButton(Form.get());
            button->SetParent(skin);
            button->SetBounds(40 + (i % 5) * 190, 60 + (i / 5) * 170, 0, 0);
            button->SetMaskColor(Mask);
            button->SetGraphicName(name);
        }
        Form->Show();
        Application().ProcessMessages();
    }

    std::unique_ptr<TForm> Form;
};

TLargeScene& LargeScene()
{
    static TLargeScene scene;
    return scene;
}

void BM_Memcpy(benchmark::State& state)
{
    size_t bytes = size_t(ButtonW) * ButtonH * 4;
    CopyBytes(state, bytes);
}

// The floor of a repaint: the row operations a repaint of the button cannot
// do without, on buffers of the same sizes and places, without the toolkit
// around them. The state image keyed over the kept background into the
// form's back buffer (also copied out of its strip), then those rows copied
// to the presented pixels.
void BM_RepaintFloor(benchmark::State& state)
{
    const TPixelRowOps& ops = PixelRowOps();
    constexpr int FormW = 400, FormH = 300, Left = 40, Top = 30;
    std::vector<uint32_t> back(size_t(FormW) * FormH, 1), shown(size_t(FormW) * FormH, 2);
    std::vector<uint32_t> under(size_t(ButtonW) * ButtonH, 3), glyph(size_t(ButtonW) * ButtonH, 4);
    std::vector<uint32_t> strip(size_t(5 * ButtonW) * ButtonH, 5);
    const uint32_t key = ColorToPixel(static_cast<uint32_t>(Mask));
    for (auto _ : state) {
        for (int y = 0; y < ButtonH; ++y) {
            size_t at = size_t(Top + y) * FormW + Left, row = size_t(y) * ButtonW;
            ops.KeyedOverCopy(glyph.data() + row, back.data() + at, under.data() + row,
                strip.data() + size_t(y) * 5 * ButtonW + ButtonW, ButtonW, key);
        }
        for (int y = 0; y < ButtonH; ++y) {
            size_t at = size_t(Top + y) * FormW + Left;
            ops.Copy(shown.data() + at, back.data() + at, ButtonW);
        }
        benchmark::DoNotOptimize(shown.data());
        benchmark::ClobberMemory();
    }
}

void BM_RepaintControl(benchmark::State& state)
{
    TKrButton* button = Scene().Button;
    for (auto _ : state) {
        button->RepaintControl();
        benchmark::ClobberMemory();
    }
}

// Each move crosses between an opaque and a mask-coloured pixel of the
// button, so each one switches the hot image and repaints.
void BM_HoverMove(benchmark::State& state)
{
    TScene& scene = Scene();
    bool hot = false;
    for (auto _ : state) {
        hot = !hot;
        int x = hot ? 90 : 45, y = hot ? 50 : 35;
        scene.Input().PointerMove(*scene.Form, x, y);
        benchmark::ClobberMemory();
    }
}

// The yardstick of the full paint: one copy of the skin's pixels.
void BM_MemcpySkin(benchmark::State& state)
{
    size_t bytes = size_t(SkinW) * SkinH * 4;
    CopyBytes(state, bytes);
}

// The whole form painted again and presented, as after it was uncovered.
void BM_FullPaint(benchmark::State& state)
{
    TForm& form = *LargeScene().Form;
    for (auto _ : state) {
        form.Repaint();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_RepaintFloor);
BENCHMARK(BM_RepaintControl);
BENCHMARK(BM_HoverMove);
BENCHMARK(BM_MemcpySkin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return tarvo::bench::RunWithRatios(argc, argv,
        "Ratios to a memcpy of the button's 100 x 30 pixels (the full paint: of the skin's 1024 x 768)",
        { { "BM_RepaintFloor", "BM_Memcpy" }, { "BM_RepaintControl", "BM_Memcpy" }, { "BM_HoverMove", "BM_Memcpy" },
            { "BM_RepaintControl", "BM_RepaintFloor" },
            { "BM_FullPaint", "BM_MemcpySkin" } });
}
