/*
 * Keeps TBitmap's pixels in one contiguous vector of Width * Height words and keeps its canvas and
 * change notice in step with it. Each operation that replaces the vector calls BindCanvas before
 * Changed, so the canvas never draws on a released buffer and OnChange handlers see the new
 * pixels. Loading and saving go through ReadBmp and WriteBmp, and form streaming reuses them for
 * the Data property.
 */
#include "host/graphics/Bitmap.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Filer.h"
#include "host/core/Streams.h"
#include "host/graphics/BmpCodec.h"
#include "host/graphics/Canvas.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

namespace {

// White as a 0x00RRGGBB word with all three channels full; fills the pixels that SetSize adds.
constexpr uint32_t NewPixel = 0xFFFFFF;

} // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Equal size after clamping returns without reallocating and fires no OnChange.
    if (width == FWidth && height == FHeight)
        return;
    // Checked before allocating, with the product in 64 bits, so a refused size leaves the old
    // pixels and dimensions untouched.
    if (width > MaxBitmapDimension || height > MaxBitmapDimension || int64_t { width } * height > MaxBitmapPixels)
        throw EInvalidGraphic("Bitmap size " + std::to_string(width) + " x " + std::to_string(height)
            + " is too large (at most " + std::to_string(MaxBitmapDimension) + " pixels a side and "
            + std::to_string(MaxBitmapPixels) + " in all)");
    TPixelWords pixels(static_cast<size_t>(width) * static_cast<size_t>(height), NewPixel);
    // keepH is forced to 0 when keepW is 0, so an old bitmap with no pixels is never read.
    // Example: 4 x 3 resized to 6 x 2 copies 4 words from each of the first 2 rows; the other
    // words stay white.
    int32_t keepW = std::min(width, FWidth), keepH = keepW > 0 ? std::min(height, FHeight) : 0;
    for (int32_t y = 0; y < keepH; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
            FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth), static_cast<size_t>(keepW) * 4);
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
    BindCanvas();
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (FPixelFormat == format)
        return;
    FPixelFormat = format;
    Changed();
}

void TBitmap::SetPalette(std::vector<uint32_t> palette)
{
    for (uint32_t& c : palette)
        c &= 0xFFFFFF;
    FPalette = std::move(palette);
    Changed();
}

void TBitmap::RowOutOfRange(int32_t y) const
{
    throw ERangeError("Scan line index " + std::to_string(y) + " out of range (bitmap height "
        + std::to_string(FHeight) + ")");
}

TCanvas* TBitmap::Canvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        // Drawing through the canvas reports as the bitmap's own OnChange; capturing this holds
        // because the bitmap owns the canvas.
        FCanvas->FOwnerChanged = [this] { Changed(); };
        BindCanvas();
    }
    return FCanvas.get();
}

// Points the canvas at the current pixels; called whenever they move.
void TBitmap::BindCanvas()
{
    // The stride passed is FWidth words, matching the contiguous rows; an empty bitmap passes a
    // null surface.
    if (FCanvas)
        FCanvas->SetSurface(Bits(), FWidth, FHeight, FWidth);
}

void TBitmap::Assign(TPersistent* source)
{
    // Emptying releases the pixel memory but keeps FPixelFormat and FPalette as they were.
    if (!source) {
        FPixels.clear();
        FPixels.shrink_to_fit();
        FWidth = 0;
        FHeight = 0;
        BindCanvas();
        Changed();
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        // Assigning a bitmap to itself returns early and fires no OnChange.
        if (bitmap == this)
            return;
        FPixels = bitmap->FPixels;
        FWidth = bitmap->FWidth;
        FHeight = bitmap->FHeight;
        FPixelFormat = bitmap->FPixelFormat;
        FPalette = bitmap->FPalette;
        BindCanvas();
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TBitmap::DefineProperties(TFiler* filer)
{
    TPersistent::DefineProperties(filer);
    // The last argument writes Data only when there are pixels, matching SaveToStream writing
    // nothing for an empty bitmap.
    filer->DefineBinaryProperty(
        "Data", [this](TStream& stream) { LoadFromStream(stream); },
        [this](TStream& stream) { SaveToStream(stream); }, !Empty());
}

void TBitmap::LoadFromStream(TStream& stream)
{
    // The decoder writes every pixel, so they are not cleared first.
    TPixelWords pixels;
    // ReadBmp asks the sink for memory only after it has checked the headers and the stream's
    // length; the bitmap's fields change only after it returns, so a throw leaves them as they
    // were.
    TBmpImage image = ReadBmp(stream, [&pixels](size_t count) {
        pixels.resize(count);
        return pixels.data();
    });
    FPixels = std::move(pixels);
    FWidth = image.Width;
    FHeight = image.Height;
    FPalette = std::move(image.Palette);
    // An empty image's format is not taken, so a stream of no bytes keeps the old tag.
    if (!Empty())
        FPixelFormat = image.PixelFormat;
    BindCanvas();
    Changed();
}

void TBitmap::SaveToStream(TStream& stream) const
{
    WriteBmp(stream, FWidth, FHeight, Bits(), FPixelFormat, FPalette);
}

void TBitmap::LoadFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead);
    // Only EInvalidGraphic and EReadError are rethrown with the file name in front; other
    // exceptions pass through as they are.
    try {
        LoadFromStream(stream);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic("Bitmap file \"" + fileName + "\": " + e.Message());
    } catch (const EReadError& e) {
        throw EReadError("Bitmap file \"" + fileName + "\": " + e.Message());
    }
}

void TBitmap::SaveToFile(const std::string& fileName) const
{
    SaveFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TBitmap::Changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace tarvo
