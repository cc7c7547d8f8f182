#pragma once

#include <cstdint>
#include <optional>

namespace tarvo {

// The integer range and position of the progress bar and the slider. The
// setters keep MinValue < MaxValue and MinValue <= Position <= MaxValue:
// a bound that would break the first is ignored, a position outside the
// range is clamped, and a bound moved past Position takes Position along.
//
// While a form file is read (loading), the bounds and the position are only
// noted: they arrive one at a time (MaxValue first), and checking each
// against the other's old value would drop a stored range that lies wholly
// below the default one. Loaded applies them together.
class TKrRange {
public:
    // What a setter changed, so that the control repaints (rcBounds) and,
    // for a new position, also reports it (rcPosition).
    enum TChange : uint8_t { rcNone,
        rcBounds,
        rcPosition };

    int32_t MinValue() const { return FMinValue; }
    int32_t MaxValue() const { return FMaxValue; }
    int32_t Position() const { return FPosition; }

    TChange SetMinValue(int32_t value, bool loading);
    TChange SetMaxValue(int32_t value, bool loading);
    TChange SetPosition(int32_t value, bool loading);
    // Applies what was noted while loading; changes nothing when nothing
    // was.
    void Loaded();

private:
    int32_t FMinValue { 0 };
    int32_t FMaxValue { 100 };
    int32_t FPosition { 0 };
    std::optional<int32_t> FLoadedMin;
    std::optional<int32_t> FLoadedMax;
    std::optional<int32_t> FLoadedPosition;
};

} // namespace tarvo
