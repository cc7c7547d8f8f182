/*
 * Implements a scroll bar that lives inside another control: it keeps the range, position and page
 * size, works out its geometry on demand from its bounds and range, hit-tests and paints, and runs
 * a pointer state machine of hot and pressed areas with a repeat timer. Every visible change goes
 * through Changed to OnInvalidate. Only ScrollTo, which is reached through user input, calls
 * OnScroll; SetParams and SetPosition never do. Sums and products use 64-bit values, so ranges
 * that span most of int do not overflow.
 */
#include "host/widgets/ScrollBar.h"

#include "host/controls/Timer.h"
#include "host/graphics/Canvas.h"
#include "host/widgets/Theme.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarvo {

namespace {

// The arrows' look beside the theme's track and thumb colours.
constexpr TColor ArrowGlyph = RGB(96, 96, 96);
constexpr TColor ArrowGlyphDisabled = RGB(191, 191, 191);
constexpr TColor ArrowHot = RGB(218, 218, 218);
constexpr TColor ArrowPressed = RGB(96, 96, 96);
constexpr TColor ThumbPressed = RGB(96, 96, 96);
// The thumb is this much narrower than the bar on each side.
constexpr int ThumbInset = 2;

// Clamps while still 64-bit and then narrows, so a sum such as INT_MAX + 1 becomes high instead of
// wrapping.
int ClampToInt(int64_t value, int low, int high) { return static_cast<int>(std::clamp<int64_t>(value, low, high)); }

} // namespace

TScrollBarPart::TScrollBarPart(TScrollBarKind kind)
    : FKind(kind)
{
}

TScrollBarPart::~TScrollBarPart() = default;

void TScrollBarPart::SetBounds(const TRect& rect)
{
    if (rect == FBounds)
        return;
    FBounds = rect;
    Changed();
}

int TScrollBarPart::MaxPosition() const
{
    // With Min 0, Max 99 and PageSize 10 this gives 90; a page that covers the whole range gives
    // Min, because of the outer max.
    if (FPageSize <= 0)
        return FMax;
    return std::max(FMin, static_cast<int>(std::min<int64_t>(int64_t { FMax } - FPageSize + 1, FMax)));
}

void TScrollBarPart::SetParams(int min, int max, int pageSize, int position)
{
    // The span is counted in 64 bits because INT_MIN..INT_MAX holds 2^32 values; PageSize is then
    // kept within 0 and that span, capped at INT_MAX.
    max = std::max(max, min);
    int64_t span = int64_t { max } - min + 1;
    pageSize = ClampToInt(pageSize, 0, static_cast<int>(std::min<int64_t>(span, std::numeric_limits<int>::max())));
    if (min == FMin && max == FMax && pageSize == FPageSize && position == FPosition)
        return;
    FMin = min;
    FMax = max;
    FPageSize = pageSize;
    // The position is clamped only after the fields are stored, because MaxPosition reads them.
    FPosition = std::clamp(position, FMin, MaxPosition());
    // A range that shrinks to nothing to scroll ends a press in progress.
    if (!Scrollable() && FPressed != saNone)
        CancelTracking();
    Changed();
}

void TScrollBarPart::SetPosition(int value) { SetParams(FMin, FMax, FPageSize, value); }

void TScrollBarPart::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    if (!value)
        CancelTracking();
    Changed();
}

TScrollBarPart::TLayout TScrollBarPart::Layout() const
{
    // Example for a vertical bar 17 wide and 200 tall, range 0..99, PageSize 10 and position 45:
    // Arrow 17, track 183, thumb 183*10/100 = 18, travel 165, offset 165*45/90 = 82.
    TLayout l;
    bool vertical = FKind == sbVertical;
    l.Start = vertical ? FBounds.Top : FBounds.Left;
    l.Length = std::max(0, vertical ? FBounds.Height() : FBounds.Width());
    int thickness = std::max(0, vertical ? FBounds.Width() : FBounds.Height());
    // Square arrows, shortened when the bar is too short for two.
    l.Arrow = std::min(thickness, l.Length / 2);
    l.TrackStart = l.Start + l.Arrow;
    l.TrackLength = l.Length - 2 * l.Arrow;
    if (!Scrollable())
        return l;
    int64_t span = int64_t { FMax } - FMin + 1;
    // With PageSize 0 the thumb is square, as long as the bar is thick.
    int64_t thumb = FPageSize > 0 ? int64_t { l.TrackLength } * FPageSize / span : thickness;
    thumb = std::max<int64_t>(thumb, MinThumbLength);
    if (thumb > l.TrackLength)
        return l; // no room for a thumb: the track only pages
    l.ThumbLength = static_cast<int>(thumb);
    int64_t travel = l.TrackLength - l.ThumbLength;
    // The divisor is not zero here, because Scrollable held above.
    l.ThumbOffset = static_cast<int>(travel * (int64_t { FPosition } - FMin) / (int64_t { MaxPosition() } - FMin));
    return l;
}

