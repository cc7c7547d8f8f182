/*
 * Collects the rectangle, integer, colour and path helpers used across the library, and the text
 * forms in which a skin description file stores rectangles, colours and fonts. Each text form is a
 * comma-separated line that GetParam splits, taking one field per call from a working copy of the
 * text. Each To/From pair is built so that text written by one reads back through the other.
 * TKrIni adds these forms to the in-memory ini file. Each Read passes its fallback as encoded
 * text, so an absent key decodes the fallback by the same path as a stored value.
 */
#include "foundation/KrSysUtils.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/SysUtils.h"
#include "host/core/Unicode.h"
#include "host/controls/Control.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"

#include <cmath>
#include <limits>

namespace tarvo {

bool CompareRect(const TRect& a, const TRect& b) { return a == b; }

// Returns a when the two are equal.
int32_t MinInteger(int32_t a, int32_t b) { return b < a ? b : a; }

int32_t MaxInteger(int32_t a, int32_t b) { return a > b ? a : b; }

int32_t WidthOf(const TRect& r) { return r.Right - r.Left; }

int32_t HeightOf(const TRect& r) { return r.Bottom - r.Top; }

TRect EmptyRect() { return Rect(0, 0, 0, 0); }

TWinControl* GetParentControl(const TControl* control)
{
    TWinControl* result = nullptr;
    // Walks up the Parent chain and keeps the last windowed ancestor it saw: for a button on a
    // panel on a form, the result is the form.
    for (TWinControl* c = control ? control->Parent() : nullptr; c; c = c->Parent())
        result = c;
    return result;
}

TRect BitmapRect(const TBitmap& bitmap) { return Rect(0, 0, bitmap.Width(), bitmap.Height()); }

void ChangeBitmapColor(TBitmap& bitmap, TColor from, TColor to)
{
    if (bitmap.Empty())
        return;
    const uint32_t fromRgb = static_cast<uint32_t>(ColorToRGB(from));
    const uint32_t toPixel = ColorToPixel(static_cast<uint32_t>(ColorToRGB(to)) & 0xFFFFFF);
    // Only a value with a zero high byte is a plain RGB colour. For any other value the loop is
    // skipped, but the canvas is still told of a change.
    if ((fromRgb & 0xFF000000u) == 0) {
        const uint32_t fromPixel = ColorToPixel(fromRgb);
        uint32_t* pixels = bitmap.Bits();
        // The pixel count is multiplied in size_t, so large bitmaps do not overflow int.
        const size_t count = static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height());
        for (size_t i = 0; i < count; ++i)
            if (pixels[i] == fromPixel)
                pixels[i] = toPixel;
    }
    // Written through the pixel words, so the canvas reports the change.
    bitmap.Canvas()->Changed();
}

