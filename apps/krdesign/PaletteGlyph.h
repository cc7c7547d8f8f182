#pragma once

#include <string>

namespace tarvo {
class TBitmap;
}

namespace tarvo::krdesign {

// The 24 x 24 picture of a component class for the palette and for the
// icons of components that are no controls: the bitmap a loaded package
// has under the class name in capitals (TKRBUTTON), or else a drawn
// placeholder with the initials of the class (TSpeedButton: "SB"). The
// colour of the bottom-left pixel is transparent in both.
void LoadPaletteGlyph(const std::string& className, TBitmap& glyph);

// What the placeholder shows: the capitals of the class name without its
// T, at most two, or its first two letters when it has one capital.
std::string ClassInitials(const std::string& className);

} // namespace tarvo::krdesign
