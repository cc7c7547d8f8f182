/*
 * Implements the range setters and the deferred apply. Each setter either notes the value while
 * loading and reports rcNone, or checks it against the current state and reports what changed. A
 * bound that passes Position forwards to SetPosition, so it reports rcPosition instead.
 */
#include "controls/KrRange.h"

#include <algorithm>

namespace tarvo {

TKrRange::TChange TKrRange::SetMaxValue(int32_t value, bool loading)
{
    if (loading) {
        FLoadedMax = value;
        return rcNone;
    }
    // A bound equal to the other is refused: with MinValue 0, SetMaxValue(0) changes nothing.
    if (value == FMaxValue || value <= FMinValue)
        return rcNone;
    FMaxValue = value;
    if (value < FPosition)
        return SetPosition(value, loading);
    return rcBounds;
}

TKrRange::TChange TKrRange::SetMinValue(int32_t value, bool loading)
{
    if (loading) {
        FLoadedMin = value;
        return rcNone;
    }
    if (value == FMinValue || value >= FMaxValue)
        return rcNone;
    FMinValue = value;
    if (value > FPosition)
        return SetPosition(value, loading);
    return rcBounds;
}

TKrRange::TChange TKrRange::SetPosition(int32_t value, bool loading)
{
    if (loading) {
        FLoadedPosition = value;
        return rcNone;
    }
    // For example, in 0..100, SetPosition(150) stores 100.
    value = std::min(std::max(value, FMinValue), FMaxValue);
    if (value == FPosition)
        return rcNone;
    FPosition = value;
    return rcPosition;
}

void TKrRange::Loaded()
{
    int32_t low = FLoadedMin.value_or(FMinValue);
    int32_t high = FLoadedMax.value_or(FMaxValue);
    // For example, a stored range of -50..-10 is taken whole here, although -10 alone would fail
    // against the default MinValue of 0.
    if (low < high) {
        FMinValue = low;
        FMaxValue = high;
    } else {
        // Not a range: take the bounds one after the other, in the order
        // they were read, each only where it keeps MinValue < MaxValue.
        if (high > FMinValue)
            FMaxValue = high;
        // For example, loaded 200..150 with defaults 0..100 gives MaxValue 150, and MinValue stays
        // 0.
        if (low < FMaxValue)
            FMinValue = low;
    }
    FPosition = std::min(std::max(FLoadedPosition.value_or(FPosition), FMinValue), FMaxValue);
    // Clearing the notes means a second Loaded keeps the current values.
    FLoadedMin.reset();
    FLoadedMax.reset();
    FLoadedPosition.reset();
}

} // namespace tarvo