namespace {

// Truncates toward zero; values beyond 32 bits saturate instead of being
// undefined.
template<typename Float>
int32_t TruncToInt32(Float value)
{
    // NaN has no integer value, so it maps to 0 rather than reaching the undefined cast.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<Float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<Float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

int32_t SolveForX(int32_t percent, int32_t total)
{
    // long double is the x87 80-bit format with a 64-bit mantissa on the
    // x86 targets we build for; volatile keeps each product rounded to it.
    static_assert(std::numeric_limits<long double>::digits == 64, "SolveForX needs 80-bit extended precision");
    volatile long double factor = 0.01L;
    volatile long double scaled = static_cast<long double>(percent) * factor;
    volatile long double product = static_cast<long double>(total) * scaled;
    return TruncToInt32<long double>(product);
}

int32_t SolveForY(int32_t value, int32_t range)
{
    if (range == 0)
        return 0;
    // The product is formed in double, so value * 100 cannot overflow 32 bits. For example, 50 in
    // 200 gives 25, and -1 in 3 gives -33.
    return TruncToInt32(static_cast<double>(value) * 100.0 / static_cast<double>(range));
}

std::string AddPathSlash(const std::string& path)
{
    if (path.empty() || path.back() == PathDelim)
        return path;
    return path + PathDelim;
}

void BackupFile(const std::string& fileName)
{
    // An older backup is deleted first, so the rename never meets an existing file of that name.
    std::string backup = ChangeFileExt(fileName, ".$$$");
    if (FileExists(backup))
        DeleteFile(backup);
    RenameFile(fileName, backup);
}

std::string GetParam(std::string& s, char sep)
{
    auto at = s.find(sep);
    std::string field;
    // With no separator the whole string is moved out. The clear is needed because a moved-from
    // string's contents are unspecified, and callers loop until s is empty.
    if (at == std::string::npos) {
        field = std::move(s);
        s.clear();
    } else {
        // For "a,b,c" this returns "a" and leaves "b,c". For "a," it leaves "", so a trailing
        // empty field is not returned by a further loop on !s.empty().
        field = s.substr(0, at);
        s.erase(0, at + 1);
    }
    return field;
}

std::string RectToStr(const TRect& r)
{
    return IntToStr(r.Left) + "," + IntToStr(r.Top) + "," + IntToStr(WidthOf(r)) + "," + IntToStr(HeightOf(r));
}

TRect StrToRect(const std::string& text)
{
    std::string s = text;
    TRect r;
    r.Left = StrToInt(GetParam(s, ','));
    r.Top = StrToInt(GetParam(s, ','));
    // Width and height are added in 64 bits; a sum beyond 32 bits is not a
    // rectangle we can hold.
    auto addChecked = [&](int32_t base, const std::string& field) {
        int64_t sum = int64_t { base } + StrToInt(field);
        if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
            throw ERangeError("Range check error");
        return static_cast<int32_t>(sum);
    };
    // Width and height are turned back into Right and Bottom: "10,20,30,40" gives Left 10, Top 20,
    // Right 40, Bottom 60, the reverse of RectToStr.
    r.Right = addChecked(r.Left, GetParam(s, ','));
    r.Bottom = addChecked(r.Top, GetParam(s, ','));
    return r;
}

std::string RGBToStr(TColor color)
{
    // Negative values are system colours and are resolved to their current RGB before the
    // components are taken.
    if (color < 0)
        color = ColorToRGB(color);
    return IntToStr(GetRValue(color)) + "," + IntToStr(GetGValue(color)) + "," + IntToStr(GetBValue(color));
}

TColor StrToRGB(const std::string& text)
{
    std::string s = text;
    int32_t red = StrToInt(GetParam(s, ','));
    int32_t green = StrToInt(GetParam(s, ','));
    int32_t blue = StrToInt(GetParam(s, ','));
    // Every component is checked before combining, so the result stays within 24 bits: "255,128,0"
    // gives 255 + 128 * 256 = 33023.
    for (int32_t component : { red, green, blue })
        if (component < 0 || component > 255)
            throw ERangeError("Range check error");
    return red + green * 256 + blue * 65536;
}

std::string FontToStr(const TFont& font)
{
    std::string style;
    if (font.Style().Contains(fsBold))
        style += 'B';
    if (font.Style().Contains(fsItalic))
        style += 'I';
    if (font.Style().Contains(fsUnderline))
        style += 'U';
    if (font.Style().Contains(fsStrikeOut))
        style += 'S';
    // A bold italic font named Sans of size 10 yields "Sans,10,BI,<pitch>,<charset>". An empty
    // style field is still written, so the pitch and charset keep their positions.
    return font.Name() + "," + IntToStr(font.Size()) + "," + style + "," + IntToStr(static_cast<int>(font.Pitch()))
        + "," + IntToStr(font.Charset());
}

// Fields are taken from the front while text remains, so a trailing empty
// field is never visited and leaves its property as it was. Numbers that do
// not convert keep the font's current value; a pitch outside the known
// values is ignored.
void StrToFont(const std::string& text, TFont& font)
{
    std::string s = text;
    for (int field = 1; !s.empty(); ++field) {
        std::string value = GetParam(s, ',');
        switch (field) {
        case 1:
            font.SetName(value);
            break;
        case 2:
            font.SetSize(StrToIntDef(value, font.Size()));
            break;
        case 3: {
            std::string upper = AnsiUpperCase(value);
            TFontStyles style;
            // Letters are found anywhere in the field and in either case, so "ub" sets bold and
            // underline. A field with no known letter clears every style.
            style.Set(fsBold, upper.find('B') != std::string::npos);
            style.Set(fsItalic, upper.find('I') != std::string::npos);
            style.Set(fsUnderline, upper.find('U') != std::string::npos);
            style.Set(fsStrikeOut, upper.find('S') != std::string::npos);
            font.SetStyle(style);
            break;
        }
        case 4: {
            int32_t pitch = StrToIntDef(value, static_cast<int32_t>(font.Pitch()));
            if (pitch >= fpDefault && pitch <= fpFixed)
                font.SetPitch(static_cast<TFontPitch>(pitch));
            break;
        }
        case 5:
            // The charset is masked to one byte before the cast. Fields after the fifth are read
            // but ignored.
            font.SetCharset(static_cast<TFontCharset>(StrToIntDef(value, font.Charset()) & 0xFF));
            break;
        default:
            break;
        }
    }
}

// TKrIni

TRect TKrIni::ReadRect(const std::string& section, const std::string& ident, const TRect& fallback)
{
    // The fallback is passed as text, so an absent key parses the fallback's own encoding and
    // returns an equal rectangle.
    return StrToRect(ReadString(section, ident, RectToStr(fallback)));
}

TFont& TKrIni::ReadFont(const std::string& section, const std::string& ident, TFont& font)
{
    // The font's current text is the default, so an absent key reapplies the font's own values and
    // leaves it as it was.
    StrToFont(ReadString(section, ident, FontToStr(font)), font);
    return font;
}

TColor TKrIni::ReadColor(const std::string& section, const std::string& ident, TColor fallback)
{
    // A clNone fallback becomes empty default text, which the line below maps back to clNone. A
    // stored value always comes back as plain RGB, never as a system colour.
    std::string fallbackText = fallback == clNone ? std::string() : RGBToStr(ColorToRGB(fallback));
    std::string text = ReadString(section, ident, fallbackText);
    return text.empty() ? clNone : StrToRGB(text);
}

void TKrIni::WriteRect(const std::string& section, const std::string& ident, const TRect& r)
{
    WriteString(section, ident, RectToStr(r));
}

void TKrIni::WriteFont(const std::string& section, const std::string& ident, const TFont& font)
{
    WriteString(section, ident, FontToStr(font));
}

void TKrIni::WriteColor(const std::string& section, const std::string& ident, TColor color)
{
    WriteString(section, ident, color == clNone ? std::string() : RGBToStr(color));
}

void TKrIni::WriteDefaultString(const std::string& section, const std::string& ident, const std::string& value,
    const std::string& fallback)
{
    // When value equals the fallback nothing is written, and any entry already in the store is
    // left as it is.
    if (value != fallback)
        WriteString(section, ident, value);
}

void TKrIni::WriteDefaultBool(const std::string& section, const std::string& ident, bool value, bool fallback)
{
    if (value != fallback)
        WriteBool(section, ident, value);
}

} // namespace tarvo
