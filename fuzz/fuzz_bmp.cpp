// Feeds arbitrary bytes to the BMP reader. A rejected image must raise one
// of the reader's own errors; an accepted one must save and load back with
// the same size and pixels.
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    TBitmap bitmap;
    try {
        bitmap.LoadFromStream(stream);
    } catch (const EInvalidGraphic&) {
        return 0;
    } catch (const EReadError&) {
        return 0;
    }

    TMemoryStream saved;
    bitmap.SaveToStream(saved);
    saved.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(saved); // any exception here is a finding
    if (saved.Position() != saved.Size())
        std::abort();
    if (back.Width() != bitmap.Width() || back.Height() != bitmap.Height())
        std::abort();
    size_t count = size_t(bitmap.Width()) * size_t(bitmap.Height());
    if (count && std::memcmp(back.Bits(), bitmap.Bits(), count * sizeof(uint32_t)) != 0)
        std::abort();
    return 0;
}
