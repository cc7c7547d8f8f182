#pragma once

// Draws every graphic of a sample skin from its design.

#include "examples/skingen/Layout.h"

#include "host/graphics/Bitmap.h"

#include <array>
#include <memory>

namespace tarvo::skingen {

using TSkinGraphics = std::array<std::unique_ptr<TBitmap>, GraphicCount>;

TSkinGraphics DrawSkin(const TSkinDesign& skin);

} // namespace tarvo::skingen
