/*
 * Clamps 64-bit values into the 32-bit range (3,000,000,000 becomes 2,147,483,647) and builds
 * rectangles whose edges are each clamped that way.
 */
#include "controls/KrGeometry.h"

#include <algorithm>
#include <limits>

namespace tarvo {

int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

TRect SaturatedBounds(int64_t left, int64_t top, int64_t width, int64_t height)
{
    return Rect(Saturate(left), Saturate(top), Saturate(left + width), Saturate(top + height));
}

} // namespace tarvo
