/*
 * Turns a font name, style and point size into a loaded face. It asks fontconfig for the best
 * installed file and FreeType to load it, and falls back to the built-in bitmap face whenever
 * either is unavailable or fails. Face first looks up the resolved font in FFonts. On a miss,
 * Resolve initialises both libraries once, matches, and then finds or creates the face in FFaces,
 * keyed by file, index, size and syntheses, so several font names that map to one file share a
 * face. FFonts holds raw pointers into FFaces and FBuiltinFaces, so the three maps are cleared
 * together.
 */
#include "host/text/FontCache.h"

#include "host/text/BuiltinFace.h"
#include "host/text/FreeTypeFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Sizes beyond this are taken as this: a font description read from a
// file must not make one glyph take gigabytes.
constexpr int MaxPixelSize = 1000;
// Taken when a font's size is 0.
constexpr int DefaultPointSize = 8;
// A program that keeps asking for new sizes must not gather faces without
// end: past this many the cache starts afresh.
constexpr size_t MaxFaces = 64;

// Lets unique_ptr destroy fontconfig patterns on every early return in Match.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

} // namespace

// The outcome of a fontconfig match: the file and face index to load, the family actually found,
// and the styles that the found face lacks.
struct TFontCache::TMatch {
    std::string File;
    int Index { 0 };
    std::string Family;
    TSyntheses Syntheses;
};

TFontCache::TFontCache() = default;

TFontCache::TFontCache(std::string fontconfigFile)
    : FConfigFile(std::move(fontconfigFile))
{
}

TFontCache::~TFontCache()
{
    // Faces are destroyed before FT_Done_FreeType, so every FreeType face is released while its
    // library still exists.
    Clear();
    if (FLibrary)
        FT_Done_FreeType(FLibrary);
    if (FConfig)
        FcConfigDestroy(FConfig);
}

TFontCache& TFontCache::Default()
{
    static TFontCache cache;
    return cache;
}

int TFontCache::PixelSize(int pointSize)
{
    // A size of 0 becomes 8 points and a negative size its magnitude; if PixelsPerInch is 96, 8
    // points gives lround(8·96/72) = lround(10.67) = 11 pixels, and the result is then clamped to
    // 1..1000.
    long points = pointSize == 0 ? DefaultPointSize : std::labs(static_cast<long>(pointSize));
    long pixels = std::lround(static_cast<double>(points) * TFont::PixelsPerInch / 72.0);
    return static_cast<int>(std::clamp(pixels, 1L, static_cast<long>(MaxPixelSize)));
}

TFontFace& TFontCache::Face(const TFont& font)
{
    return Face(font.Name(), font.Style(), PixelSize(font.Size()));
}

TFontFace& TFontCache::Face(const std::string& name, TFontStyles style, int pixelSize)
{
    // Clamped again because this overload can be called directly with any pixel size.
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    bool bold = style.Contains(fsBold);
    bool italic = style.Contains(fsItalic);
    // In built-in mode FFonts is bypassed and built-in faces are kept per pixel size only.
    if (FLookup == flBuiltin)
        return BuiltinFace(pixelSize);
    TFontKey key { name, bold, italic, pixelSize };
    auto found = FFonts.find(key);
    if (found != FFonts.end())
        return *found->second;
    // The check runs before resolving, so the face returned below is never one that Clear is about
    // to destroy.
    if (FFaces.size() + FBuiltinFaces.size() >= MaxFaces)
        Clear();
    TFontFace& face = Resolve(name, bold, italic, pixelSize);
    // The key is stored even when Resolve fell back to the built-in face, so a failed lookup is
    // not repeated.
    FFonts.emplace(std::move(key), &face);
    return face;
}

void TFontCache::SetLookup(TFontLookup lookup)
{
    if (lookup == FLookup)
        return;
    Clear();
    FLookup = lookup;
}

void TFontCache::Clear()
{
    FFonts.clear();
    FFaces.clear();
    FBuiltinFaces.clear();
}

