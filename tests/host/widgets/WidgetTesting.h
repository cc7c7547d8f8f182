#pragma once

#include "host/graphics/Bitmap.h"
#include "tests/support/Headless.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace tarvo::test {

// The colour presented at (x, y) of the form, as 0x00BBGGRR.
inline TColor PresentedPixel(const TForm& form, int x, int y)
{
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
}

// Saves what the form presents as a PNG, enlarged three times, when
// TARVO_WIDGET_PNG_DIR names a folder, so the look can be checked by eye.
inline void SaveWidgetPng(const TForm& form, const std::string& name)
{
    const char* dir = std::getenv("TARVO_WIDGET_PNG_DIR");
    if (!dir)
        return;
    constexpr int Scale = 3;
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    int width = pixels.Width() * Scale;
    int height = pixels.Height() * Scale;
    std::vector<uint32_t> big(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            big[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]
                = pixels.ScanLine(y / Scale)[x / Scale];
    SavePngToFile(std::string(dir) + "/" + name + ".png", big.data(), width, height, width);
}

} // namespace tarvo::test
