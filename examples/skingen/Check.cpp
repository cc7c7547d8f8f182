/*
 * Reads each graphic of a skin back from its BMP file and collects one line of text per problem
 * found, prefixed with the file or folder it concerns. For each file it checks that the file
 * loads, that its size matches the layout's strip, that the graphic's cut kind shows in its mask
 * pixels, that it is 24-bit, and that no colour comes near the mask colour without matching it.
 * Loaded bitmaps are kept by graphic id so a second pass can test control placement against the
 * background and the hot spot's first image against the background under it. A graphic that failed
 * to load leaves its slot empty, and those later tests are skipped.
 */
#include "examples/skingen/Check.h"

#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tarvo::skingen {

namespace {

// Adds the plural s for every count but 1: "1 pixel", "0 pixels", "3 pixels".
std::string Count(long n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

uint32_t MaskPixel() { return ColorToPixel(static_cast<uint32_t>(MaskColor)); }

// An exact comparison of the raw pixel word with the converted mask colour.
bool IsMask(const TBitmap& bitmap, int x, int y) { return bitmap.ScanLine(y)[x] == MaskPixel(); }

// A colour that is not the mask colour but within 8 of it in every channel:
// a window region would keep it, though it looks like the cut-away colour.
bool NearMask(uint32_t pixel)
{
    uint32_t mask = MaskPixel();
    if (pixel == mask)
        return false;
    // The shifts 0, 8 and 16 cover the three colour channels; one channel more than 8 away clears
    // the pixel. Against a channel of 255, a channel of 250 is near.
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((pixel >> shift) & 0xFF);
        int b = static_cast<int>((mask >> shift) & 0xFF);
        if (std::abs(a - b) > 8)
            return false;
    }
    return true;
}

class TReport {
public:
    explicit TReport(std::string prefix)
        : FPrefix(std::move(prefix))
    {
    }
    void Add(const std::string& text) { FLines.push_back(FPrefix + text); }
    // Callable only on an rvalue, so the lines are moved out once a report is finished.
    std::vector<std::string> Lines() && { return std::move(FLines); }

private:
    std::string FPrefix;
    std::vector<std::string> FLines;
};

// Mask pixels reached from the image's border through mask pixels (four
// neighbours) lie outside the outline; the others are holes.
std::vector<uint8_t> OutsideMask(const TBitmap& bitmap)
{
    int w = bitmap.Width();
    int h = bitmap.Height();
    std::vector<uint8_t> outside(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> stack;
    // A pixel is marked when pushed, so each is pushed at most once, and an explicit stack lets
    // large areas fill without recursion.
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        size_t i = static_cast<size_t>(y) * w + x;
        if (outside[i] || !IsMask(bitmap, x, y))
            return;
        outside[i] = 1;
        stack.emplace_back(x, y);
    };
    // Every border pixel seeds the fill; opaque ones are ignored by visit.
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    return outside;
}

void CheckOutline(const TBitmap& bitmap, TReport& report)
{
    int w = bitmap.Width();
    int h = bitmap.Height();
    std::vector<uint8_t> outside = OutsideMask(bitmap);
    // The box starts inverted, so the first opaque pixel sets it and it stays empty when there is
    // none.
    TRect box { w, h, 0, 0 };
    long holes = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!IsMask(bitmap, x, y)) {
                box = Rect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                    std::max(box.Bottom, y + 1));
            } else if (!outside[static_cast<size_t>(y) * w + x]) {
                // A mask pixel the fill did not reach is enclosed by opaque pixels, that is, part
                // of a hole.
                ++holes;
            }
        }
    if (box.IsEmpty()) {
        report.Add("has no opaque pixel");
        return;
    }
    long cutInside = 0;
    // Mask pixels reached from the border yet inside the opaque pixels' bounding box show the
    // outline is not a plain rectangle.
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
            if (IsMask(bitmap, x, y) && outside[static_cast<size_t>(y) * w + x])
                ++cutInside;
    if (cutInside == 0)
        report.Add("outline is a plain rectangle: no mask pixel inside the bounding box of the opaque pixels");
    // A graphic cut by its outline must show both a shaped outline and a hole; each missing one
    // adds its own line.
    if (holes == 0)
        report.Add("has no hole: every mask pixel is reached from the border");
}

void CheckImages(const TBitmap& bitmap, const TGraphicInfo& info, TSize cell, TReport& report)
{
    long masked = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            masked += IsMask(bitmap, x, y) ? 1 : 0;
    switch (info.Cut) {
    case ctOutline:
        CheckOutline(bitmap, report);
        break;
    case ctShaped:
        // Every image of the strip must have all four corner pixels cut away. For a 20 by 20 cell,
        // image 2 spans columns 40 to 59 and rows 0 to 19.
        for (int i = 0; i < info.Images; ++i) {
            int left = i * cell.cx;
            int right = left + cell.cx - 1;
            int bottom = cell.cy - 1;
            if (!IsMask(bitmap, left, 0) || !IsMask(bitmap, right, 0) || !IsMask(bitmap, left, bottom)
                || !IsMask(bitmap, right, bottom))
                report.Add("image " + std::to_string(i) + " does not have cut-away corners");
        }
        break;
    case ctSolid:
        // The mask count only matters for solid graphics, which must have no mask pixels at all.
        if (masked != 0)
            report.Add("has " + Count(masked, "mask pixel") + "; it is drawn without a mask colour");
        break;
    }
}

} // namespace

