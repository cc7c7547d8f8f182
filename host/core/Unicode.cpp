/*
 * Decodes and encodes UTF-8 one code point at a time, and builds case mapping, case-insensitive
 * comparison, Windows-1252 conversion and trimming on top of that. NextCodePoint is the only
 * decoder: every reader moves a byte position through it. A malformed sequence costs exactly one
 * byte and yields U+FFFD, so loops over a string always end and resume at the very next byte.
 * AppendUtf8 is the only encoder and replaces values it cannot encode. Non-ASCII case mapping goes
 * through one C-library locale, created on first use and shared by all callers; without it such
 * code points keep their case.
 */
#include "host/core/Unicode.h"

#include <array>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace tarvo {

char32_t NextCodePoint(std::string_view text, size_t& pos)
{
    // Casting to unsigned char makes bytes from 0x80 up compare as 128..255 instead of as negative
    // char values.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Precondition: pos < text.size(); every caller loops only while that holds.
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length;
    char32_t cp;
    char32_t minimum;
    // The lead byte's high bits give the sequence length. minimum is the smallest value that needs
    // that length, so overlong forms are rejected: C0 80 decodes to 0, which is below 0x80, and
    // becomes U+FFFD.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte (10xxxxxx) or a byte from F8 up cannot start a sequence.
        ++pos;
        return ReplacementChar;
    }
    if (pos + static_cast<size_t>(length) > text.size()) {
        // Only the lead byte is consumed, so a sequence cut short by the end of the text yields
        // one U+FFFD per byte.
        ++pos;
        return ReplacementChar;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return ReplacementChar;
        }
        // For E2 82 AC: cp starts at 0x2, becomes (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) |
        // 0x2C = 0x20AC. That is at least 0x800, so it is accepted and pos advances by 3.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Surrogate halves and values beyond U+10FFFF are not code points, even when their bytes are
    // well formed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return ReplacementChar;
    }
    pos += static_cast<size_t>(length);
    return cp;
}

std::u32string Utf8ToUtf32(std::string_view text)
{
    std::u32string out;
    // A code point takes at least one byte, so the byte count bounds the result length.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        out.push_back(NextCodePoint(text, pos));
    return out;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Replacing unencodable values means the output is always valid UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = ReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // For U+00E9: 0xC0 | (0xE9 >> 6) = C3, then 0x80 | 0x29 = A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf32ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
        AppendUtf8(out, cp);
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        char32_t cp = NextCodePoint(text, pos);
        // A real U+FFFD is three bytes long; a replacement for a bad byte is one.
        if (cp == ReplacementChar && pos - start == 1)
            return false;
    }
    return true;
}

namespace {

// Case mapping comes from the C library's Unicode tables through a
// UTF-8 locale of its own, so the process locale is never changed.
locale_t UnicodeLocale()
{
    // The static is initialised once on first use. The names are tried in order and the first that
    // exists is kept for the life of the process; null when none does.
    static locale_t loc = [] {
        for (const char* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" }) {
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return l;
        }
        return static_cast<locale_t>(nullptr);
    }();
    return loc;
}

} // namespace

char32_t LowerCodePoint(char32_t cp)
{
    // ASCII is mapped directly, without the locale, so it works even when no UTF-8 locale exists.
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    locale_t loc = UnicodeLocale();
    return loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc)) : cp;
}

char32_t UpperCodePoint(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    locale_t loc = UnicodeLocale();
    return loc ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc)) : cp;
}

// Invalid bytes become U+FFFD before mapping, so the result can be longer than the input.
std::string AnsiLowerCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        AppendUtf8(out, LowerCodePoint(NextCodePoint(text, pos)));
    return out;
}

std::string AnsiUpperCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        AppendUtf8(out, UpperCodePoint(NextCodePoint(text, pos)));
    return out;
}

// Bytes of multi-byte UTF-8 are all 0x80 or above, so they never fall in the letter ranges and
// stay intact.
std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

namespace {

// Compares folded code points pairwise, by numeric value rather than by any collation. When one
// text is a prefix of the other, the shorter sorts first: "ab" against "abc" leaves j short of
// b.size(), giving -1.
template<typename Fold>
int CompareFolded(std::string_view a, std::string_view b, Fold fold)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = fold(NextCodePoint(a, i));
        char32_t cb = fold(NextCodePoint(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

int AnsiCompareText(std::string_view a, std::string_view b)
{
    // Both sides are lowered, so "B" against "a" compares 'b' with 'a' and gives 1.
    return CompareFolded(a, b, [](char32_t c) { return LowerCodePoint(c); });
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    // Byte-equal texts skip the decoding.
    if (a.size() == b.size() && a == b)
        return true;
    return AnsiCompareText(a, b) == 0;
}

int AnsiCompareStr(std::string_view a, std::string_view b)
{
    return CompareFolded(a, b, [](char32_t c) { return c; });
}

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes with no character.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178
};

char32_t Cp1252ToCodePoint(unsigned char b)
{
    // Outside 0x80..0x9F the byte value equals the code point, so no table is needed.
    if (b >= 0x80 && b <= 0x9F) {
        char32_t cp = Cp1252High[b - 0x80];
        return cp ? cp : b; // undefined bytes map to the C1 control of the same value
    }
    return b;
}

int CodePointToCp1252(char32_t cp)
{
    // Code points with the same value as their byte, matching Cp1252ToCodePoint's identity ranges.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == cp)
            return static_cast<int>(0x80 + i);
    // The five bytes without a character decode to their own value, so they encode back to it and
    // the round trip holds.
    if (cp >= 0x80 && cp <= 0x9F && Cp1252High[cp - 0x80] == 0)
        return static_cast<int>(cp);
    return -1;
}

} // namespace

std::string Utf8ToAnsiBytes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        // A single code point with no Windows-1252 byte sends the whole text back unchanged as
        // UTF-8.
        int b = CodePointToCp1252(NextCodePoint(text, pos));
        if (b < 0)
            return std::string(text);
        out.push_back(static_cast<char>(b));
    }
    // Windows-1252 bytes that happen to form UTF-8 ("Ã©" is C3 A9) would
    // read back as other characters; UTF-8 itself reads back as it is.
    if (AnsiBytesToUtf8(out) != text)
        return std::string(text);
    return out;
}

std::string AnsiBytesToUtf8(std::string_view bytes)
{
    // Text that is pure ASCII reads the same either way, so it is returned as is.
    bool multiByte = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            multiByte = true;
    if (!multiByte)
        return std::string(bytes);
    // Text that decodes without a single replaced byte and holds a multi-byte sequence is taken as
    // UTF-8.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

namespace {
// Every byte up to the space counts as blank, control characters included. Bytes from 0x80 up
// never do, so trimming cannot split a UTF-8 sequence.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
} // namespace

// Trims the left side first, then the right of that result.
std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string TrimLeft(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text)
{
    size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return std::string(text.substr(0, n));
}

} // namespace tarvo
