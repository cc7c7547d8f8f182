#pragma once

#include "host/core/Color.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvo {

// Integer values that have well-known names: colours (clRed, clBtnFace),
// character sets (DEFAULT_CHARSET), later cursors. Form files and the
// object inspector show such a value by its name and accept either the name
// or the number.
struct TIdentMapEntry {
    int32_t Value;
    const char* Name;
};
using TIdentMap = std::span<const TIdentMapEntry>;

// The first name of value in map; false when it has none.
bool IntToIdent(int32_t value, std::string& ident, TIdentMap map);
// The value of a name, compared ignoring case; false when map lacks it.
bool IdentToInt(std::string_view ident, int32_t& value, TIdentMap map);

// The sixteen standard colours, clNone, clDefault and the system colours.
TIdentMap ColorIdents();
// The font character sets.
TIdentMap CharsetIdents();

bool ColorToIdent(TColor color, std::string& ident);
bool IdentToColor(std::string_view ident, TColor& color);
// The name of a colour, or its value in decimal when it has none.
std::string ColorToString(TColor color);
// A colour name or a decimal (or $hex) number within 32 bits; raises
// EConvertError for anything else.
TColor StringToColor(std::string_view text);

} // namespace tarvo
