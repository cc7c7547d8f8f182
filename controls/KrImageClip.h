#pragma once

#include "skin/KrSkin.h"

#include <memory>

namespace tarvo {

class TBitmap;

// A design-time cutting tool: placed and sized over the skin like any
// skinned control, it keeps in ClipBitmap an exact copy of the skin
// image's pixels under its bounds, without the controls painted over them.
// On screen it shows the background and, in the designer, its dotted
// frame. Loaded from a form file in a running application it is hidden.
class TKrImageClip : public TKrSkinGraphicControl {
public:
    explicit TKrImageClip(TComponent* owner);
    ~TKrImageClip() override;
    static void DescribeProperties(TPropertyList<TKrImageClip>& p);

    // 24 bits per pixel and always the control's size. Holds the skin
    // image's pixels from (Left, Top) as of the last paint; pixels with no
    // image under them are left as they were.
    TBitmap* ClipBitmap() const { return FClipBitmap.get(); }

    void Loaded() override;
    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;

private:
    std::unique_ptr<TBitmap> FClipBitmap;
};

} // namespace tarvo
