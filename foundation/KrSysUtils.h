#pragma once

#include "host/core/Color.h"
#include "host/core/IniFiles.h"
#include "host/core/Types.h"

#include <cstdint>
#include <string>

namespace tarvo {

class TBitmap;
class TControl;
class TFont;
class TWinControl;

// Rectangle and integer helpers.
bool CompareRect(const TRect& a, const TRect& b);
int32_t MinInteger(int32_t a, int32_t b);
int32_t MaxInteger(int32_t a, int32_t b);
inline int32_t IMin(int32_t a, int32_t b) { return MinInteger(a, b); }
inline int32_t IMax(int32_t a, int32_t b) { return MaxInteger(a, b); }
// Right - Left and Bottom - Top, not normalised.
int32_t WidthOf(const TRect& r);
int32_t HeightOf(const TRect& r);
TRect EmptyRect();
// Rect(0, 0, Width, Height) of the bitmap.
TRect BitmapRect(const TBitmap& bitmap);
// The outermost windowed ancestor of control (its form, usually); nil when
// it has no parent.
TWinControl* GetParentControl(const TControl* control);

// The integer part of p per cent of total. The factor 0.01 is the 80-bit
// extended value nearest to it, which lies just below 0.01, and both
// products are rounded to extended precision, so a whole result often comes
// out one lower: 10 % of 100 is 9. Progress bars drawn by earlier versions
// depend on these exact pixel counts.
int32_t SolveForX(int32_t percent, int32_t total);
// The integer percentage of value in range, truncated toward zero; 0 when
// range is 0.
int32_t SolveForY(int32_t value, int32_t range);

// The path with the platform's separator appended unless it already ends
// in one; an empty path stays empty.
std::string AddPathSlash(const std::string& path);
// Renames the file to its ".$$$" name, deleting an older backup first. The
// outcome of the rename is not reported.
void BackupFile(const std::string& fileName);

// Every pixel of the bitmap equal to from becomes to; the others stay.
// System colours are resolved with ColorToRGB. A from value that is no RGB
// colour (clNone) matches no pixel; of to, only the 24 colour bits count.
// Fires the bitmap's OnChange once unless the bitmap is empty.
void ChangeBitmapColor(TBitmap& bitmap, TColor from, TColor to);

// Value text encodings: every rectangle, colour and font in a skin
// description file is one comma-separated line of decimal fields.

// Takes the first field (up to sep) off the front of s and returns it; the
// whole of s when there is no sep. Nothing is trimmed.
std::string GetParam(std::string& s, char sep);
// Left,Top,Width,Height.
std::string RectToStr(const TRect& r);
// Raises EConvertError for a missing or malformed field.
TRect StrToRect(const std::string& text);
// Red,Green,Blue; a system colour is written as its current RGB value.
std::string RGBToStr(TColor color);
// Raises EConvertError for a missing or malformed field and ERangeError for
// a component outside 0..255.
TColor StrToRGB(const std::string& text);
// Name,Size,StyleLetters,Pitch,Charset; style letters B, I, U, S in that order.
std::string FontToStr(const TFont& font);
// Updates font field by field; never fails (see the source for the rules).
void StrToFont(const std::string& text, TFont& font);

// A skin description file: an in-memory ini file that also reads and writes
// rectangles, fonts and colours in their text forms and writes a value only
// when it differs from a default.
class TKrIni : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;

    TRect ReadRect(const std::string& section, const std::string& ident, const TRect& fallback);
    // Updates font from the stored text and returns it; unchanged when absent.
    TFont& ReadFont(const std::string& section, const std::string& ident, TFont& font);
    // clNone when the key holds an empty value.
    TColor ReadColor(const std::string& section, const std::string& ident, TColor fallback);
    void WriteRect(const std::string& section, const std::string& ident, const TRect& r);
    void WriteFont(const std::string& section, const std::string& ident, const TFont& font);
    // clNone is written as an empty value.
    void WriteColor(const std::string& section, const std::string& ident, TColor color);
    void WriteDefaultString(const std::string& section, const std::string& ident, const std::string& value,
        const std::string& fallback);
    void WriteDefaultBool(const std::string& section, const std::string& ident, bool value, bool fallback);
};

} // namespace tarvo
