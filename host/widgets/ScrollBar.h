#pragma once

#include "host/core/Types.h"

#include <functional>
#include <memory>

namespace tarvo {

class TCanvas;
class TTimer;

enum TScrollBarKind { sbHorizontal,
    sbVertical };

// The parts of a scroll bar that a point can hit. "Up" is towards Min: the
// top arrow of a vertical bar, the left arrow of a horizontal one.
enum TScrollBarArea { saNone,
    saLineUp,
    saLineDown,
    saPageUp,
    saPageDown,
    saThumb };

// A scroll bar that a control draws and drives inside its own area (a list
// box, a scroll box, a drop-down list); not a control of its own. The
// control places it with SetBounds (its own coordinates), paints it, hands
// it the pointer events that fall on it, and learns through OnScroll that
// the user moved the position and through OnInvalidate that its look
// changed.
//
// Range: Position runs from Min to MaxPosition, which is Max - PageSize + 1
// (Max when PageSize is 0); PageSize is how much of Min..Max shows at once
// and sets the thumb's share of the track. A bar with nothing to scroll
// shows greyed arrows and no thumb.
//
// Pointer: a press on an arrow moves by SmallChange, one on the track by
// LargeChange (PageSize when 0) towards the pointer; both repeat while the
// button is held over the same part, after RepeatDelay milliseconds and
// then every RepeatInterval (on the application's timers, so the headless
// clock drives them). The thumb follows the pointer while dragged.
class TScrollBarPart {
public:
    static constexpr int RepeatDelay = 400;
    static constexpr int RepeatInterval = 50;
    // The thumb never gets shorter than this, so that it stays easy to grab.
    static constexpr int MinThumbLength = 16;

    explicit TScrollBarPart(TScrollBarKind kind);
    ~TScrollBarPart();
    TScrollBarPart(const TScrollBarPart&) = delete;
    TScrollBarPart& operator=(const TScrollBarPart&) = delete;

    TScrollBarKind Kind() const { return FKind; }
    const TRect& BoundsRect() const { return FBounds; }
    void SetBounds(const TRect& rect);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int PageSize() const { return FPageSize; }
    int Position() const { return FPosition; }
    int MaxPosition() const;
    // Sets the range and the position (clamped) at once, without OnScroll.
    // Max below Min counts as Min; PageSize is kept within 0..Max-Min+1.
    void SetParams(int min, int max, int pageSize, int position);
    // Moves the position (clamped) without OnScroll.
    void SetPosition(int value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int value) { FSmallChange = value < 1 ? 1 : value; }
    // 0: a page is PageSize.
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int value) { FLargeChange = value < 0 ? 0 : value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Whether there is anything to scroll: the bar is enabled and its
    // range is larger than a page.
    bool Scrollable() const { return FEnabled && MaxPosition() > FMin; }

    // Geometry, in the owner's coordinates.
    TRect AreaRect(TScrollBarArea area) const;
    TScrollBarArea HitTest(TPoint point) const;

    void Paint(TCanvas* canvas) const;

    // Pointer events. MouseDown takes a left press inside the bar and
    // returns whether it did; while Tracking the owner passes the moves and
    // the release on (it holds the pointer capture). Moves without a press
    // light up the part under the pointer.
    bool MouseDown(TPoint point);
    void MouseMove(TPoint point);
    void MouseUp(TPoint point);
    void MouseLeave();
    bool Tracking() const { return FPressed != saNone; }
    TScrollBarArea Pressed() const { return FPressed; }
    // Ends a press without further scrolling (the owner lost the capture
    // or the focus).
    void CancelTracking();

    // The user moved the position; position is the new one.
    std::function<void(int position)> OnScroll;
    // The look changed: the owner repaints BoundsRect.
    std::function<void()> OnInvalidate;

private:
    // Lengths along the bar: where the track starts and how long it is,
    // and the thumb's length and offset into the track.
    struct TLayout {
        int Start { 0 };
        int Length { 0 };
        int Arrow { 0 };
        int TrackStart { 0 };
        int TrackLength { 0 };
        int ThumbLength { 0 };
        int ThumbOffset { 0 };
    };
    TLayout Layout() const;
    int Along(TPoint point) const;
    int PageStep() const;
    void Step(TScrollBarArea area);
    void ScrollTo(int position);
    void RepeatTick();
    void StopRepeat();
    void SetHot(TScrollBarArea area);
    void Changed() const;

    TScrollBarKind FKind;
    TRect FBounds;
    int FMin { 0 };
    int FMax { 0 };
    int FPageSize { 0 };
    int FPosition { 0 };
    int FSmallChange { 1 };
    int FLargeChange { 0 };
    bool FEnabled { true };
    TScrollBarArea FHot { saNone };
    TScrollBarArea FPressed { saNone };
    TPoint FPointer;
    // Where along the thumb it was grabbed.
    int FGrab { 0 };
    std::unique_ptr<TTimer> FTimer;
};

} // namespace tarvo
