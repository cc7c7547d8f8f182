// The region data's size limit, at the limit and one past it, for the
// stream reader and for SetSize.

#include "skin/KrMask.h"

#include "host/core/Exceptions.h"
#include "host/core/Streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

std::vector<uint8_t> SizeOnly(int32_t size)
{
    // Sized up front and filled in place: gcc 12 at -O3 takes appends to a
    // small vector for overflows that cannot happen.
    std::vector<uint8_t> b(4 + 32, 0);
    for (size_t i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
    return b;
}

TEST(KrMaskLimits, RegionDataSizeAtTheLimitIsCheckedAgainstTheStreamOnePastAgainstTheLimit)
{
    struct Case {
        const char* Name;
        int32_t Size;
        const char* Error;
    };
    const Case cases[] = {
        { "at the limit", KrMaxRgnDataSize, "larger than the 32 bytes that follow" },
        { "one past", KrMaxRgnDataSize + 1, "larger than the limit of" },
        { "largest int", INT32_MAX, "larger than the limit of" },
        { "negative", -1, "is negative" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRgnData data;
        TMemoryStream stream(SizeOnly(c.Size));
        try {
            data.LoadFromStream(stream);
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
        }
        EXPECT_EQ(data.Size(), 0);
    }
}

TEST(KrMaskLimits, SetSizePastTheLimitIsARangeErrorAndKeepsTheData)
{
    TRgnData data;
    data.SetSize(48);
    EXPECT_THROW(data.SetSize(KrMaxRgnDataSize + 1), ERangeError);
    EXPECT_THROW(data.SetSize(-1), ERangeError);
    EXPECT_EQ(data.Size(), 48);
}

} // namespace
} // namespace tarvo
