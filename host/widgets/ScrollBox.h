#pragma once

#include "host/controls/Control.h"
#include "host/controls/Form.h"
#include "host/widgets/ScrollBar.h"

namespace tarvo {

// An area that holds more controls than it shows: scroll bars appear when
// the children reach past its client area, and scrolling moves the
// children (their Left and Top change by the scrolled amount).
//
// The range is the extent of the visible children with Align alNone,
// measured from the client area's top-left corner with the scrolling
// undone; it follows them as they move, resize, show, hide, come and go,
// and follows the box's own size. Aligned children are laid out in the
// client area and do not scroll. ClientRect is the area inside the border
// beside the bars; children are clipped to it (ChildClipRect).
//
// Input: the wheel scrolls vertically (with Shift horizontally) three
// increments a notch; the bars take presses, repeats and thumb drags. A
// control inside that receives the focus is scrolled into view.
class TScrollBox : public TCustomControl {
public:
    // Pixels an arrow press scrolls; a wheel notch scrolls three of them.
    static constexpr int Increment = 8;

    explicit TScrollBox(TComponent* owner);
    static void DescribeProperties(TPropertyList<TScrollBox>& p);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    // bsNone or bsSingle; other values count as bsSingle.
    void SetBorderStyle(TFormBorderStyle value);

    // How far the content is scrolled right and down.
    TPoint ScrollPos() const { return Point(FScrollX, FScrollY); }
    // Scrolls to a position, kept within the range.
    void SetScrollPos(int x, int y);
    // The content's extent from the client area's corner.
    TSize ContentSize() const { return FContent; }
    // The largest scroll position in each direction (0: no bar).
    TPoint MaxScrollPos() const;
    bool HorzScrollBarVisible() const { return FHorzVisible; }
    bool VertScrollBarVisible() const { return FVertVisible; }
    // Scrolls as little as needed to show control (a child, or a child's
    // child) in the client area.
    void ScrollInView(TControl* control);

    TRect ClientRect() const override;
    // The children scroll under the border and the bars.
    TRect ChildClipRect() const override { return ClientRect(); }
    void ControlChanged(TControl* child) override;
    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
    void WndProc(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void BoundsChanged() override;

private:
    TRect InnerRect() const;
    // Measures the children, decides the bars, keeps the position in
    // range and brings the bars up to date.
    void UpdateRange();
    void ScrollTo(int x, int y);
    void InvalidateBar(const TScrollBarPart& bar);

    TFormBorderStyle FBorderStyle { bsSingle };
    int FScrollX { 0 };
    int FScrollY { 0 };
    TSize FContent;
    bool FHorzVisible { false };
    bool FVertVisible { false };
    TScrollBarPart FHorz { sbHorizontal };
    TScrollBarPart FVert { sbVertical };
    TScrollBarPart* FPressedBar { nullptr };
    // The box is moving or measuring its children itself: their changes
    // are its own.
    bool FUpdating { false };
};

} // namespace tarvo