void TFontCache::Initialize()
{
    if (FInitialized)
        return;
    // Set before trying, so a failed start is not retried; a null library or config then sends
    // every later lookup to the built-in face.
    FInitialized = true;
    ++FFreeTypeCalls;
    if (FT_Init_FreeType(&FLibrary) != 0)
        FLibrary = nullptr;
    ++FFontconfigQueries;
    // An empty file name loads the system configuration and its fonts; otherwise only the named
    // file is parsed, with FcTrue making a missing file an error, and its fonts are built.
    if (FConfigFile.empty()) {
        FConfig = FcInitLoadConfigAndFonts();
    } else {
        FConfig = FcConfigCreate();
        if (FConfig
            && (!FcConfigParseAndLoad(FConfig, reinterpret_cast<const FcChar8*>(FConfigFile.c_str()), FcTrue)
                || !FcConfigBuildFonts(FConfig))) {
            FcConfigDestroy(FConfig);
            FConfig = nullptr;
        }
    }
}

bool TFontCache::Match(const std::string& name, bool bold, bool italic, int pixelSize, TMatch& match)
{
    if (!FConfig)
        return false;
    ++FFontconfigQueries;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    // Fontconfig's configured substitutions and its defaults are applied to the pattern before
    // FcFontMatch, in the order fontconfig expects.
    if (!FcConfigSubstitute(FConfig, pattern.get(), FcMatchPattern))
        return false;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr found(FcFontMatch(FConfig, pattern.get(), &result));
    if (!found)
        return false;

    FcChar8* file = nullptr;
    // A match without a file path cannot be opened by FreeType, so it counts as no match.
    if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file || !*file)
        return false;
    match.File = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(found.get(), FC_INDEX, 0, &index) == FcResultMatch)
        match.Index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(found.get(), FC_FAMILY, 0, &family) == FcResultMatch && family)
        match.Family = reinterpret_cast<const char*>(family);

    // A family without a bold or italic face gets the style made from its
    // regular outlines, so the style is visible whatever is installed.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &weight);
    // For example, asking bold for a family whose best match is regular weight (below demibold)
    // adds syBold; a match whose slant is not roman needs no shear.
    if (bold && weight < FC_WEIGHT_DEMIBOLD)
        match.Syntheses.Include(syBold);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found.get(), FC_SLANT, 0, &slant);
    if (italic && slant == FC_SLANT_ROMAN)
        match.Syntheses.Include(syOblique);
    return true;
}

TFontFace& TFontCache::Resolve(const std::string& name, bool bold, bool italic, int pixelSize)
{
    Initialize();
    TMatch match;
    // Initialize runs here, so a cache that only serves already resolved fonts or built-in faces
    // never starts either library.
    if (!FLibrary || !Match(name, bold, italic, pixelSize, match))
        return BuiltinFace(pixelSize);
    // Syntheses are part of the key because an emboldened or sheared face draws different glyphs
    // from the same file.
    TFaceKey key { match.File, match.Index, pixelSize, match.Syntheses.Bits() };
    auto found = FFaces.find(key);
    if (found != FFaces.end())
        return *found->second;
    auto face = TFreeTypeFace::Create(FLibrary, match.File, match.Index, pixelSize, match.Syntheses,
        match.Family, FFreeTypeCalls);
    if (!face)
        return BuiltinFace(pixelSize);
    // The map takes ownership of the new face, and emplace's iterator gives back the stored one.
    return *FFaces.emplace(std::move(key), std::move(face)).first->second;
}

TFontFace& TFontCache::BuiltinFace(int pixelSize)
{
    // operator[] makes an empty slot on first use, so each pixel size creates its built-in face at
    // most once.
    auto& face = FBuiltinFaces[pixelSize];
    if (!face)
        face = std::make_unique<TBuiltinFace>(pixelSize);
    return *face;
}

} // namespace tarvo
