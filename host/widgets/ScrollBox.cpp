/*
 * Implements a container that scrolls its non-aligned children by moving them: FScrollX and
 * FScrollY record how far the content has been moved. UpdateRange measures the children with that
 * offset undone, decides which bars show, places them in the strip inside the border and sets
 * their ranges; ScrollTo shifts the children by the difference and copies the position into the
 * bars. The two bars are TScrollBarPart objects that this control paints and feeds pointer events;
 * their OnScroll leads back into ScrollTo. FUpdating keeps UpdateRange from running again inside
 * itself or during a scroll.
 */
#include "host/widgets/ScrollBox.h"

#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"
#include "host/widgets/Theme.h"
#include "host/widgets/WidgetHelpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarvo {

namespace {

// The number of Increment steps one wheel unit scrolls.
constexpr int WheelIncrements = 3;

} // namespace

TScrollBox::TScrollBox(TComponent* owner)
    : TCustomControl(owner)
{
    SetControlStyle(ControlStyle() + TControlStyle { csAcceptsControls, csOpaque } - TControlStyle { csSetCaption });
    for (TScrollBarPart* bar : { &FHorz, &FVert }) {
        // Arrow steps use the same unit as the wheel. Each bar repaints only its own rectangle.
        bar->SetSmallChange(Increment);
        bar->OnInvalidate = [this, bar] { InvalidateBar(*bar); };
    }
    FHorz.OnScroll = [this](int position) { ScrollTo(position, FScrollY); };
    FVert.OnScroll = [this](int position) { ScrollTo(FScrollX, position); };
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::DescribeProperties(TPropertyList<TScrollBox>& p)
{
    p.Inherit<TCustomControl>();
    p.Publish("Align");
    p.Enum("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle, bsSingle, { "bsNone", "bsSingle" });
    p.Publish("Color");
    p.Publish("Enabled");
    p.Publish("Font");
    p.Publish("ParentColor");
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("TabOrder");
    p.Publish("TabStop");
    p.Publish("Visible");
}

void TScrollBox::SetBorderStyle(TFormBorderStyle value)
{
    // Any value other than bsNone counts as bsSingle.
    value = value == bsNone ? bsNone : bsSingle;
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    // The border changes the inner rectangle, so the range is measured first and Realign then lays
    // aligned children out in the new client area.
    UpdateRange();
    Realign();
    Invalidate();
}

TRect TScrollBox::InnerRect() const
{
    int border = FBorderStyle == bsSingle ? 1 : 0;
    // A 1-pixel frame for bsSingle; the max keeps the right and bottom edges from passing the left
    // and top on tiny sizes.
    return Rect(border, border, std::max(border, Width() - border), std::max(border, Height() - border));
}

TRect TScrollBox::ClientRect() const
{
    TRect r = InnerRect();
    if (FVertVisible)
        r.Right = std::max(r.Left, r.Right - theme::ScrollBarSize);
    if (FHorzVisible)
        r.Bottom = std::max(r.Top, r.Bottom - theme::ScrollBarSize);
    return r;
}

TPoint TScrollBox::MaxScrollPos() const
{
    TRect client = ClientRect();
    // Content 500 wide in a client area 180 wide allows scrolling to 320; content smaller than the
    // client area gives 0.
    return Point(std::max(0, FContent.cx - client.Width()), std::max(0, FContent.cy - client.Height()));
}

void TScrollBox::UpdateRange()
{
    // Returns at once while FUpdating is set; ScrollTo sets it while it moves children, and moving
    // them may lead back here through ControlChanged.
    if (FUpdating)
        return;
    TFlagScope updating(FUpdating);
    TRect inner = InnerRect();
    // The children's far edges with the scrolling undone.
    int64_t right = inner.Left;
    int64_t bottom = inner.Top;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Hidden and aligned children do not add to the content size.
        if (!c->Visible() || c->Align() != alNone)
            continue;
        // Adding the scroll back: a child at Left 10 in a box scrolled 40 to the right reaches 10
        // + Width + 40 in content terms.
        right = std::max<int64_t>(right, int64_t { c->Left() } + c->Width() + FScrollX);
        bottom = std::max<int64_t>(bottom, int64_t { c->Top() } + c->Height() + FScrollY);
    }
    FContent = TSize { ClampToInt(right - inner.Left), ClampToInt(bottom - inner.Top) };

    // A bar narrows the room across it, which may call for the other bar.
    bool vert = bottom > inner.Bottom;
    bool horz = right > inner.Right - (vert ? theme::ScrollBarSize : 0);
    if (horz && !vert)
        vert = bottom > inner.Bottom - theme::ScrollBarSize;
    bool barsChanged = vert != FVertVisible || horz != FHorzVisible;
    FVertVisible = vert;
    FHorzVisible = horz;

    TRect client = ClientRect();
    // The bars sit in the strips between the client edges and the inner edges.
    FVert.SetBounds(vert ? Rect(client.Right, inner.Top, inner.Right, client.Bottom) : TRect {});
    FHorz.SetBounds(horz ? Rect(inner.Left, client.Bottom, client.Right, inner.Bottom) : TRect {});
    TPoint maxPos = MaxScrollPos();
    // The range 0..content-1 with a page the size of the client area makes the bar's MaxPosition
    // equal MaxScrollPos.
    FVert.SetParams(0, std::max(0, FContent.cy - 1), client.Height(), std::min(FScrollY, maxPos.Y));
    FHorz.SetParams(0, std::max(0, FContent.cx - 1), client.Width(), std::min(FScrollX, maxPos.X));
    FVert.SetEnabled(Enabled());
    FHorz.SetEnabled(Enabled());
    // A smaller content or a larger box pulls the scroll back, so no gap is left past the far
    // edge.
    if (FScrollX > maxPos.X || FScrollY > maxPos.Y)
        ScrollTo(std::min(FScrollX, maxPos.X), std::min(FScrollY, maxPos.Y));
    // The client area changes only when a bar appears or disappears, so aligned children are laid
    // out again only then.
    if (barsChanged) {
        Realign();
        Invalidate();
    }
}

void TScrollBox::ScrollTo(int x, int y)
{
    TPoint maxPos = MaxScrollPos();
    x = std::clamp(x, 0, maxPos.X);
    y = std::clamp(y, 0, maxPos.Y);
    // Scrolling back from 100 to 60 gives dx = 40, and the children move 40 pixels right.
    int dx = FScrollX - x;
    int dy = FScrollY - y;
    if (dx == 0 && dy == 0)
        return;
    {
        TFlagScope updating(FUpdating);
        FScrollX = x;
        FScrollY = y;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (c->Align() == alNone)
                c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
        }
        // SetPosition does not call OnScroll, so this does not lead back into ScrollTo.
        FHorz.SetPosition(x);
        FVert.SetPosition(y);
    }
    Invalidate();
}

