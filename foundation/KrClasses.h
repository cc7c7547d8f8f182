#pragma once

#include "host/core/Object.h"
#include "host/core/Types.h"

#include <cstdint>

namespace tarvo {

template<typename T>
class TPropertyList;

// A value object with an update counter and a change event. Changed is the
// one place that fires OnChange, and only while no update is open; EndUpdate
// calls Changed whether or not anything changed, so a balanced
// BeginUpdate/EndUpdate pair fires exactly once at the outermost EndUpdate.
class TKrPersistent : public TPersistent {
public:
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    int UpdateCount() const { return FUpdateCount; }

    // Set by the owning object; called with this object as sender.
    TNotifyEvent OnChange;

private:
    int FUpdateCount { 0 };
};

// Opens an update on construction and ends it on destruction, so an
// exception between the two still fires the notification.
class TKrUpdateGuard {
public:
    explicit TKrUpdateGuard(TKrPersistent& target)
        : FTarget(target)
    {
        FTarget.BeginUpdate();
    }
    ~TKrUpdateGuard() { FTarget.EndUpdate(); }
    TKrUpdateGuard(const TKrUpdateGuard&) = delete;
    TKrUpdateGuard& operator=(const TKrUpdateGuard&) = delete;

private:
    TKrPersistent& FTarget;
};

// The source rectangle of a skinned control's images inside a bitmap.
// Values are stored as given: zero or negative sizes are the caller's to
// interpret.
class TKrClipRect : public TKrPersistent {
public:
    // Publishes Left, Top, Width and Height, each with default 0.
    static void DescribeProperties(TPropertyList<TKrClipRect>& p);

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetLeft(int32_t value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int32_t value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int32_t value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int32_t value) { SetBounds(FLeft, FTop, FWidth, value); }

    // Sets all four at once with one notification; equal values notify nothing.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    // (Left, Top, Left + Width, Top + Height).
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

    void Assign(TPersistent* source) override;

private:
    int32_t FLeft { 0 };
    int32_t FTop { 0 };
    int32_t FWidth { 0 };
    int32_t FHeight { 0 };
};

// Four border widths, each 1 when new.
class TKrOutlineRect : public TKrPersistent {
public:
    int32_t LeftWidth() const { return FLeftWidth; }
    int32_t TopHeight() const { return FTopHeight; }
    int32_t RightWidth() const { return FRightWidth; }
    int32_t BottomHeight() const { return FBottomHeight; }
    void SetLeftWidth(int32_t value) { SetField(FLeftWidth, value); }
    void SetTopHeight(int32_t value) { SetField(FTopHeight, value); }
    void SetRightWidth(int32_t value) { SetField(FRightWidth, value); }
    void SetBottomHeight(int32_t value) { SetField(FBottomHeight, value); }

    void Assign(TPersistent* source) override;

private:
    void SetField(int32_t& field, int32_t value);

    int32_t FLeftWidth { 1 };
    int32_t FTopHeight { 1 };
    int32_t FRightWidth { 1 };
    int32_t FBottomHeight { 1 };
};

// An integer of the subrange 1..99 held in one byte.
using TKrGlyphInt = uint8_t;
inline constexpr TKrGlyphInt KrGlyphIntMin = 1;
inline constexpr TKrGlyphInt KrGlyphIntMax = 99;

} // namespace tarvo
