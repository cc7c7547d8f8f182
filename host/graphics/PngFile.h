#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

// PNG files for surfaces of 32-bit words 0x00RRGGBB (top byte zero), rows
// from the top, stride counted in words. Files are written as opaque 8-bit
// RGB, or as RGBA when an opacity mask is given; on reading, any format
// libpng knows is converted to that, and an alpha channel is dropped.

// The pixels of a PNG image, rows Width words apart.
struct TPngImage {
    int Width { 0 };
    int Height { 0 };
    std::vector<uint32_t> Pixels;
};

// The largest image read, in pixels; larger files are refused before any
// pixel memory is taken.
constexpr int64_t MaxPngPixels = int64_t { 1 } << 26;

// The PNG bytes of a surface. With alpha (width x height bytes, rows
// width apart) the image is written with that opacity per pixel. Raises
// EInvalidGraphic for an empty surface or one whose stride is shorter than
// its width.
std::vector<uint8_t> EncodePng(
    const uint32_t* pixels, int width, int height, int stride, const uint8_t* alpha = nullptr);
// Writes a surface to a PNG file, replacing it atomically.
void SavePngToFile(const std::string& fileName, const uint32_t* pixels, int width, int height, int stride,
    const uint8_t* alpha = nullptr);

// Raises EInvalidGraphic, naming what is wrong, for bytes that are not a
// readable PNG image or one larger than MaxPngPixels.
TPngImage DecodePng(const uint8_t* bytes, size_t size);
// Raises EFOpenError when the file cannot be read and EInvalidGraphic,
// naming the file, when it is not a readable PNG image.
TPngImage LoadPngFromFile(const std::string& fileName);

} // namespace tarvo