void TScrollBox::SetScrollPos(int x, int y) { ScrollTo(x, y); }

void TScrollBox::ScrollInView(TControl* control)
{
    if (!control || control == this || !ContainsControl(control))
        return;
    // The control's corner is taken in this box's coordinates, because the control can be nested
    // deeper.
    TPoint at = control->ClientToParent(Point(0, 0), this);
    TRect r = Bounds(at.X, at.Y, control->Width(), control->Height());
    TRect client = ClientRect();
    // Far edges first, so that a control larger than the client area
    // shows its top-left corner.
    auto delta = [](int low, int high, int clientLow, int clientHigh) {
        int d = 0;
        if (high > clientHigh)
            d = high - clientHigh;
        if (low - d < clientLow)
            d = low - clientLow;
        return d;
    };
    ScrollTo(FScrollX + delta(r.Left, r.Right, client.Left, client.Right),
        FScrollY + delta(r.Top, r.Bottom, client.Top, client.Bottom));
}

void TScrollBox::ControlChanged(TControl* child)
{
    TCustomControl::ControlChanged(child);
    // Any change to a child measures the content again.
    UpdateRange();
}

void TScrollBox::BoundsChanged()
{
    // The range and the bars are brought up to date before the base handler runs.
    UpdateRange();
    TCustomControl::BoundsChanged();
}

