#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo {

// One glyph rasterised at its face's size. The coverage bitmap holds Width ×
// Height bytes, row by row from the top, 0 for untouched and 255 for fully
// covered pixels. Left is the distance from the pen position to the
// bitmap's first column, Top the distance from the baseline up to its first
// row; Advance moves the pen to the next glyph. All in pixels.
struct TGlyph {
    uint32_t Index { 0 };
    int Left { 0 };
    int Top { 0 };
    int Width { 0 };
    int Height { 0 };
    int Advance { 0 };
    std::vector<uint8_t> Coverage;
};

// The vertical measures of a face at one size, in pixels. A text cell is
// Ascent + Descent high; its baseline lies Ascent rows below its top. The
// lines' tops are counted from the top of the cell.
struct TFaceMetrics {
    int Ascent { 0 };
    int Descent { 0 };
    int AverageCharWidth { 1 };
    int UnderlineTop { 0 };
    int UnderlineThickness { 1 };
    int StrikeOutTop { 0 };
    int StrikeOutThickness { 1 };
};

// A typeface loaded at one pixel size, with the glyphs it has rasterised so
// far. Every glyph and kerning value is produced once by the subclass and
// then served from the cache, so drawing the same text again does no work
// in the font engine.
class TFontFace {
public:
    virtual ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    const std::string& FamilyName() const { return FFamilyName; }
    virtual bool IsBuiltin() const { return false; }
    int PixelSize() const { return FPixelSize; }
    const TFaceMetrics& Metrics() const { return FMetrics; }
    int Ascent() const { return FMetrics.Ascent; }
    int LineHeight() const { return FMetrics.Ascent + FMetrics.Descent; }

    // The glyph for a code point; a face without one gives its
    // missing-glyph shape.
    const TGlyph& Glyph(char32_t codePoint);
    // The pen adjustment between two glyphs that follow each other.
    int Kerning(const TGlyph& left, const TGlyph& right);
    size_t CachedGlyphCount() const { return FByIndex.size(); }

protected:
    TFontFace(std::string familyName, int pixelSize, const TFaceMetrics& metrics, bool hasKerning);

    virtual uint32_t LoadGlyphIndex(char32_t codePoint) = 0;
    // Fills glyph (whose Index is set) with its bitmap and advance.
    virtual void LoadGlyph(TGlyph& glyph) = 0;
    virtual int LoadKerning(uint32_t leftIndex, uint32_t rightIndex);

private:
    const TGlyph& GlyphByIndex(uint32_t index);

    std::string FFamilyName;
    int FPixelSize { 0 };
    TFaceMetrics FMetrics;
    bool FHasKerning { false };
    std::array<const TGlyph*, 128> FAscii {};
    std::unordered_map<char32_t, const TGlyph*> FByCodePoint;
    std::unordered_map<uint32_t, std::unique_ptr<TGlyph>> FByIndex;
    std::unordered_map<uint64_t, int> FKerning;
};

} // namespace tarvo
