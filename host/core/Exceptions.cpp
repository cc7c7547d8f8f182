/*
 * Builds the message texts for list index, integer conversion and file open or create failures,
 * quoting the offending value.
 */
#include "host/core/Exceptions.h"

namespace tarvo::msg {

std::string ListIndexError(long long index)
{
    return "List index out of bounds (" + std::to_string(index) + ")";
}

std::string InvalidInteger(const std::string& text)
{
    return "'" + text + "' is not a valid integer value";
}

// The reason is appended after the quoted name, for example a system error text.
std::string FOpenError(const std::string& fileName, const std::string& reason)
{
    return "Cannot open file \"" + fileName + "\". " + reason;
}

std::string FCreateError(const std::string& fileName, const std::string& reason)
{
    return "Cannot create file \"" + fileName + "\". " + reason;
}

} // namespace tarvo::msg