void TScrollBox::InvalidateBar(const TScrollBarPart& bar)
{
    TForm* form = GetParentForm();
    if (!form || !Showing())
        return;
    // Bar bounds are in this box's coordinates, so they are moved by the box's origin in the form.
    TPoint origin = FormOrigin();
    form->InvalidateArea(OffsetRect(bar.BoundsRect(), origin.X, origin.Y));
}

void TScrollBox::Paint()
{
    TCanvas* canvas = Canvas();
    TRect bounds = Rect(0, 0, Width(), Height());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(bounds);
    if (FBorderStyle == bsSingle)
        theme::DrawFrame(canvas, bounds, Enabled() ? theme::Border : theme::BorderDisabled);
    if (FVertVisible)
        FVert.Paint(canvas);
    if (FHorzVisible)
        FHorz.Paint(canvas);
    // The square where both bars meet belongs to neither bar and gets the track colour.
    if (FVertVisible && FHorzVisible) {
        TRect client = ClientRect();
        TRect inner = InnerRect();
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(theme::ScrollTrack);
        canvas->FillRect(Rect(client.Right, client.Bottom, inner.Right, inner.Bottom));
    }
}

void TScrollBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        FPressedBar = nullptr;
        // Each visible bar is offered the press; FPressedBar becomes the bar that claims it.
        for (TScrollBarPart* bar : { &FHorz, &FVert })
            if ((bar == &FHorz ? FHorzVisible : FVertVisible) && bar->MouseDown(Point(x, y)))
                FPressedBar = bar;
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TScrollBox::MouseMove(TShiftState shift, int x, int y)
{
    // During a press only the pressed bar gets the moves; otherwise both bars update their hover.
    if (FPressedBar) {
        FPressedBar->MouseMove(Point(x, y));
    } else {
        if (FHorzVisible)
            FHorz.MouseMove(Point(x, y));
        if (FVertVisible)
            FVert.MouseMove(Point(x, y));
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TScrollBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && FPressedBar) {
        FPressedBar->MouseUp(Point(x, y));
        FPressedBar = nullptr;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TScrollBox::WndProc(TMessage& message)
{
    // LParam is read as the control that received the focus; ScrollInView ignores controls outside
    // this box.
    if (message.Msg == CM_FOCUSCHANGED)
        ScrollInView(reinterpret_cast<TControl*>(message.LParam));
    TCustomControl::WndProc(message);
}

void TScrollBox::CMMouseLeave(TMessage& message)
{
    FHorz.MouseLeave();
    FVert.MouseLeave();
    TCustomControl::CMMouseLeave(message);
}

bool TScrollBox::MouseWheel(TShiftState shift, int delta, TPoint mousePos)
{
    // Base handling comes first. Shift scrolls horizontally, and a positive delta scrolls towards
    // the origin.
    if (TCustomControl::MouseWheel(shift, delta, mousePos))
        return true;
    TPoint maxPos = MaxScrollPos();
    int64_t step = int64_t { delta } * WheelIncrements * Increment;
    if (shift.Contains(ssShift)) {
        // An axis with nothing to scroll reports the wheel event as unhandled.
        if (maxPos.X == 0)
            return false;
        ScrollTo(ClampToInt(FScrollX - step), FScrollY);
    } else {
        if (maxPos.Y == 0)
            return false;
        ScrollTo(FScrollX, ClampToInt(FScrollY - step));
    }
    return true;
}

} // namespace tarvo
