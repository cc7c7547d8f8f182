/*
 * Caches glyphs and kerning for a face, so the subclass's Load methods run once per value. Glyph
 * maps a code point to a glyph index. GlyphByIndex then owns one TGlyph per index, so code points
 * with the same index share one bitmap. Code points below 128 go through a fixed array, and all
 * others through a hash map.
 */
#include "host/text/FontFace.h"

namespace tarvo {

TFontFace::TFontFace(std::string familyName, int pixelSize, const TFaceMetrics& metrics, bool hasKerning)
    : FFamilyName(std::move(familyName))
    , FPixelSize(pixelSize)
    , FMetrics(metrics)
    , FHasKerning(hasKerning)
{
}

TFontFace::~TFontFace() = default;

const TGlyph& TFontFace::Glyph(char32_t codePoint)
{
    if (codePoint < FAscii.size()) {
        const TGlyph*& slot = FAscii[codePoint];
        // The slot keeps a pointer into FByIndex, whose unique_ptr keeps the glyph's address
        // stable while the map grows.
        if (!slot)
            slot = &GlyphByIndex(LoadGlyphIndex(codePoint));
        return *slot;
    }
    auto found = FByCodePoint.find(codePoint);
    if (found != FByCodePoint.end())
        return *found->second;
    const TGlyph& glyph = GlyphByIndex(LoadGlyphIndex(codePoint));
    FByCodePoint.emplace(codePoint, &glyph);
    return glyph;
}

const TGlyph& TFontFace::GlyphByIndex(uint32_t index)
{
    auto found = FByIndex.find(index);
    if (found != FByIndex.end())
        return *found->second;
    auto glyph = std::make_unique<TGlyph>();
    glyph->Index = index;
    LoadGlyph(*glyph);
    return *FByIndex.emplace(index, std::move(glyph)).first->second;
}

int TFontFace::Kerning(const TGlyph& left, const TGlyph& right)
{
    if (!FHasKerning)
        return 0;
    // Both 32-bit indices fit side by side in one key; for example, indices 3 and 7 give
    // 0x0000000300000007.
    uint64_t key = (uint64_t { left.Index } << 32) | right.Index;
    auto found = FKerning.find(key);
    if (found != FKerning.end())
        return found->second;
    int kerning = LoadKerning(left.Index, right.Index);
    FKerning.emplace(key, kerning);
    return kerning;
}

int TFontFace::LoadKerning(uint32_t, uint32_t) { return 0; }

} // namespace tarvo
