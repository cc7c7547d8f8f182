#pragma once

// What the repaint benchmarks build their skinned forms from.

#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/graphics/Bitmap.h"

#include <cstdint>
#include <string>

namespace tarvo::bench {

inline void AddGraphic(TKrComposer& composer, const std::string& name, TBitmap& bitmap)
{
    TKrGraphic graphic;
    graphic.SetName(name);
    graphic.Bitmap()->Assign(&bitmap);
    composer.Graphics()->Add(&graphic);
}

// A skin background whose every pixel differs from its neighbours, so that
// no copy can be skipped.
inline void AddGradientBackground(TKrComposer& composer, int width, int height)
{
    TBitmap back;
    back.SetSize(width, height);
    for (int32_t y = 0; y < back.Height(); ++y)
        for (int32_t x = 0; x < back.Width(); ++x)
            back.ScanLine(y)[x] = (uint32_t(x) * 0x010305u + uint32_t(y) * 0x070301u) & 0xFFFFFF;
    AddGraphic(composer, "back", back);
}

} // namespace tarvo::bench
