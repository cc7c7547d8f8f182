#pragma once

#include "host/core/Set.h"
#include "host/text/FontFace.h"

#include <memory>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace tarvo {

// Styles that the font file lacks and that are made from its outlines.
enum TSynthesis { syBold,
    syOblique };
using TSyntheses = TSet<TSynthesis>;

// A face of a font file loaded by FreeType at one pixel size. Every call
// into FreeType is counted in the counter given at creation, so callers can
// see whether work was served from the cache.
class TFreeTypeFace : public TFontFace {
public:
    // The face, or null when FreeType cannot load the file at that size.
    static std::unique_ptr<TFreeTypeFace> Create(FT_LibraryRec_* library, const std::string& fileName, int faceIndex,
        int pixelSize, TSyntheses syntheses, std::string familyName, uint64_t& freeTypeCalls);
    ~TFreeTypeFace() override;

    const std::string& FileName() const { return FFileName; }
    TSyntheses Syntheses() const { return FSyntheses; }

protected:
    uint32_t LoadGlyphIndex(char32_t codePoint) override;
    void LoadGlyph(TGlyph& glyph) override;
    int LoadKerning(uint32_t leftIndex, uint32_t rightIndex) override;

private:
    TFreeTypeFace(FT_FaceRec_* face, std::string fileName, int pixelSize, TSyntheses syntheses, std::string familyName,
        const TFaceMetrics& metrics, uint64_t& freeTypeCalls);

    FT_FaceRec_* FFace { nullptr };
    std::string FFileName;
    TSyntheses FSyntheses;
    uint64_t& FCalls;
};

} // namespace tarvo
