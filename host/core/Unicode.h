#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// Strings are UTF-8. These helpers iterate code points and fold Unicode
// case; invalid bytes decode to U+FFFD, one per byte, so nothing here fails.

constexpr char32_t ReplacementChar = 0xFFFD;

// Decodes the code point at text[pos] and advances pos past it.
char32_t NextCodePoint(std::string_view text, size_t& pos);
std::u32string Utf8ToUtf32(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);
std::string Utf32ToUtf8(std::u32string_view text);
bool IsValidUtf8(std::string_view text);

char32_t LowerCodePoint(char32_t cp);
char32_t UpperCodePoint(char32_t cp);

std::string AnsiLowerCase(std::string_view text);
std::string AnsiUpperCase(std::string_view text);
// Changes only the ASCII letters.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Compares ignoring letter case (Unicode): < 0, 0 or > 0.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// Case-sensitive comparison of code points.
int AnsiCompareStr(std::string_view a, std::string_view b);

// Names stored in byte formats (the graphic list) are written in
// Windows-1252 when every character has a byte there and those bytes do not
// themselves form multi-byte UTF-8, else as UTF-8; on
// reading, bytes that are valid UTF-8 holding a multi-byte sequence are
// taken as UTF-8 and anything else as Windows-1252. Old files load and no
// name is lost.
std::string Utf8ToAnsiBytes(std::string_view text);
std::string AnsiBytesToUtf8(std::string_view bytes);

std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

} // namespace tarvo
