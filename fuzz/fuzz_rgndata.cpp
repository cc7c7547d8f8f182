// Feeds arbitrary bytes to the region data reader. Malformed data must raise
// its error; an accepted region must be canonical and survive a round trip
// through its own region data.
#include "host/core/Exceptions.h"
#include "host/graphics/Region.h"

#include <cstdint>
#include <cstdlib>

using namespace tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRegion region;
    try {
        region = ExtCreateRegion(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    if (!region.IsValid())
        std::abort();
    if (ExtCreateRegion(GetRegionData(region)) != region)
        std::abort();
    return 0;
}
