// One step of the designer's drag of a selection: 20 skinned buttons of a
// form of 500 on a 1024 x 768 skin move by a grid step under the pointer,
// and the form repaints and presents what changed (the 20 buttons' old and
// new places with their handles, and the neighbours they overlap there),
// side by side with a plain memcpy of that damaged area's pixels, and with
// a full paint of the designed form for scale.
#include "apps/krdesign/DesignSurface.h"
#include "apps/krdesign/DesignedForm.h"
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo;
using namespace tarvo::krdesign;

namespace {

constexpr int SkinW = 1024;
constexpr int SkinH = 768;
constexpr int Columns = 25;
constexpr int Rows = 20;
constexpr int CellW = 32;
constexpr int CellH = 24;
constexpr int PitchX = 40;
constexpr int PitchY = 36;
// The selection: 5 x 4 buttons in the middle of the grid.
constexpr int FirstColumn = 10;
constexpr int FirstRow = 8;
constexpr int BlockColumns = 5;
constexpr int BlockRows = 4;

TPoint CellOrigin(int column, int row) { return Point(8 + column * PitchX, 8 + row * PitchY); }

// The designed form shown headless with the surface attached: a skin over
// a gradient and 500 buttons with a two-state picture, 20 of them selected
// and the pointer pressed on the first of those.
struct TDesignScene {
    TDesignScene()
    {
        RegisterKrClasses();
        Document = std::make_unique<TDesignedForm>();
        Surface = std::make_unique<TDesignSurface>(*Document);
        TForm& form = *Document->Form();
        form.SetBounds(0, 0, SkinW, SkinH);
        auto* composer = new TKrComposer(&form);
        composer->SetName("Composer");
        bench::AddGradientBackground(*composer, SkinW, SkinH);
        // The five state pictures of a button, side by side; the first
        // (teal) shows at design time.
        TBitmap strip;
        strip.SetSize(5 * CellW, CellH);
        const TColor states[] = { clTeal, clOlive, clNavy, clMaroon, clPurple };
        for (int i = 0; i < 5; ++i) {
            strip.Canvas()->Brush()->SetColor(states[i]);
            strip.Canvas()->FillRect(Bounds(i * CellW, 0, CellW, CellH));
            strip.Canvas()->Brush()->SetColor(clFuchsia);
            strip.Canvas()->FillRect(Bounds(i * CellW, 0, 4, 4));
        }
        bench::AddGraphic(*composer, "cell", strip);
        auto* skin = new TKrSkin(&form);
        skin->SetName("Skin");
        skin->SetParent(&form);
        skin->SetComposer(composer);
        skin->SetGraphicName("back");
        std::vector<TPersistent*> selection;
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column) {
                auto* button = new TKrButton(&form);
                button->SetName("B" + std::to_string(row) + "_" + std::to_string(column));
                button->SetParent(skin);
                TPoint at = CellOrigin(column, row);
                button->SetBounds(at.X, at.Y, CellW, CellH);
                button->SetMaskColor(clFuchsia);
                button->SetGraphicName("cell");
                button->ClipRect()->SetBoundsRect(Rect(0, 0, 5 * CellW, CellH));
                if (column >= FirstColumn && column < FirstColumn + BlockColumns && row >= FirstRow
                    && row < FirstRow + BlockRows)
                    selection.push_back(button);
            }
        Document->SetSelections(selection);
        Surface->Attach();
        form.Show();
        Application().ProcessMessages();
        Start = CellOrigin(FirstColumn, FirstRow);
        Start.X += CellW / 2;
        Start.Y += CellH / 2;
        Input().PointerPress(form, Start.X, Start.Y);

        // The measured steps must really move and draw the buttons.
        Input().PointerMove(form, Start.X + 2 * GridSize, Start.Y, { ssLeft });
        TPoint moved = CellOrigin(FirstColumn, FirstRow);
        const TBitmap& shown = Input().WindowOf(form)->Presented();
        if (PixelToColor(shown.ScanLine(moved.Y + CellH / 2)[moved.X + 2 * GridSize + CellW / 2]) != clTeal
            || static_cast<TControl*>(selection.front())->Width() != CellW) {
            std::fprintf(stderr, "The dragged buttons are not where the benchmark expects them\n");
            std::exit(1);
        }
    }

    THeadlessBackend& Input() { return dynamic_cast<THeadlessBackend&>(Application().Backend()); }

    // What one step invalidates: the block where it was and where it goes,
    // with the handles around each button.
    static TRect Damage()
    {
        TPoint first = CellOrigin(FirstColumn, FirstRow);
        TPoint last = CellOrigin(FirstColumn + BlockColumns - 1, FirstRow + BlockRows - 1);
        int h = TDesignSurface::HandleSize;
        return Rect(first.X - h, first.Y - h, last.X + CellW + GridSize + h, last.Y + CellH + h);
    }

    std::unique_ptr<TDesignedForm> Document;
    std::unique_ptr<TDesignSurface> Surface;
    TPoint Start;
};

TDesignScene& Scene()
{
    static TDesignScene scene;
    return scene;
}

// The yardstick: one memcpy of the damaged area's pixels.
void BM_CopyDamage(benchmark::State& state)
{
    TRect damage = TDesignScene::Damage();
    CopyBytes(state, size_t(damage.Width()) * size_t(damage.Height()) * 4);
}

