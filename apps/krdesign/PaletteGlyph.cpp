/*
 * Makes palette pictures: LoadPaletteGlyph keeps a non-empty bitmap that the packages hold under
 * the upper-cased class name. If there is none, or reading throws, it redraws glyph as a 24 x 24
 * placeholder: a fuchsia background, a framed window-colour box and the class initials centred in
 * accent-coloured bold text.
 */
#include "apps/krdesign/PaletteGlyph.h"

#include "host/core/Unicode.h"
#include "host/designer/Package.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <cctype>

namespace tarvo::krdesign {

namespace {

constexpr int GlyphSize = 24;
// The transparent colour of a drawn placeholder: it is nowhere else in it.
constexpr TColor Transparent = clFuchsia;

} // namespace

std::string ClassInitials(const std::string& className)
{
    // "TKrButton" gives "KB"; "TTimer" has one capital, so it gives "Ti"; a lone "T" is kept as it
    // is.
    std::string name = className.size() > 1 && className[0] == 'T' ? className.substr(1) : className;
    std::string capitals;
    for (char c : name)
        if (std::isupper(static_cast<unsigned char>(c)) && capitals.size() < 2)
            capitals += c;
    if (capitals.size() < 2)
        return name.substr(0, 2);
    return capitals;
}

void LoadPaletteGlyph(const std::string& className, TBitmap& glyph)
{
    try {
        if (LoadPackageBitmap(UpperCase(className), glyph) && !glyph.Empty())
            return;
    } catch (const std::exception&) {
        // A package bitmap that does not read gets the placeholder.
    }
    glyph.SetSize(GlyphSize, GlyphSize);
    TCanvas* canvas = glyph.Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Transparent);
    // The box is inset by 2, so the fuchsia border, bottom-left pixel included, stays as the
    // transparent colour.
    canvas->FillRect(Rect(0, 0, GlyphSize, GlyphSize));
    TRect box = Rect(2, 2, GlyphSize - 2, GlyphSize - 2);
    canvas->Brush()->SetColor(clWindow);
    canvas->FillRect(box);
    theme::DrawFrame(canvas, box, theme::Accent);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetName("DejaVu Sans");
    canvas->Font()->SetSize(7);
    canvas->Font()->SetStyle(TFontStyles { fsBold });
    canvas->Font()->SetColor(theme::Accent);
    TRect text = box;
    canvas->DrawText(ClassInitials(className), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace tarvo::krdesign
