#pragma once

#include "host/text/FontFace.h"

namespace tarvo {

// The face used when no installed font can be found or loaded: a 5 × 9
// bitmap font in a 6 × 10 cell covering printable ASCII, with a box for
// every other character, scaled by whole pixels to come near the asked
// size. It needs nothing from the system, so text is always drawn.
class TBuiltinFace : public TFontFace {
public:
    static constexpr const char* Family = "Builtin";

    explicit TBuiltinFace(int pixelSize);
    bool IsBuiltin() const override { return true; }
    int Scale() const { return FScale; }

protected:
    uint32_t LoadGlyphIndex(char32_t codePoint) override;
    void LoadGlyph(TGlyph& glyph) override;

private:
    int FScale { 1 };
};

} // namespace tarvo