// The same pixels copied where they live: the damaged area's rows from one
// form-sized buffer to another, as the present of the step copies them out
// of the back buffer.
void BM_CopyDamageRows(benchmark::State& state)
{
    TRect damage = TDesignScene::Damage();
    std::vector<uint32_t> src(size_t(SkinW) * SkinH, 1), dst(size_t(SkinW) * SkinH);
    const size_t rowBytes = size_t(damage.Width()) * 4;
    for (auto _ : state) {
        for (int y = damage.Top; y < damage.Bottom; ++y) {
            size_t at = size_t(y) * SkinW + size_t(damage.Left);
            std::memcpy(dst.data() + at, src.data() + at, rowBytes);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rowBytes) * damage.Height());
}

// The floor of a step: the row copies it cannot do without, on buffers of
// the same sizes, without the toolkit around them. The skin's background
// over the damaged area into the back buffer; for each of the 20 buttons
// the background under it kept and its image keyed over it (also copied out
// of its strip); the damaged area's rows presented.
void BM_DragFloor(benchmark::State& state)
{
    const TPixelRowOps& ops = PixelRowOps();
    const TRect damage = TDesignScene::Damage();
    const size_t stride = SkinW;
    std::vector<uint32_t> skin(size_t(SkinW) * SkinH, 1), back(size_t(SkinW) * SkinH, 2);
    std::vector<uint32_t> shown(size_t(SkinW) * SkinH, 3), strip(size_t(5 * CellW) * CellH, 4);
    std::vector<std::vector<uint32_t>> under(BlockColumns * BlockRows, std::vector<uint32_t>(size_t(CellW) * CellH));
    std::vector<std::vector<uint32_t>> glyph = under;
    const size_t width = size_t(damage.Width());
    for (auto _ : state) {
        for (int y = damage.Top; y < damage.Bottom; ++y) {
            size_t at = size_t(y) * stride + size_t(damage.Left);
            ops.Copy(back.data() + at, skin.data() + at, width);
        }
        for (int b = 0; b < BlockColumns * BlockRows; ++b) {
            TPoint cell = CellOrigin(FirstColumn + b % BlockColumns, FirstRow + b / BlockColumns);
            for (int y = 0; y < CellH; ++y) {
                size_t at = size_t(cell.Y + y) * stride + size_t(cell.X + GridSize), row = size_t(y) * CellW;
                ops.Copy(under[size_t(b)].data() + row, back.data() + at, CellW);
                ops.KeyedOverCopy(glyph[size_t(b)].data() + row, back.data() + at, under[size_t(b)].data() + row,
                    strip.data() + size_t(y) * 5 * CellW, CellW, 0xFF00FF);
            }
        }
        for (int y = damage.Top; y < damage.Bottom; ++y) {
            size_t at = size_t(y) * stride + size_t(damage.Left);
            ops.Copy(shown.data() + at, back.data() + at, width);
        }
        benchmark::DoNotOptimize(shown.data());
        benchmark::ClobberMemory();
    }
}

// The pointer moves a grid step right and back, alternately: each step
// moves the 20 buttons by 8 pixels, repaints and presents.
void BM_DragStep(benchmark::State& state)
{
    TDesignScene& scene = Scene();
    TForm& form = *scene.Document->Form();
    bool out = false;
    for (auto _ : state) {
        out = !out;
        scene.Input().PointerMove(form, scene.Start.X + (out ? 2 : 1) * GridSize, scene.Start.Y, { ssLeft });
        benchmark::ClobberMemory();
    }
}

// The damaged area painted again where nothing moved: what the controls
// under it cost to draw, without the drag's own work.
void BM_RepaintDamage(benchmark::State& state)
{
    TForm& form = *Scene().Document->Form();
    TRect damage = TDesignScene::Damage();
    for (auto _ : state) {
        form.InvalidateArea(damage);
        form.PaintPending();
        benchmark::ClobberMemory();
    }
}

// The yardstick of the full paint: one copy of the form's pixels.
void BM_CopyForm(benchmark::State& state) { CopyBytes(state, size_t(SkinW) * SkinH * 4); }

// The whole designed form painted again and presented.
void BM_FullPaint(benchmark::State& state)
{
    TForm& form = *Scene().Document->Form();
    for (auto _ : state) {
        form.Repaint();
        benchmark::ClobberMemory();
    }
}

// An arrow key on the stopwatch demo's play button: the move, the form's
// text taken again for undo (the text holds the skin's 520 KB of pictures)
// and the repaint.
void BM_NudgeStopwatch(benchmark::State& state)
{
    RegisterKrClasses();
    TDesignedForm document;
    document.Open(std::string(TARVO_SOURCE_DIR) + "/examples/demo/stopwatch.form");
    TDesignSurface surface(document);
    surface.Attach();
    document.Form()->Show();
    document.Select(document.Form()->FindComponent("PlayButton"));
    int direction = 1;
    for (auto _ : state) {
        direction = -direction;
        document.Nudge(nkMovePixel, direction, 0);
        surface.Refresh();
        Application().PaintForms();
    }
    surface.Detach();
}

BENCHMARK(BM_CopyDamage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyDamageRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintDamage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyForm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NudgeStopwatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tarvo::bench::RunWithRatios(argc, argv, "A designer drag step against copying its damaged area",
        { { "BM_DragFloor", "BM_CopyDamage" }, { "BM_DragStep", "BM_CopyDamage" },
            { "BM_DragStep", "BM_CopyDamageRows" }, { "BM_DragStep", "BM_DragFloor" },
            { "BM_RepaintDamage", "BM_CopyDamage" }, { "BM_RepaintDamage", "BM_CopyDamageRows" },
            { "BM_FullPaint", "BM_CopyForm" },
            { "BM_FullPaint", "BM_DragStep" } });
}
