/*
 * Loads one face of a font file through FreeType at one pixel size and turns its glyphs into 8-bit
 * coverage bitmaps for TFontFace's cache. Create opens the face, sets a scalable size or picks the
 * nearest fixed strike, applies the oblique shear as a transform, and measures the face before
 * constructing it. The object owns the FT_Face and releases it in its destructor. LoadGlyph loads,
 * emboldens if asked, renders, and copies the bitmap whatever its pixel mode. Each FreeType call
 * increments the creator's counter, which is held by reference and must outlive the face.
 */
#include "host/text/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvo {

namespace {

// The slant given to faces that have no italic of their own, as a shear of
// about 12 degrees.
constexpr FT_Fixed ObliqueShear = 0x0366A;

// Converts a 26.6 fixed-point value to whole pixels, rounding halves up: 96 (1.5 pixels) gives
// (96+32)>>6 = 2.
int RoundPixels(FT_Pos value26d6) { return static_cast<int>((value26d6 + 32) >> 6); }

// A face without outlines has fixed sizes only: pick the one whose height
// is nearest to the asked pixel size.
bool SelectNearestStrike(FT_Face face, int pixelSize, uint64_t& calls)
{
    if (face->num_fixed_sizes <= 0)
        return false;
    int best = 0;
    // Ties keep the earlier strike; asked for 14 with heights 12, 16 and 13, the strike of height
    // 13 wins.
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].height - pixelSize)
            < std::abs(face->available_sizes[best].height - pixelSize))
            best = i;
    }
    ++calls;
    return FT_Select_Size(face, best) == 0;
}

TFaceMetrics MeasureFace(FT_Face face, int pixelSize)
{
    const FT_Size_Metrics& size = face->size->metrics;
    TFaceMetrics metrics;
    // Both measures are rounded up so the cell never cuts off a partial pixel; the descender is
    // negative below the baseline, hence the sign change.
    metrics.Ascent = std::max(0, static_cast<int>((size.ascender + 63) >> 6));
    metrics.Descent = std::max(0, static_cast<int>((-size.descender + 63) >> 6));
    // A face reporting no height still gets a cell one pixel size tall, all of it above the
    // baseline.
    if (metrics.Ascent + metrics.Descent <= 0) {
        metrics.Ascent = pixelSize;
        metrics.Descent = 0;
    }
    int lineHeight = metrics.Ascent + metrics.Descent;

    auto* os2 = FT_IS_SFNT(face) ? static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
    bool scalable = FT_IS_SCALABLE(face);
    FT_Fixed xScale = size.x_scale;
    FT_Fixed yScale = size.y_scale;

    metrics.AverageCharWidth = std::max(1, pixelSize / 2);
    // Without a usable OS/2 average width, the width stays at half the pixel size and at least 1.
    if (scalable && os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        metrics.AverageCharWidth = std::max(1, RoundPixels(FT_MulFix(os2->xAvgCharWidth, xScale)));

    // The underline position is the centre of the stroke below the
    // baseline; the cell keeps it inside, so it is never clipped away.
    metrics.UnderlineThickness = std::max(1, lineHeight / 14);
    // Without font data, the underline's centre lies one pixel below the baseline.
    int underlineCentre = 1;
    if (scalable && face->underline_thickness > 0) {
        metrics.UnderlineThickness = std::max(1, RoundPixels(FT_MulFix(face->underline_thickness, yScale)));
        // underline_position is negative below the baseline, so negating it gives a downward
        // distance.
        underlineCentre = RoundPixels(-FT_MulFix(face->underline_position, yScale));
    }
    // Worked example: with ascent 10, descent 3, thickness 1 and centre 2, the top is 10+2−0 = 12,
    // which lies within the allowed range [10, 12].
    metrics.UnderlineThickness = std::min(metrics.UnderlineThickness, std::max(1, metrics.Descent));
    metrics.UnderlineTop = metrics.Ascent + underlineCentre - metrics.UnderlineThickness / 2;
    metrics.UnderlineTop = std::clamp(metrics.UnderlineTop, metrics.Ascent, std::max(metrics.Ascent, lineHeight - metrics.UnderlineThickness));

    metrics.StrikeOutThickness = metrics.UnderlineThickness;
    // The default strike-out sits a third of the ascent above the baseline: an ascent of 12 gives
    // a top of 8.
    metrics.StrikeOutTop = metrics.Ascent - std::max(1, metrics.Ascent / 3);
    if (scalable && os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        metrics.StrikeOutThickness = std::max(1, RoundPixels(FT_MulFix(os2->yStrikeoutSize, yScale)));
        // The OS/2 position counts upward from the baseline, so it is subtracted from the ascent
        // to count from the cell's top.
        metrics.StrikeOutTop = metrics.Ascent - RoundPixels(FT_MulFix(os2->yStrikeoutPosition, yScale));
    }
    // Keeps the whole stroke inside the cell.
    metrics.StrikeOutTop = std::clamp(metrics.StrikeOutTop, 0, std::max(0, lineHeight - metrics.StrikeOutThickness));
    return metrics;
}

} // namespace

