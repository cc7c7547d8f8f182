// Decodes arbitrary bytes as a PNG image. A failure must be EInvalidGraphic;
// an image that decodes must encode and decode back to the same pixels.

#include "host/core/Exceptions.h"
#include "host/graphics/PngFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvo;
    TPngImage image;
    try {
        image = DecodePng(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    std::vector<uint8_t> bytes = EncodePng(image.Pixels.data(), image.Width, image.Height, image.Width);
    TPngImage back = DecodePng(bytes.data(), bytes.size());
    if (back.Width != image.Width || back.Height != image.Height || back.Pixels != image.Pixels)
        std::abort();
    return 0;
}