std::vector<std::string> CheckSkin(const TSkinDesign& skin, const std::string& folder)
{
    std::array<std::unique_ptr<TBitmap>, GraphicCount> bitmaps;
    std::vector<std::string> problems;
    for (int i = 0; i < GraphicCount; ++i) {
        const TGraphicInfo& info = GraphicInfo(static_cast<TGraphicId>(i));
        std::string fileName = folder + "/" + info.Name + ".bmp";
        TReport report(fileName + ": ");
        auto bitmap = std::make_unique<TBitmap>();
        try {
            // A file that fails to load reports the exception's text and is skipped for every
            // later test.
            bitmap->LoadFromFile(fileName);
        } catch (const Exception& e) {
            report.Add(e.what());
            for (std::string& line : std::move(report).Lines())
                problems.push_back(std::move(line));
            continue;
        }
        TSize strip = StripSize(skin, static_cast<TGraphicId>(i));
        // A size mismatch skips the per-image tests, since images would not line up with the
        // cells.
        if (bitmap->Width() != strip.cx || bitmap->Height() != strip.cy)
            report.Add("is " + SizeText(bitmap->Width(), bitmap->Height()) + ", the layout says "
                + SizeText(strip.cx, strip.cy));
        else if (bitmap->Width() % info.Images != 0)
            report.Add("is " + std::to_string(bitmap->Width()) + " wide, not a multiple of its "
                + std::to_string(info.Images) + " images");
        else
            CheckImages(*bitmap, info, skin.Cells[i], report);
        // The format and near-mask tests run whatever the size.
        if (bitmap->PixelFormat() != pf24bit)
            report.Add("is not a 24-bit bitmap");
        long near = 0;
        for (int y = 0; y < bitmap->Height(); ++y)
            for (int x = 0; x < bitmap->Width(); ++x)
                near += NearMask(bitmap->ScanLine(y)[x]) ? 1 : 0;
        if (near != 0)
            report.Add(Count(near, "pixel") + " within 8 of the mask colour without being it");
        for (std::string& line : std::move(report).Lines())
            problems.push_back(std::move(line));
        // Every loaded bitmap is kept, including one with the wrong size.
        bitmaps[i] = std::move(bitmap);
    }

    TReport report(folder + ": ");
    const TBitmap* background = bitmaps[giBackground].get();
    std::vector<TRect> placed;
    for (const TPlacement& control : skin.Controls) {
        TRect r = ControlBounds(skin, control);
        std::string name = control.Name;
        if (background) {
            bool inside = r.Left >= 0 && r.Top >= 0 && r.Right <= background->Width() && r.Bottom <= background->Height();
            bool onSurface = inside;
            // A control must lie inside the background and cover no mask pixel; the loops stop at
            // the first mask pixel found.
            for (int y = r.Top; onSurface && y < r.Bottom; ++y)
                for (int x = r.Left; onSurface && x < r.Right; ++x)
                    onSurface = !IsMask(*background, x, y);
            if (!onSurface)
                report.Add(name + " reaches beyond the skin surface");
        }
        // Rectangles are half-open, so controls that only touch do not overlap; each pair is
        // reported once, naming the later control first.
        for (size_t i = 0; i < placed.size(); ++i) {
            const TRect& other = placed[i];
            if (r.Left < other.Right && other.Left < r.Right && r.Top < other.Bottom && other.Top < r.Bottom)
                report.Add(name + " overlaps " + skin.Controls[i].Name);
        }
        // Every control is pushed, so the indices of placed match those of skin.Controls.
        placed.push_back(r);
    }
    // The hot spot's normal image must be the background under it.
    const TBitmap* hotSpot = bitmaps[giHotSpot].get();
    // ControlOf throws when the skin has no hot spot, and the exception leaves CheckSkin.
    TRect r = ControlBounds(skin, ControlOf(skin, ckHotSpot));
    if (background && hotSpot && !r.IsEmpty() && r.Left >= 0 && r.Top >= 0 && r.Right <= background->Width()
        && r.Bottom <= background->Height()) {
        // The strip holds more than one image, so only its width must be at least the control's;
        // the heights must match.
        bool same = hotSpot->Width() >= r.Width() && hotSpot->Height() == r.Height();
        for (int y = 0; same && y < r.Height(); ++y)
            for (int x = 0; same && x < r.Width(); ++x)
                same = hotSpot->ScanLine(y)[x] == background->ScanLine(r.Top + y)[r.Left + x];
        if (!same)
            report.Add("the hot spot's first image differs from the background under it");
    }
    for (std::string& line : std::move(report).Lines())
        problems.push_back(std::move(line));
    return problems;
}

} // namespace tarvo::skingen
