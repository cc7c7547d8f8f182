#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// Strict integer conversion: an optional minus sign followed by decimal
// digits, within 32 bits. Anything else raises EConvertError.
int32_t StrToInt(std::string_view text);
// The same conversion; fallback when the text is not such an integer.
int32_t StrToIntDef(std::string_view text, int32_t fallback);
bool TryStrToInt(std::string_view text, int32_t& value);
std::string IntToStr(long long value);

} // namespace tarvo
