#pragma once

#include "host/controls/Control.h"

namespace tarvo {

// A frame with a caption on its top edge that holds a group of controls.
// ClientRect lies inside the frame and below the caption. Alt and the
// caption's accelerator move the focus to the first control in the group.
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* owner);
    static void DescribeProperties(TPropertyList<TGroupBox>& p);

    TRect ClientRect() const override;
    void Paint() override;

protected:
    void WndProc(TMessage& message) override;
    // The caption's height decides where the client area starts.
    void CMFontChanged(TMessage& message) override;
    // The height of a line of the caption's font.
    int CaptionHeight() const;
    // Caption and frame, drawn by Paint before anything inside.
    void PaintFrame(TCanvas* canvas);
};

} // namespace tarvo
