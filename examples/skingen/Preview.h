#pragma once

// Pictures of a drawn skin for people to judge it by.

#include "examples/skingen/SkinArt.h"

#include <memory>
#include <string>

namespace tarvo::skingen {

// The skin composed as the demo form shows it: the background with every
// control drawn at its place in the state its table gives, painted the way
// the controls paint themselves. Pixels of the mask colour mark what the
// window cuts away.
std::unique_ptr<TBitmap> ComposePreview(const TSkinDesign& skin, const TSkinGraphics& graphics);

// A composed preview as PNG, the mask colour transparent.
void SavePreview(const std::string& fileName, const TBitmap& preview);

// Every strip of a skin but the background, one under the other, enlarged
// four times, on a chequered ground where the mask colour is.
void SaveSheet(const std::string& fileName, const TSkinGraphics& graphics);

} // namespace tarvo::skingen
