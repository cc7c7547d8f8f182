/*
 * Parses decimal text into a 32-bit integer with a range check and formats integers back to text.
 * StrToInt and StrToIntDef share one parser; the first raises EConvertError and the second returns
 * a fallback.
 */
#include "host/core/SysUtils.h"

#include "host/core/Exceptions.h"

#include <limits>

namespace tarvo {

bool TryStrToInt(std::string_view text, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Empty text and a lone minus fail. A plus sign and spaces fail too, since they are not
    // digits.
    if (i == text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // The magnitude may reach 2147483648 so that -2147483648 parses. This check also keeps the
        // loop from overflowing, and the later check rejects that value for positive text.
        if (magnitude > int64_t { std::numeric_limits<int32_t>::max() } + 1)
            return false;
    }
    int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

int32_t StrToInt(std::string_view text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(msg::InvalidInteger(std::string(text)));
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback)
{
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

std::string IntToStr(long long value) { return std::to_string(value); }

} // namespace tarvo
