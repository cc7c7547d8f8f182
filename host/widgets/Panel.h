#pragma once

#include "host/controls/Control.h"

namespace tarvo {

// How a panel's bevel edge looks: none, pressed in, standing out, or an
// empty band as wide as a bevel.
enum TBevelCut { bvNone,
    bvLowered,
    bvRaised,
    bvSpace };

// A rectangular area that holds other controls: filled with its colour,
// framed by an outer bevel, a border of BorderWidth pixels in its colour and
// an inner bevel, each bevel BevelWidth pixels wide, with its caption in the
// middle. ClientRect is the area inside all three, so aligned children sit
// within the frame.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);
    static void DescribeProperties(TPropertyList<TPanel>& p);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    // At least 1; ERangeError below.
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    // At least 0; ERangeError below.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);

    TRect ClientRect() const override;
    void Paint() override;

private:
    // The frame changed: the client area and the aligned children follow.
    void FrameChanged();

    TAlignment FAlignment { taCenter };
    TBevelCut FBevelInner { bvNone };
    TBevelCut FBevelOuter { bvRaised };
    int FBevelWidth { 1 };
    int FBorderWidth { 0 };
};

} // namespace tarvo