std::unique_ptr<TFreeTypeFace> TFreeTypeFace::Create(FT_LibraryRec_* library, const std::string& fileName,
    int faceIndex, int pixelSize, TSyntheses syntheses, std::string familyName, uint64_t& freeTypeCalls)
{
    FT_Face face = nullptr;
    ++freeTypeCalls;
    if (FT_New_Face(library, fileName.c_str(), faceIndex, &face) != 0)
        return nullptr;
    bool sized;
    if (FT_IS_SCALABLE(face)) {
        ++freeTypeCalls;
        sized = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
    } else {
        sized = SelectNearestStrike(face, pixelSize, freeTypeCalls);
    }
    // A face that cannot be sized is released here, since no TFreeTypeFace will own it.
    if (!sized) {
        ++freeTypeCalls;
        FT_Done_Face(face);
        return nullptr;
    }
    if (syntheses.Contains(syOblique)) {
        // In 16.16 fixed point 0x10000 is 1.0, so the matrix keeps sizes and moves x in proportion
        // to y; FreeType applies it to every glyph loaded afterwards.
        FT_Matrix shear { 0x10000, ObliqueShear, 0, 0x10000 };
        ++freeTypeCalls;
        FT_Set_Transform(face, &shear, nullptr);
    }
    TFaceMetrics metrics = MeasureFace(face, pixelSize);
    // new is used because the constructor is private and make_unique could not reach it.
    return std::unique_ptr<TFreeTypeFace>(new TFreeTypeFace(
        face, fileName, pixelSize, syntheses, std::move(familyName), metrics, freeTypeCalls));
}

TFreeTypeFace::TFreeTypeFace(FT_FaceRec_* face, std::string fileName, int pixelSize, TSyntheses syntheses,
    std::string familyName, const TFaceMetrics& metrics, uint64_t& freeTypeCalls)
    : TFontFace(std::move(familyName), pixelSize, metrics, FT_HAS_KERNING(face))
    , FFace(face)
    , FFileName(std::move(fileName))
    , FSyntheses(syntheses)
    , FCalls(freeTypeCalls)
{
}

TFreeTypeFace::~TFreeTypeFace()
{
    ++FCalls;
    FT_Done_Face(FFace);
}

uint32_t TFreeTypeFace::LoadGlyphIndex(char32_t codePoint)
{
    ++FCalls;
    return FT_Get_Char_Index(FFace, codePoint);
}

void TFreeTypeFace::LoadGlyph(TGlyph& glyph)
{
    ++FCalls;
    if (FT_Load_Glyph(FFace, glyph.Index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0)
        return; // An unloadable glyph draws nothing and takes no room.
    FT_GlyphSlot slot = FFace->glyph;
    // Emboldening works on the loaded glyph before rendering, so the coverage and the advance both
    // include the added weight.
    if (FSyntheses.Contains(syBold)) {
        ++FCalls;
        FT_GlyphSlot_Embolden(slot);
    }
    // Bitmap glyphs are already rendered; outlines are rendered to 8-bit gray.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        ++FCalls;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return;
    }
    glyph.Advance = RoundPixels(slot->advance.x);
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    // An empty glyph such as a space keeps its advance but gets no bitmap.
    if (glyph.Width <= 0 || glyph.Height <= 0 || !bitmap.buffer) {
        glyph.Width = glyph.Height = 0;
        return;
    }
    glyph.Coverage.assign(static_cast<size_t>(glyph.Width) * glyph.Height, 0);
    // Rows go down by pitch bytes; a negative pitch means the buffer starts
    // with the bottom row.
    const uint8_t* top = bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer + static_cast<ptrdiff_t>(glyph.Height - 1) * -bitmap.pitch;
    for (int y = 0; y < glyph.Height; ++y) {
        const uint8_t* row = top + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* out = &glyph.Coverage[static_cast<size_t>(y) * glyph.Width];
        for (int x = 0; x < glyph.Width; ++x) {
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                // A mono row packs eight pixels per byte, highest bit first; pixel 10 is bit 0x20
                // of byte 1.
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY:
                // Fewer gray levels are stretched to 0–255: with 4 levels, 3 becomes 255 and 1
                // becomes 85.
                out[x] = bitmap.num_grays == 256 ? row[x]
                                                 : static_cast<uint8_t>(row[x] * 255 / std::max(1, bitmap.num_grays - 1));
                break;
            case FT_PIXEL_MODE_BGRA:
                // Colour glyphs keep only their alpha byte as coverage.
                out[x] = row[4 * x + 3];
                break;
            default:
                out[x] = 0;
                break;
            }
        }
    }
}

int TFreeTypeFace::LoadKerning(uint32_t leftIndex, uint32_t rightIndex)
{
    FT_Vector delta { 0, 0 };
    ++FCalls;
    // A failed query counts as no kerning.
    if (FT_Get_Kerning(FFace, leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return RoundPixels(delta.x);
}

} // namespace tarvo
