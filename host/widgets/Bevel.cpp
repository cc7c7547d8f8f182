/*
 * Draws TBevel, a control that only paints. Frame3D draws nested one-pixel rings and is used for
 * the box shape. Paint picks the dark and light colours by Style, swapping them when raised, and
 * draws the outline that Shape selects. The setters invalidate only on a real change, so every
 * repaint comes back through Paint.
 */
#include "host/widgets/Bevel.h"

#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"

#include <utility>

namespace tarvo {

void Frame3D(TCanvas* canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width)
{
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    // Each pass draws one ring and then shrinks rect. The loop also stops once rect has no area,
    // so a 4x4 rect with width 3 ends empty after two passes instead of turning inside out.
    for (int i = 0; i < width && rect.Width() > 0 && rect.Height() > 0; ++i) {
        canvas->Pen()->SetColor(topLeft);
        canvas->MoveTo(rect.Left, rect.Bottom - 1);
        canvas->LineTo(rect.Left, rect.Top);
        canvas->LineTo(rect.Right, rect.Top);
        canvas->Pen()->SetColor(bottomRight);
        // The right edge starts one row under the top edge, and the bottom edge runs back to just
        // left of rect.Left.
        canvas->MoveTo(rect.Right - 1, rect.Top + 1);
        canvas->LineTo(rect.Right - 1, rect.Bottom - 1);
        canvas->LineTo(rect.Left - 1, rect.Bottom - 1);
        // Inset by one pixel on every side for the next ring: (0,0,50,50) with width 2 ends as
        // (2,2,48,48) in the caller.
        rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    }
}

TBevel::TBevel(TComponent* owner)
    : TGraphicControl(owner)
{
    // A bevel only frames: it neither holds the pointer nor clicks.
    SetControlStyle(ControlStyle() - TControlStyle { csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks });
    SetBounds(0, 0, 50, 50);
}

void TBevel::DescribeProperties(TPropertyList<TBevel>& p)
{
    p.Inherit<TGraphicControl>();
    p.Publish("Align");
    p.Publish("ParentShowHint");
    p.Enum("Shape", &TBevel::Shape, &TBevel::SetShape, bsBox,
        { "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer" });
    p.Publish("ShowHint");
    p.Enum("Style", &TBevel::Style, &TBevel::SetStyle, bsLowered, { "bsLowered", "bsRaised" });
    p.Publish("Visible");
}

// An unchanged value returns early, so setting it again causes no repaint.
void TBevel::SetShape(TBevelShape value)
{
    if (value == FShape)
        return;
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas* canvas = Canvas();
    TColor dark = BevelShadow;
    TColor light = BevelLight;
    // Lowered keeps the shadow at the top and left; raised swaps the colours so the light edge is
    // there.
    switch (FStyle) {
    case bsLowered:
        break;
    case bsRaised:
        std::swap(dark, light);
        break;
    }
    int w = Width();
    int h = Height();
    // An etched line: the dark line first, the light one beside it.
    auto line = [&](int x0, int y0, int x1, int y1, int dx, int dy) {
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(dark);
        canvas->MoveTo(x0, y0);
        canvas->LineTo(x1, y1);
        canvas->Pen()->SetColor(light);
        canvas->MoveTo(x0 + dx, y0 + dy);
        canvas->LineTo(x1 + dx, y1 + dy);
    };
    switch (FShape) {
    case bsBox: {
        TRect r = Rect(0, 0, w, h);
        Frame3D(canvas, r, dark, light, 1);
        break;
    }
    case bsFrame:
        // Two one-pixel outlines offset by a pixel: the light one down and right, the dark one
        // over it, which gives a groove that swaps to a ridge when raised.
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(light);
        canvas->FrameRect(Rect(1, 1, w, h));
        canvas->Brush()->SetColor(dark);
        canvas->FrameRect(Rect(0, 0, w - 1, h - 1));
        break;
    case bsTopLine:
        line(0, 0, w, 0, 0, 1);
        break;
    case bsBottomLine:
        // Bottom and right lines start two pixels in, so the light line beside the dark one still
        // falls inside the control.
        line(0, h - 2, w, h - 2, 0, 1);
        break;
    case bsLeftLine:
        line(0, 0, 0, h, 1, 0);
        break;
    case bsRightLine:
        line(w - 2, 0, w - 2, h, 1, 0);
        break;
    case bsSpacer:
        // Invisible at run time; the designer shows where it is.
        if (ComponentState().Contains(csDesigning)) {
            canvas->Brush()->SetStyle(bsClear);
            canvas->Pen()->SetStyle(psDot);
            canvas->Pen()->SetColor(clBlack);
            canvas->Rectangle(0, 0, w, h);
            canvas->Pen()->SetStyle(psSolid);
        }
        break;
    }
}

} // namespace tarvo