TRect TScrollBarPart::AreaRect(TScrollBarArea area) const
{
    TLayout l = Layout();
    // A span along the bar, across its whole thickness.
    auto span = [this](int from, int to) {
        return FKind == sbVertical ? Rect(FBounds.Left, from, FBounds.Right, to) : Rect(from, FBounds.Top, to, FBounds.Bottom);
    };
    int trackEnd = l.TrackStart + l.TrackLength;
    int thumbStart = l.TrackStart + l.ThumbOffset;
    int thumbEnd = thumbStart + l.ThumbLength;
    bool thumb = l.ThumbLength > 0;
    switch (area) {
    case saNone:
        return TRect {};
    case saLineUp:
        return span(l.Start, l.Start + l.Arrow);
    case saLineDown:
        return span(l.Start + l.Length - l.Arrow, l.Start + l.Length);
    case saThumb:
        return thumb ? span(thumbStart, thumbEnd) : TRect {};
    case saPageUp:
        if (!Scrollable())
            return TRect {};
        // With no thumb, the track splits at its middle into a page-up half and a page-down half.
        return span(l.TrackStart, thumb ? thumbStart : l.TrackStart + l.TrackLength / 2);
    case saPageDown:
        if (!Scrollable())
            return TRect {};
        return span(thumb ? thumbEnd : l.TrackStart + l.TrackLength / 2, trackEnd);
    }
    return TRect {};
}

TScrollBarArea TScrollBarPart::HitTest(TPoint point) const
{
    if (!PtInRect(FBounds, point))
        return saNone;
    // Areas are tried in this order and the first match wins.
    for (TScrollBarArea area : { saLineUp, saLineDown, saThumb, saPageUp, saPageDown })
        if (PtInRect(AreaRect(area), point))
            return area;
    return saNone;
}

void TScrollBarPart::Paint(TCanvas* canvas) const
{
    if (FBounds.IsEmpty())
        return;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(theme::ScrollTrack);
    canvas->FillRect(FBounds);
    bool scrollable = Scrollable();
    bool vertical = FKind == sbVertical;
    for (TScrollBarArea arrow : { saLineUp, saLineDown }) {
        TRect r = AreaRect(arrow);
        // A pressed arrow looks pressed only while the pointer is still over it; MouseMove clears
        // FHot when the pointer leaves.
        bool pressed = scrollable && FPressed == arrow && FHot == arrow;
        bool hot = scrollable && FHot == arrow;
        if (pressed || hot) {
            canvas->Brush()->SetColor(pressed ? ArrowPressed : ArrowHot);
            canvas->FillRect(r);
        }
        theme::TArrowDirection direction = arrow == saLineUp ? (vertical ? theme::adUp : theme::adLeft)
                                                             : (vertical ? theme::adDown : theme::adRight);
        theme::DrawArrow(canvas, r, direction, !scrollable ? ArrowGlyphDisabled : pressed ? clWhite
                                                                                          : ArrowGlyph);
    }
    TRect thumb = AreaRect(saThumb);
    if (!scrollable || thumb.IsEmpty())
        return;
    if (vertical) {
        thumb.Left += ThumbInset;
        thumb.Right -= ThumbInset;
    } else {
        thumb.Top += ThumbInset;
        thumb.Bottom -= ThumbInset;
    }
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FPressed == saThumb ? ThumbPressed : FHot == saThumb ? theme::ScrollThumbHot
                                                                                   : theme::ScrollThumb);
    canvas->FillRect(thumb);
}

int TScrollBarPart::Along(TPoint point) const { return FKind == sbVertical ? point.Y : point.X; }

// LargeChange if set, else PageSize, and never below 1: both 0 give a step of 1.
int TScrollBarPart::PageStep() const { return std::max(1, FLargeChange > 0 ? FLargeChange : FPageSize); }

void TScrollBarPart::ScrollTo(int position)
{
    position = std::clamp(position, FMin, MaxPosition());
    if (position == FPosition)
        return;
    // Changed runs before OnScroll, so the repaint is asked for even if the owner reacts by
    // changing the bar.
    FPosition = position;
    Changed();
    if (OnScroll)
        OnScroll(FPosition);
}

