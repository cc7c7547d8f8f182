#pragma once

#include "host/graphics/Font.h"
#include "host/text/FontFace.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

struct FT_LibraryRec_;
struct _FcConfig;

namespace tarvo {

// Where faces come from: the installed fonts (found by fontconfig, loaded
// by FreeType, with the built-in face when neither can help), or the
// built-in face alone.
enum TFontLookup { flInstalled,
    flBuiltin };

// Finds, loads and keeps the faces that fonts ask for. A font is resolved
// once per name, bold and italic style and pixel size; a loaded face is
// kept per font file, face index, pixel size and synthesised style, and
// keeps its rasterised glyphs. The counters say how often fontconfig and
// FreeType were asked, so repeated drawing can be seen to be served from
// the cache. A face given out stays valid until Clear, SetLookup, the
// cache's destruction, or a later Face call that finds the cache full (64
// faces) and starts afresh. Used from the user-interface thread only.
class TFontCache {
public:
    // Uses the system's fontconfig configuration.
    TFontCache();
    // Uses a fontconfig configuration file of its own instead.
    explicit TFontCache(std::string fontconfigFile);
    ~TFontCache();
    TFontCache(const TFontCache&) = delete;
    TFontCache& operator=(const TFontCache&) = delete;

    // The cache that text drawing uses unless told otherwise.
    static TFontCache& Default();

    // The face for the font's name, size and bold and italic style. The
    // size is in points at 96 pixels per inch; a negative size counts as
    // its magnitude and 0 as the default 8 points. Always gives a face.
    TFontFace& Face(const TFont& font);
    TFontFace& Face(const std::string& name, TFontStyles style, int pixelSize);
    static int PixelSize(int pointSize);

    TFontLookup Lookup() const { return FLookup; }
    // Changing the lookup drops every cached face.
    void SetLookup(TFontLookup lookup);
    // Drops every resolved font, face and glyph.
    void Clear();

    uint64_t FreeTypeCalls() const { return FFreeTypeCalls; }
    uint64_t FontconfigQueries() const { return FFontconfigQueries; }

private:
    struct TMatch;
    using TFontKey = std::tuple<std::string, bool, bool, int>;
    using TFaceKey = std::tuple<std::string, int, int, uint64_t>;

    void Initialize();
    bool Match(const std::string& name, bool bold, bool italic, int pixelSize, TMatch& match);
    TFontFace& Resolve(const std::string& name, bool bold, bool italic, int pixelSize);
    TFontFace& BuiltinFace(int pixelSize);

    std::string FConfigFile;
    TFontLookup FLookup { flInstalled };
    bool FInitialized { false };
    FT_LibraryRec_* FLibrary { nullptr };
    _FcConfig* FConfig { nullptr };
    uint64_t FFreeTypeCalls { 0 };
    uint64_t FFontconfigQueries { 0 };
    // Faces before fonts: the fonts refer to the faces.
    std::map<TFaceKey, std::unique_ptr<TFontFace>> FFaces;
    std::map<int, std::unique_ptr<TFontFace>> FBuiltinFaces;
    std::map<TFontKey, TFontFace*> FFonts;
};

} // namespace tarvo
