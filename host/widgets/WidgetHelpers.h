#pragma once

// Small helpers that several widgets share.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarvo {

// A 64-bit intermediate brought back into int, saturating at its ends.
inline int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Sets a flag for the life of the scope and puts back what it was, also
// when an exception passes.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag)
        : FFlag(flag)
        , FOld(flag)
    {
        FFlag = true;
    }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

} // namespace tarvo