void TScrollBarPart::Step(TScrollBarArea area)
{
    // Computed in 64 bits, so a position near INT_MAX plus a step is clamped instead of wrapping.
    int64_t position = FPosition;
    switch (area) {
    case saLineUp:
        position -= FSmallChange;
        break;
    case saLineDown:
        position += FSmallChange;
        break;
    case saPageUp:
        position -= PageStep();
        break;
    case saPageDown:
        position += PageStep();
        break;
    case saNone:
    case saThumb:
        return;
    }
    ScrollTo(ClampToInt(position, FMin, MaxPosition()));
}

bool TScrollBarPart::MouseDown(TPoint point)
{
    if (!PtInRect(FBounds, point))
        return false;
    FPointer = point;
    // A press anywhere inside the bounds is claimed, even one that hits nothing, such as a press
    // while there is nothing to scroll.
    TScrollBarArea area = Scrollable() ? HitTest(point) : saNone;
    if (area == saNone)
        return true;
    FPressed = area;
    FHot = area;
    if (area == saThumb) {
        TRect thumb = AreaRect(saThumb);
        // FGrab is the distance from the thumb's start to the pointer, measured along the bar.
        FGrab = Along(point) - Along(Point(thumb.Left, thumb.Top));
        Changed();
        return true;
    }
    Changed();
    // Steps once at once; the timer below repeats after RepeatDelay.
    Step(area);
    // The press may have ended inside OnScroll (the owner went away from
    // under the pointer or lost its range).
    if (FPressed != area)
        return true;
    if (!FTimer) {
        // Created on the first repeating press and reused after that; it is disabled before its
        // handler is set.
        FTimer = std::make_unique<TTimer>(nullptr);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = [this](TObject*) { RepeatTick(); };
    }
    FTimer->SetInterval(RepeatDelay);
    FTimer->SetEnabled(true);
    return true;
}

void TScrollBarPart::RepeatTick()
{
    if (FPressed == saNone || FPressed == saThumb) {
        StopRepeat();
        return;
    }
    // Every tick after the first uses the shorter interval.
    FTimer->SetInterval(RepeatInterval);
    // Only while the pointer stays on the pressed part: a page press stops
    // once the thumb has come under the pointer.
    if (HitTest(FPointer) == FPressed)
        Step(FPressed);
}

void TScrollBarPart::StopRepeat()
{
    if (FTimer)
        FTimer->SetEnabled(false);
}

void TScrollBarPart::MouseMove(TPoint point)
{
    FPointer = point;
    switch (FPressed) {
    case saThumb: {
        TLayout l = Layout();
        int travel = l.TrackLength - l.ThumbLength;
        if (travel <= 0 || l.ThumbLength == 0)
            return;
        // From the example above, an offset of 82 gives (82*90 + 82) / 165 = 45, the same position
        // as before.
        int64_t offset = std::clamp(Along(point) - FGrab - l.TrackStart, 0, travel);
        int64_t range = int64_t { MaxPosition() } - FMin;
        // Rounded to the nearest position, so that the thumb stays where
        // the pointer holds it.
        ScrollTo(static_cast<int>(FMin + (offset * range + travel / 2) / travel));
        return;
    }
    case saLineUp:
    case saLineDown:
    case saPageUp:
    case saPageDown:
        // While an arrow or the track is held, only the pressed area can light up, and only while
        // the pointer is over it.
        SetHot(HitTest(point) == FPressed ? FPressed : saNone);
        return;
    case saNone:
        SetHot(Scrollable() ? HitTest(point) : saNone);
        return;
    }
}

void TScrollBarPart::MouseUp(TPoint point)
{
    StopRepeat();
    FPressed = saNone;
    // Hover is worked out again at the release point.
    FHot = Scrollable() ? HitTest(point) : saNone;
    Changed();
}

void TScrollBarPart::MouseLeave()
{
    // During a press, hover is left to MouseMove, which the owner keeps feeding.
    if (FPressed == saNone)
        SetHot(saNone);
}

void TScrollBarPart::CancelTracking()
{
    // The timer stops even when nothing was pressed; a repaint follows only if a state was
    // cleared.
    StopRepeat();
    if (FPressed == saNone && FHot == saNone)
        return;
    FPressed = saNone;
    FHot = saNone;
    Changed();
}

void TScrollBarPart::SetHot(TScrollBarArea area)
{
    if (area == FHot)
        return;
    FHot = area;
    Changed();
}

void TScrollBarPart::Changed() const
{
    if (OnInvalidate)
        OnInvalidate();
}

} // namespace tarvo
