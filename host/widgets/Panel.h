#pragma once

#include "host/controls/Control.h"

namespace tarvo {

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain rectangular area: filled with its colour, framed by a bevel and
// showing its caption in the middle. Holds other controls.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);
    static void DescribeProperties(TPropertyList<TPanel>& p);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);

    void Paint() override;

private:
    TBevelCut FBevelOuter { bvRaised };
};

} // namespace tarvo
