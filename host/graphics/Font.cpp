/*
 * Stores a typeface description whose setters each change one value and, only when the new value
 * differs, call Changed, which passes this font to OnChange. Height is not stored but derived from
 * Size, and SetHeight converts back through SetSize. Assign copies another font's six values at
 * once and fires a single notification.
 */
#include "host/graphics/Font.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvo {

void TFont::SetName(const std::string& name)
{
    // An empty name is ignored, so the font keeps its previous face.
    if (name.empty() || name == FName)
        return;
    FName = name;
    Changed();
}

void TFont::SetSize(int size)
{
    if (size == FSize)
        return;
    FSize = size;
    Changed();
}

namespace {

// Rounds and keeps the result within int, so extreme sizes read from a file
// saturate instead of overflowing.
int RoundToInt(double value)
{
    constexpr double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}

} // namespace

// Points to negative pixels at 96 per inch: Size 8 gives -(8 * 96 / 72) = -10.67, which rounds to
// -11.
int TFont::Height() const { return RoundToInt(-(FSize * static_cast<double>(PixelsPerInch) / 72.0)); }

// Inverse of Height: -11 gives 11 * 72 / 96 = 8.25, which rounds to 8. Going through SetSize means
// OnChange fires only if the size actually differs.
void TFont::SetHeight(int height) { SetSize(RoundToInt(-(height * 72.0 / PixelsPerInch))); }

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (pitch == FPitch)
        return;
    FPitch = pitch;
    Changed();
}

void TFont::SetCharset(TFontCharset charset)
{
    if (charset == FCharset)
        return;
    FCharset = charset;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    Changed();
}

void TFont::Assign(TPersistent* source)
{
    if (auto* font = dynamic_cast<TFont*>(source)) {
        // Assigning an equal font returns early and fires nothing.
        if (SameAs(*font))
            return;
        // The fields are written directly rather than through the setters, so copying several
        // values still raises one notification.
        FName = font->FName;
        FSize = font->FSize;
        FStyle = font->FStyle;
        FPitch = font->FPitch;
        FCharset = font->FCharset;
        FColor = font->FColor;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

bool TFont::SameAs(const TFont& other) const
{
    return FName == other.FName && FSize == other.FSize && FStyle == other.FStyle && FPitch == other.FPitch
        && FCharset == other.FCharset && FColor == other.FColor;
}

void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace tarvo
