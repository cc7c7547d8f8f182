#pragma once

// Pixel layout of TBitmap
// -----------------------
// A bitmap holds its pixels top-down as 32-bit words 0x00RRGGBB: red in bits
// 16-23, green in 8-15, blue in 0-7, and the top byte always zero. This is the
// word order of X11 ZPixmap images and of the rows of a 32-bit BMP file, so
// both can be copied without reordering. Rows are contiguous and the stride
// is exactly Width words: the pixel (x, y) is word y * Width + x, and
// ScanLine(y) points at word y * Width.
//
// The pixels are always held this way whatever PixelFormat says. The format
// is only a tag that decides how the bitmap is written to a BMP file (1, 4 or
// 8 bits with a palette; 15, 16, 24 or 32 bits). A bitmap created in code
// says pf24bit; a loaded bitmap says the depth of its file.
//
// Colours at the canvas (TCanvas::Pixels) are TColor values 0x00BBGGRR; the
// canvas converts between the two orders.

#include "host/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {

class TCanvas;
class TStream;

enum TPixelFormat { pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom };

// The largest width or height a bitmap may have, and the largest number of
// pixels in all. Every reader checks a file's dimensions against both before
// it allocates anything, and SetSize refuses anything larger.
constexpr int32_t MaxBitmapDimension = 32767;
constexpr int64_t MaxBitmapPixels = int64_t { 1 } << 26;

// Pixel words and TColor values (0x00BBGGRR) swap red and blue.
constexpr uint32_t ColorToPixel(uint32_t bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }
constexpr uint32_t PixelToColor(uint32_t rgb) { return ColorToPixel(rgb); }

// An image in memory that can be drawn on through its canvas and read from
// and written to BMP files. Every change of size, format, palette or content
// (through Assign, loading or the canvas) fires OnChange once afterwards;
// writing through ScanLine does not.
class TBitmap : public TPersistent {
public:
    TBitmap();
    ~TBitmap() override;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetWidth(int32_t width) { SetSize(width, FHeight); }
    void SetHeight(int32_t height) { SetSize(FWidth, height); }
    // Resizes the bitmap. The pixels of the overlap of the old and the new
    // size stay; new pixels are white. A negative dimension counts as 0; a
    // dimension above MaxBitmapDimension or more than MaxBitmapPixels pixels
    // raise EInvalidGraphic and change nothing.
    void SetSize(int32_t width, int32_t height);
    // True when the bitmap has no pixels (width or height 0).
    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat format);

    // The colours of a 1-, 4- or 8-bit bitmap as pixel words, in index
    // order: kept from the file a bitmap was loaded from, and used when the
    // bitmap is saved at 8 bits or fewer and holds no colour outside it.
    const std::vector<uint32_t>& Palette() const { return FPalette; }
    void SetPalette(std::vector<uint32_t> palette);

    // The first pixel word of row y (0 = top). Raises ERangeError for a row
    // outside the bitmap.
    uint32_t* ScanLine(int32_t y) { return const_cast<uint32_t*>(static_cast<const TBitmap*>(this)->ScanLine(y)); }
    const uint32_t* ScanLine(int32_t y) const
    {
        if (y < 0 || y >= FHeight || FWidth == 0)
            RowOutOfRange(y);
        return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
    }
    // All pixels, row after row; nullptr when the bitmap is empty.
    uint32_t* Bits() { return FPixels.empty() ? nullptr : FPixels.data(); }
    const uint32_t* Bits() const { return FPixels.empty() ? nullptr : FPixels.data(); }

    // The canvas that draws on this bitmap; owned by the bitmap and always
    // covering all of it.
    TCanvas* Canvas();

    // A TBitmap source copies size, pixels, format and palette; nil empties
    // this bitmap (the format stays). Other sources raise EConvertError.
    void Assign(TPersistent* source) override;
    // In form files the pixels are the binary property Data: one BMP file
    // image, as SaveToStream writes it.
    void DefineProperties(TFiler* filer) override;

    // Reads one BMP file image from the stream's position, consuming exactly
    // the byte count its file header gives. A stream that holds no bytes at
    // all reads as an empty bitmap. A malformed image raises EInvalidGraphic,
    // a stream that ends early EReadError; the bitmap is then unchanged.
    void LoadFromStream(TStream& stream);
    // Writes one BMP file image in the depth PixelFormat asks for. An empty
    // bitmap writes nothing.
    void SaveToStream(TStream& stream) const;
    // As LoadFromStream, from a file; the messages of errors in the file's
    // content name the file.
    void LoadFromFile(const std::string& fileName);
    // Writes the file under a temporary name and renames it over fileName,
    // so a failed write leaves the old file as it was.
    void SaveToFile(const std::string& fileName) const;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    // Pixel words that a resize leaves unwritten, for code that writes every
    // one of them at once (a decoder, a copy).
    template<typename T>
    struct TUnfilledAllocator : std::allocator<T> {
        template<typename U>
        struct rebind {
            using other = TUnfilledAllocator<U>;
        };
        TUnfilledAllocator() = default;
        template<typename U>
        TUnfilledAllocator(const TUnfilledAllocator<U>&) noexcept
        {
        }
        template<typename U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template<typename U, typename... A>
        void construct(U* p, A&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
        }
    };
    using TPixelWords = std::vector<uint32_t, TUnfilledAllocator<uint32_t>>;

    [[noreturn]] void RowOutOfRange(int32_t y) const;
    void BindCanvas();

    int32_t FWidth { 0 };
    int32_t FHeight { 0 };
    TPixelFormat FPixelFormat { pf24bit };
    TPixelWords FPixels;
    std::vector<uint32_t> FPalette;
    std::unique_ptr<TCanvas> FCanvas;
};

} // namespace tarvo
