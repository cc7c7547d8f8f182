#pragma once

#include "host/core/Color.h"
#include "host/core/Types.h"
#include "host/graphics/Font.h"

#include <cstdint>
#include <string_view>

namespace tarvo {

class TFontCache;

// Where text is drawn: a surface of 32-bit words 0x00RRGGBB (top byte
// zero), rows from the top, Stride words apart. Coordinates are surface
// pixels; nothing outside Clip is touched, and Clip must lie inside the
// surface. A target without pixels (or with an empty Clip) only measures.
struct TTextTarget {
    uint32_t* Pixels { nullptr };
    int Width { 0 };
    int Height { 0 };
    int Stride { 0 };
    TRect Clip;
};

// Flags of DrawText.
constexpr int DT_TOP = 0x0;
constexpr int DT_LEFT = 0x0;
constexpr int DT_CENTER = 0x1;
constexpr int DT_RIGHT = 0x2;
constexpr int DT_VCENTER = 0x4;
constexpr int DT_BOTTOM = 0x8;
constexpr int DT_WORDBREAK = 0x10;
constexpr int DT_SINGLELINE = 0x20;
constexpr int DT_EXPANDTABS = 0x40;
constexpr int DT_NOCLIP = 0x100;
constexpr int DT_CALCRECT = 0x400;
constexpr int DT_NOPREFIX = 0x800;

// Measures and draws UTF-8 text in a font. Glyphs are blended into the
// target in the font's colour by their anti-aliased coverage. A text cell is
// the face's line height high (ascent plus descent) and as wide as the sum
// of its advances with kerning; control characters take no room and are
// not drawn; invalid UTF-8 is shown as U+FFFD. A background colour of
// clNone leaves the pixels behind the text as they are; any other colour
// fills the text's cells first.
class TTextRenderer {
public:
    // Uses TFontCache::Default().
    TTextRenderer();
    explicit TTextRenderer(TFontCache& cache);

    // The size of the text as one line: an empty text is 0 wide and one
    // line high.
    TSize TextExtent(const TFont& font, std::string_view text) const;
    int TextWidth(const TFont& font, std::string_view text) const;
    int TextHeight(const TFont& font, std::string_view text) const;

    // Draws the text as one line whose cell has its top-left corner at
    // (x, y).
    void TextOut(const TFont& font, const TTextTarget& target, int x, int y, std::string_view text,
        TColor background = clNone) const;

    // Lays the text out in rect as the DT_ flags ask and draws it, clipped
    // to rect (unless DT_NOCLIP) and to the target's clip. Line breaks (LF,
    // CR, CRLF) start new lines unless DT_SINGLELINE; DT_WORDBREAK breaks
    // lines at blanks to fit rect's width, never inside a word; DT_VCENTER
    // and DT_BOTTOM place a DT_SINGLELINE line; DT_EXPANDTABS puts tab stops
    // every eight average character widths; without DT_NOPREFIX "&" is not
    // drawn and underlines the character after it, and "&&" draws "&".
    // DT_CALCRECT draws nothing and moves rect's right and bottom edges to
    // the extent of the laid-out text. Returns the height of the text.
    int DrawText(const TFont& font, const TTextTarget& target, std::string_view text, TRect& rect, int flags,
        TColor background = clNone) const;

private:
    TFontCache& FCache;
};

} // namespace tarvo
