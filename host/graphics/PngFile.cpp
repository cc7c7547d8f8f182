/*
 * Converts between surfaces of 0x00RRGGBB words and PNG bytes through libpng's simplified
 * png_image interface. Encoding repacks each word into RGB or RGBA bytes, asks libpng once for the
 * file size and then writes into a buffer of that size. Decoding reads the header, refuses empty
 * or oversized images, lets libpng convert to BGRA bytes and assembles the words from them. The
 * file functions wrap these two and add the file name to decoding and encoding errors, while a
 * guard frees libpng's state on every exit.
 */
#include "host/graphics/PngFile.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"

#include <png.h>

#include <cstring>

namespace tarvo {

namespace {

// Frees what libpng's simplified interface holds when an image is left
// half-way, whatever way the function is left.
struct TImageGuard {
    // Holds the image by reference, so each caller declares the guard right after its png_image;
    // the destructor then runs on normal return and on every throw.
    png_image& Image;
    ~TImageGuard() { png_image_free(&Image); }
};

std::string LibraryMessage(const png_image& image)
{
    // libpng fills this text when a call fails; an empty one is replaced by a generic text so the
    // raised message never ends in a bare colon.
    std::string message = image.message;
    return message.empty() ? "unknown error" : message;
}

void CheckSurface(const uint32_t* pixels, int width, int height, int stride)
{
    // Refused before any buffer is sized, so a 0 x 5 surface never reaches libpng.
    if (width <= 0 || height <= 0)
        throw EInvalidGraphic("Cannot write an empty image as PNG (" + std::to_string(width) + " x "
            + std::to_string(height) + ")");
    // A stride of at least width keeps each row's width words inside that row.
    if (!pixels || stride < width)
        throw EInvalidGraphic("Cannot write an image as PNG: stride " + std::to_string(stride)
            + " is shorter than the width " + std::to_string(width));
}

} // namespace

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, int stride, const uint8_t* alpha)
{
    CheckSurface(pixels, width, height, stride);
    int channels = alpha ? 4 : 3;
    // Sized in size_t so that, for example, 20000 x 20000 x 4 = 1.6e9 bytes is computed without
    // int overflow.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * channels);
    uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // PNG wants red, green, blue in that order, so 0x00123456 becomes the bytes 12 34 56;
            // the top byte is ignored.
            uint32_t p = row[x];
            *out++ = static_cast<uint8_t>(p >> 16);
            *out++ = static_cast<uint8_t>(p >> 8);
            *out++ = static_cast<uint8_t>(p);
            if (alpha)
                *out++ = alpha[static_cast<size_t>(y) * width + x];
        }
    }

    png_image image;
    // The simplified interface expects a zeroed structure with only the version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    TImageGuard guard { image };
    png_alloc_size_t size = 0;
    // The first call only works out the size of the file.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
        throw EInvalidGraphic("Cannot encode PNG image: " + LibraryMessage(image));
    std::vector<uint8_t> bytes(size);
    // The second call writes into the buffer sized by the first, and size receives the number of
    // bytes actually written.
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        throw EInvalidGraphic("Cannot encode PNG image: " + LibraryMessage(image));
    // Trims to the written length in case it is shorter than the estimate.
    bytes.resize(size);
    return bytes;
}

void SavePngToFile(
    const std::string& fileName, const uint32_t* pixels, int width, int height, int stride, const uint8_t* alpha)
{
    std::vector<uint8_t> bytes;
    try {
        // Only encoding errors are rethrown with the file name; other exceptions pass through
        // unchanged.
        bytes = EncodePng(pixels, width, height, stride, alpha);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic("Cannot write PNG file \"" + fileName + "\": " + e.Message());
    }
    SaveFileAtomically(fileName,
        [&](TStream& stream) { stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); });
}

TPngImage DecodePng(const uint8_t* bytes, size_t size)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    TImageGuard guard { image };
    // Checked after the guard exists, so the zeroed image is still handed to png_image_free on
    // this throw.
    if (!bytes || size == 0)
        throw EInvalidGraphic("not a PNG image: no data");
    if (!png_image_begin_read_from_memory(&image, bytes, size))
        throw EInvalidGraphic("not a readable PNG image: " + LibraryMessage(image));
    // Two 32-bit dimensions multiplied in 64 bits cannot overflow; 10000 x 10000 = 1e8 exceeds the
    // cap of 2^26 = 67,108,864 and is refused before the pixel buffer is allocated.
    int64_t pixels = int64_t { image.width } * image.height;
    if (image.width == 0 || image.height == 0 || pixels > MaxPngPixels)
        throw EInvalidGraphic("PNG image of " + std::to_string(image.width) + " x " + std::to_string(image.height)
            + " pixels is larger than " + std::to_string(MaxPngPixels) + " pixels");

    // BGRA bytes in memory are the words 0xAARRGGBB on a little-endian
    // machine; read bytes and assemble the words so any byte order works.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bgra(static_cast<size_t>(pixels) * 4);
    // A row stride of 0 lets libpng take width times the format's 4 bytes, which matches bgra; a
    // null background keeps alpha as data.
    if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr))
        throw EInvalidGraphic("not a readable PNG image: " + LibraryMessage(image));

    TPngImage result;
    result.Width = static_cast<int>(image.width);
    result.Height = static_cast<int>(image.height);
    result.Pixels.resize(static_cast<size_t>(pixels));
    const uint8_t* in = bgra.data();
    for (uint32_t& p : result.Pixels) {
        // The alpha byte in[3] is skipped, so the top byte stays zero: blue 0x10, green 0x20, red
        // 0x30 give 0x00302010.
        p = (uint32_t { in[2] } << 16) | (uint32_t { in[1] } << 8) | in[0];
        in += 4;
    }
    return result;
}

TPngImage LoadPngFromFile(const std::string& fileName)
{
    TMemoryStream stream;
    // Read errors from the stream propagate as they are; only decoding errors get the file name
    // added.
    stream.LoadFromFile(fileName);
    try {
        return DecodePng(stream.Memory(), static_cast<size_t>(stream.Size()));
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic("Cannot read PNG file \"" + fileName + "\": " + e.Message());
    }
}

} // namespace tarvo
