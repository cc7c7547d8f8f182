#pragma once

#include "host/core/Types.h"

#include <cstdint>

namespace tarvo {

// Clip rectangles, spacings and steps come from skin and form files and may
// hold any 32-bit value, so the controls form their sums and differences in
// 64 bits and bring the results back to 32 here, stopping at either end.
int32_t Saturate(int64_t value);

// The rectangle (left, top, left + width, top + height), each edge
// saturated.
TRect SaturatedBounds(int64_t left, int64_t top, int64_t width, int64_t height);

} // namespace tarvo
