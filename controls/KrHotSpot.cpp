/*
 * Sets up the hot spot as a two-image custom button that takes double clicks, is 25 by 25 until a
 * graphic sizes it, and publishes the button's properties without Style and Down.
 */
#include "controls/KrHotSpot.h"

#include "host/streaming/TypInfo.h"

namespace tarvo {

TKrHotSpot::TKrHotSpot(TComponent* owner)
    : TKrCustomButton(owner, 2)
{
    SetControlStyle(ControlStyle() + TControlStyle { csDoubleClicks });
    SetBounds(0, 0, 25, 25);
}

void TKrHotSpot::DescribeProperties(TPropertyList<TKrHotSpot>& p)
{
    p.Inherit<TKrCustomButton>();
    p.String("GraphicName", &TKrHotSpot::GraphicName, &TKrHotSpot::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrHotSpot::ClipRect, &TKrHotSpot::SetClipRect);
    p.Color("MaskColor", &TKrHotSpot::MaskColor, &TKrHotSpot::SetMaskColor, clNone);
    p.Bool("CursorTracking", &TKrHotSpot::CursorTracking, &TKrHotSpot::SetCursorTracking, false);
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

} // namespace tarvo
