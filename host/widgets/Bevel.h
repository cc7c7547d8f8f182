#pragma once

#include "host/controls/Control.h"

namespace tarvo {

// What a bevel draws: a box, an etched frame, one etched line along an
// edge, or nothing (a spacer that only takes room).
enum TBevelShape { bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer };
// Whether the bevel looks pressed into its parent or standing out of it.
enum TBevelStyle { bsLowered,
    bsRaised };

// The light and the dark edge of bevels in the flat theme.
inline constexpr TColor BevelLight = clBtnHighlight;
inline constexpr TColor BevelShadow = RGB(173, 173, 173);

// Draws width one-pixel frames just inside rect, the top and left edges in
// topLeft and the bottom and right edges in bottomRight, and moves rect's
// edges inwards by width.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width);

// A line, box or frame that groups other controls visually; it takes no
// input of its own.
class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);
    static void DescribeProperties(TPropertyList<TBevel>& p);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

    void Paint() override;

private:
    TBevelShape FShape { bsBox };
    TBevelStyle FStyle { bsLowered };
};

} // namespace tarvo
