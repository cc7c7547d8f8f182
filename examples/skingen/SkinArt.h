#pragma once

// Draws every graphic of a sample skin from its design.

#include "examples/skingen/Layout.h"

#include "host/graphics/Bitmap.h"

#include <array>
#include <memory>

namespace tarvo::skingen {

using TSkinGraphics = std::array<std::unique_ptr<TBitmap>, GraphicCount>;

TSkinGraphics DrawSkin(const TSkinDesign& skin);

// The skin composed as the demo form shows it: the background with every
// control drawn at its place in the state its table gives. Pixels of the mask
// colour mark what the window cuts away.
std::unique_ptr<TBitmap> ComposePreview(const TSkinDesign& skin, const TSkinGraphics& graphics);

} // namespace tarvo::skingen
