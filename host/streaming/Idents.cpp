/*
 * Maps well-known integer values to names using fixed tables searched linearly, in both
 * directions. IntToIdent and IdentToInt work on any map; the colour helpers always pass
 * ColorTable, and property descriptions reach the tables through ColorIdents and CharsetIdents.
 * Colours become text as a name or a decimal number, and are read back from a name, a decimal
 * number or a $hex number.
 */
#include "host/streaming/Idents.h"

#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"

#include <array>
#include <charconv>

namespace tarvo {

namespace {

// Entries are searched front to back, so when two names share a value, IntToIdent returns the
// earlier one.
constexpr std::array<TIdentMapEntry, 48> ColorTable = { {
    { clBlack, "clBlack" },
    { clMaroon, "clMaroon" },
    { clGreen, "clGreen" },
    { clOlive, "clOlive" },
    { clNavy, "clNavy" },
    { clPurple, "clPurple" },
    { clTeal, "clTeal" },
    { clGray, "clGray" },
    { clSilver, "clSilver" },
    { clRed, "clRed" },
    { clLime, "clLime" },
    { clYellow, "clYellow" },
    { clBlue, "clBlue" },
    { clFuchsia, "clFuchsia" },
    { clAqua, "clAqua" },
    { clWhite, "clWhite" },
    { clNone, "clNone" },
    { clDefault, "clDefault" },
    { clScrollBar, "clScrollBar" },
    { clBackground, "clBackground" },
    { clActiveCaption, "clActiveCaption" },
    { clInactiveCaption, "clInactiveCaption" },
    { clMenu, "clMenu" },
    { clWindow, "clWindow" },
    { clWindowFrame, "clWindowFrame" },
    { clMenuText, "clMenuText" },
    { clWindowText, "clWindowText" },
    { clCaptionText, "clCaptionText" },
    { clActiveBorder, "clActiveBorder" },
    { clInactiveBorder, "clInactiveBorder" },
    { clAppWorkSpace, "clAppWorkSpace" },
    { clHighlight, "clHighlight" },
    { clHighlightText, "clHighlightText" },
    { clBtnFace, "clBtnFace" },
    { clBtnShadow, "clBtnShadow" },
    { clGrayText, "clGrayText" },
    { clBtnText, "clBtnText" },
    { clInactiveCaptionText, "clInactiveCaptionText" },
    { clBtnHighlight, "clBtnHighlight" },
    { cl3DDkShadow, "cl3DDkShadow" },
    { cl3DLight, "cl3DLight" },
    { clInfoText, "clInfoText" },
    { clInfoBk, "clInfoBk" },
    { clHotLight, "clHotLight" },
    { clGradientActiveCaption, "clGradientActiveCaption" },
    { clGradientInactiveCaption, "clGradientInactiveCaption" },
    { clMenuHighlight, "clMenuHighlight" },
    { clMenuBar, "clMenuBar" },
} };

// These numbers are the values stored in a font's Charset; the Charset property reaches this table
// through CharsetIdents.
constexpr std::array<TIdentMapEntry, 19> CharsetTable = { {
    { 0, "ANSI_CHARSET" },
    { 1, "DEFAULT_CHARSET" },
    { 2, "SYMBOL_CHARSET" },
    { 77, "MAC_CHARSET" },
    { 128, "SHIFTJIS_CHARSET" },
    { 129, "HANGEUL_CHARSET" },
    { 130, "JOHAB_CHARSET" },
    { 134, "GB2312_CHARSET" },
    { 136, "CHINESEBIG5_CHARSET" },
    { 161, "GREEK_CHARSET" },
    { 162, "TURKISH_CHARSET" },
    { 163, "VIETNAMESE_CHARSET" },
    { 177, "HEBREW_CHARSET" },
    { 178, "ARABIC_CHARSET" },
    { 186, "BALTIC_CHARSET" },
    { 204, "RUSSIAN_CHARSET" },
    { 222, "THAI_CHARSET" },
    { 238, "EASTEUROPE_CHARSET" },
    { 255, "OEM_CHARSET" },
} };

} // namespace

bool IntToIdent(int32_t value, std::string& ident, TIdentMap map)
{
    // Linear scan: the first entry with the value wins, and ident is left untouched when nothing
    // matches.
    for (const TIdentMapEntry& entry : map)
        if (entry.Value == value) {
            ident = entry.Name;
            return true;
        }
    return false;
}

bool IdentToInt(std::string_view ident, int32_t& value, TIdentMap map)
{
    // Matching ignores case, so 'clred' reads as clRed; value is left untouched on failure.
    for (const TIdentMapEntry& entry : map)
        if (AnsiSameText(entry.Name, ident)) {
            value = entry.Value;
            return true;
        }
    return false;
}

// The spans view static tables, so they stay valid for the whole run of the program.
TIdentMap ColorIdents() { return ColorTable; }

TIdentMap CharsetIdents() { return CharsetTable; }

bool ColorToIdent(TColor color, std::string& ident) { return IntToIdent(color, ident, ColorTable); }

bool IdentToColor(std::string_view ident, TColor& color) { return IdentToInt(ident, color, ColorTable); }

std::string ColorToString(TColor color)
{
    std::string ident;
    // A colour with no entry is written as its decimal value, which StringToColor accepts back.
    return ColorToIdent(color, ident) ? ident : std::to_string(color);
}

TColor StringToColor(std::string_view text)
{
    TColor color = 0;
    if (IdentToColor(text, color))
        return color;
    // Example: "$FF" drops the '$' and parses base 16 to 255; "12x" fails because from_chars stops
    // before the 'x'.
    std::string_view digits = text;
    int base = 10;
    if (!digits.empty() && digits[0] == '$') {
        digits.remove_prefix(1);
        base = 16;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars accepts a leading '-' for a signed result, so the explicit test is what refuses a
    // sign after '$'. Parsing into int64_t lets values just past 32 bits reach the range test
    // rather than fail inside from_chars.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()
        || (base == 16 && digits[0] == '-') || value < INT32_MIN || value > INT32_MAX)
        throw EConvertError("'" + std::string(text) + "' is not a valid colour");
    return static_cast<TColor>(value);
}

} // namespace tarvo
