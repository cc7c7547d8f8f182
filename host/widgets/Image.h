#pragma once

#include "host/controls/Control.h"

#include <memory>

namespace tarvo {

class TPicture;

// Shows a picture. Without Stretch the picture keeps its size, at the
// top-left corner or, with Center, in the middle; with Stretch it fills the
// control. Proportional keeps the picture's shape when it is scaled: a
// stretched picture grows only as far as it fits, and a picture larger than
// the control shrinks to fit even without Stretch. AutoSize makes the
// control as large as its picture. With Transparent, the pixels of the
// colour of the picture's bottom-left pixel let what is under the image
// show through. The image repaints when its picture changes.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    static void DescribeProperties(TPropertyList<TImage>& p);

    TPicture* Picture() const { return FPicture.get(); }
    // Copies value.
    void SetPicture(TPicture* value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    // Where the picture is drawn, in the control's coordinates; empty when
    // there is no picture.
    TRect DestRect() const;

    void Paint() override;

private:
    void PictureChanged(TObject* sender);
    void SizeToPicture();
    void Changed();

    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize { false };
    bool FCenter { false };
    bool FStretch { false };
    bool FProportional { false };
    bool FTransparent { false };
};

} // namespace tarvo
