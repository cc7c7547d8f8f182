/*
 * Loads a picture file into a bitmap for the preview pane and paints it fitted into a framed
 * field. LoadFromFile checks the file's first bytes to choose the PNG reader or the bitmap's own
 * BMP reader, treats anything that throws or comes out empty as no picture, and drops the cached
 * scaled copy. Paint draws the field and the size text, fits the picture into the padded field,
 * and draws either the original or a copy that ScaleBitmapDown makes and Scaled keeps until the
 * wanted size changes.
 */
#include "host/dialogs/PicturePreview.h"

#include "host/core/SysUtils.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/graphics/PngFile.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>

namespace tarvo {

namespace {

// Gap in pixels between the field's edge and the picture on each side; Paint subtracts it twice
// from each dimension of the field.
constexpr int Padding = 6;

bool StartsLikePng(const std::string& fileName)
{
    char signature[8] = {};
    std::ifstream in(fileName, std::ios::binary);
    in.read(signature, sizeof signature);
    // A missing or shorter file leaves gcount below 8, so the answer is simply false without an
    // exception, and LoadImage hands the file to the BMP reader instead.
    return in.gcount() == 8 && std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0;
}

// PNG pixels are copied one row of Width words at a time into the bitmap's scan lines; SetSize can
// throw for an oversized image, which LoadFromFile catches along with any reader error.
std::unique_ptr<TBitmap> LoadImage(const std::string& fileName)
{
    auto bitmap = std::make_unique<TBitmap>();
    if (StartsLikePng(fileName)) {
        TPngImage png = LoadPngFromFile(fileName);
        bitmap->SetSize(png.Width, png.Height);
        for (int y = 0; y < png.Height; ++y)
            std::copy_n(png.Pixels.data() + static_cast<size_t>(y) * png.Width, png.Width, bitmap->ScanLine(y));
    } else {
        bitmap->LoadFromFile(fileName);
    }
    return bitmap;
}

} // namespace

// Each target pixel averages the source block from x*sw/width up to (x+1)*sw/width, and likewise
// in y; for example 10 source columns into 4 give the column ranges 0-1, 2-4, 5-6 and 7-9. Sums
// are 64-bit and each channel is divided on its own, so the top byte stays zero.
std::unique_ptr<TBitmap> ScaleBitmapDown(const TBitmap& source, int width, int height)
{
    auto result = std::make_unique<TBitmap>();
    int sw = source.Width();
    int sh = source.Height();
    // Clamping to the source size turns a request to enlarge into a plain copy at the source's
    // size, and zero or negative sizes become 1.
    width = std::clamp(width, 1, std::max(1, sw));
    height = std::clamp(height, 1, std::max(1, sh));
    result->SetSize(width, height);
    // An empty source gives a 1 x 1 result left at the white that SetSize fills new pixels with.
    if (sw == 0 || sh == 0)
        return result;
    for (int y = 0; y < height; ++y) {
        int y0 = static_cast<int>(static_cast<int64_t>(y) * sh / height);
        // The max keeps every range at least one row wide, so the divisor n below is never zero.
        int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * sh / height));
        uint32_t* out = result->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            int x0 = static_cast<int>(static_cast<int64_t>(x) * sw / width);
            int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * sw / width));
            uint64_t r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const uint32_t* row = source.ScanLine(sy);
                for (int sx = x0; sx < x1; ++sx) {
                    r += (row[sx] >> 16) & 0xFF;
                    g += (row[sx] >> 8) & 0xFF;
                    b += row[sx] & 0xFF;
                }
            }
            uint64_t n = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            out[x] = static_cast<uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
        }
    }
    return result;
}

// A new preview is 180 x 200 pixels until its owner places it.
TPicturePreview::TPicturePreview(TComponent* owner)
    : TGraphicControl(owner)
{
    SetBounds(0, 0, 180, 200);
}

TPicturePreview::~TPicturePreview() = default;

bool TPicturePreview::LoadFromFile(const std::string& fileName)
{
    std::unique_ptr<TBitmap> picture;
    // Any std::exception from the readers leaves picture null, so a bad file reads as "(None)"
    // rather than an error.
    try {
        picture = LoadImage(fileName);
    } catch (const std::exception&) {
        // Not an image we read (or not readable at all): nothing to show.
    }
    // A zero-size result, as from a stream of no bytes, counts as no picture.
    if (picture && (picture->Width() == 0 || picture->Height() == 0))
        picture.reset();
    FPicture = std::move(picture);
    // The cached copy belongs to the old picture; Scaled compares sizes only, so it must be
    // dropped even when the new picture would scale to the same size.
    FScaled.reset();
    Invalidate();
    return FPicture != nullptr;
}

void TPicturePreview::Clear()
{
    FPicture.reset();
    FScaled.reset();
    Invalidate();
}

std::string TPicturePreview::SizeText() const
{
    if (!FPicture)
        return "(None)";
    return IntToStr(FPicture->Width()) + " x " + IntToStr(FPicture->Height());
}

// FPicture must be non-null here; the copy is rebuilt only when the wanted size differs from the
// cached one.
const TBitmap& TPicturePreview::Scaled(int width, int height)
{
    if (!FScaled || FScaled->Width() != width || FScaled->Height() != height)
        FScaled = ScaleBitmapDown(*FPicture, width, height);
    return *FScaled;
}

void TPicturePreview::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    // One text line's height, plus a 4-pixel gap, is taken off the bottom for the size text; the
    // field gets the rest, never below zero.
    int lineHeight = canvas->TextHeight("Ag");
    TRect field = Rect(0, 0, Width(), std::max(0, Height() - lineHeight - 4));
    theme::DrawField(canvas, field, Enabled(), false);
    TRect text = Rect(0, field.Bottom + 4, Width(), Height());
    canvas->Brush()->SetStyle(bsClear);
    // The size text is drawn before the early return so "(None)" appears when there is no picture.
    canvas->DrawText(SizeText(), text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (!FPicture)
        return;
    int areaWidth = field.Width() - 2 * Padding;
    int areaHeight = field.Height() - 2 * Padding;
    if (areaWidth <= 0 || areaHeight <= 0)
        return;
    // Fit inside the area keeping the proportions; small pictures keep
    // their size.
    int w = FPicture->Width();
    int h = FPicture->Height();
    if (w > areaWidth || h > areaHeight) {
        // Compares the picture's proportions with the area's by cross-multiplying in 64 bits; a
        // relatively wider picture is fitted to the width. Example: 400 x 100 in a 156 x 176 area
        // gives 70400 > 15600, so h = 100 * 156 / 400 = 39 and w = 156.
        if (static_cast<int64_t>(w) * areaHeight > static_cast<int64_t>(h) * areaWidth) {
            h = std::max(1, static_cast<int>(static_cast<int64_t>(h) * areaWidth / w));
            w = areaWidth;
        } else {
            w = std::max(1, static_cast<int>(static_cast<int64_t>(w) * areaHeight / h));
            h = areaHeight;
        }
    }
    int left = field.Left + Padding + (areaWidth - w) / 2;
    int top = field.Top + Padding + (areaHeight - h) / 2;
    // A picture that already fits is drawn as it is, with no scaled copy built.
    if (w == FPicture->Width() && h == FPicture->Height())
        canvas->Draw(left, top, FPicture.get());
    else
        canvas->Draw(left, top, &Scaled(w, h));
}

} // namespace tarvo
