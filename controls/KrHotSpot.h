#pragma once

#include "controls/KrButtons.h"

namespace tarvo {

// A clickable area of the skin. Without a graphic it is invisible at run
// time and fires OnClick for a completed click anywhere on it (or, with a
// MaskColor, wherever the skin under it is not that colour). With a graphic
// it shows two images side by side in ClipRect: the normal one, and the hot
// one while the pointer is over its opaque pixels. It takes part in skin
// files with the generic keys only.
class TKrHotSpot : public TKrCustomButton {
public:
    explicit TKrHotSpot(TComponent* owner);
    static void DescribeProperties(TPropertyList<TKrHotSpot>& p);

    // 1 while hot, else 0, enabled or not.
    int GlyphIndex() const override { return Hot() ? 1 : 0; }
};

} // namespace tarvo
