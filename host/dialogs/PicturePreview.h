#pragma once

#include "host/controls/Control.h"

#include <memory>
#include <string>

namespace tarvo {

class TBitmap;

// The preview pane of the picture dialogs: the picture in a framed field,
// scaled down to fit (never up) and centred, with its size "W x H" under
// it. A file that is not a readable BMP or PNG image shows "(None)": a
// preview never reports an error.
class TPicturePreview : public TGraphicControl {
public:
    explicit TPicturePreview(TComponent* owner);
    ~TPicturePreview() override;

    // Shows the picture in fileName; false (and "(None)") when it cannot be
    // read as an image.
    bool LoadFromFile(const std::string& fileName);
    void Clear();
    // The picture shown, or nil.
    const TBitmap* Picture() const { return FPicture.get(); }
    // The text under the picture: "W x H", or "(None)".
    std::string SizeText() const;

    void Paint() override;

private:
    // The picture scaled to fit area (made once per size).
    const TBitmap& Scaled(int width, int height);

    std::unique_ptr<TBitmap> FPicture;
    std::unique_ptr<TBitmap> FScaled;
};

// A bitmap reduced to width x height by averaging the source pixels each
// target pixel covers (an area filter, so thin lines and fine detail blend
// rather than vanish). Sizes at or above the source's copy it.
std::unique_ptr<TBitmap> ScaleBitmapDown(const TBitmap& source, int width, int height);

} // namespace tarvo
