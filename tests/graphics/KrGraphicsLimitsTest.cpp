// The graphic list reader's limits, at each limit and one past it: the name
// length and the record count a stream of its size can hold.

#include "graphics/KrGraphics.h"

#include "foundation/KrConst.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// The buffers are sized up front and filled in place: gcc 12 at -O3 takes
// appends to a small vector for overflows that cannot happen.
void Set32(std::vector<uint8_t>& b, size_t offset, int32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        b.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// A list stream: the magic, count and the given record bytes.
std::vector<uint8_t> ListStream(int32_t count, const std::vector<uint8_t>& records)
{
    std::vector<uint8_t> b(8 + records.size());
    Set32(b, 0, KrGraphicsMagic);
    Set32(b, 4, count);
    std::copy(records.begin(), records.end(), b.begin() + 8);
    return b;
}

std::string ReadError(const std::vector<uint8_t>& bytes, TKrGraphics& list)
{
    TMemoryStream stream(bytes);
    try {
        list.LoadFromStream(stream);
    } catch (const EReadError& e) {
        return e.what();
    }
    return "no error";
}

TEST(KrGraphicsLimits, NameLengthAtTheLimitReadsAndOnePastIsRefusedBeforeReading)
{
    // A whole name of the longest length, then an empty bitmap.
    std::vector<uint8_t> record(4 + static_cast<size_t>(KrMaxGraphicNameLength) + 1, 'n');
    Set32(record, 0, KrMaxGraphicNameLength);
    record.back() = 1;
    TKrGraphics list;
    TMemoryStream whole(ListStream(1, record));
    list.LoadFromStream(whole);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Graphic(0)->Name().size(), static_cast<size_t>(KrMaxGraphicNameLength));

    struct Case {
        const char* Name;
        int32_t Length;
        const char* Error;
    };
    const Case cases[] = {
        { "at the limit, stream ends", KrMaxGraphicNameLength, "bytes left in the stream" },
        { "one past the limit", KrMaxGraphicNameLength + 1, "larger than the limit of 65536 bytes" },
        { "largest int", INT32_MAX, "larger than the limit of 65536 bytes" },
        { "negative", -1, "is negative" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> claim(4 + 8, 'n');
        Set32(claim, 0, c.Length);
        TKrGraphics other;
        std::string error = ReadError(ListStream(1, claim), other);
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        EXPECT_EQ(other.Count(), 0);
    }
}

TEST(KrGraphicsLimits, RecordCountMayNotPromiseMoreRecordsThanTheBytesHold)
{
    // Each record takes at least five bytes (a zero name length and the
    // empty flag); 20 bytes hold at most four.
    std::vector<uint8_t> four(4 * 5, 0);
    for (size_t i = 0; i < 4; ++i)
        four[i * 5 + 4] = 1;
    TKrGraphics list;
    TMemoryStream fits(ListStream(4, four));
    list.LoadFromStream(fits);
    EXPECT_EQ(list.Count(), 4);

    struct Case {
        const char* Name;
        int32_t Count;
        const char* Error;
    };
    const Case cases[] = {
        { "five in 20 bytes", 5, "does not fit in the 20 bytes" },
        { "largest int", INT32_MAX, "does not fit in the 20 bytes" },
        { "negative", INT32_MIN, "is negative" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKrGraphics other;
        std::string error = ReadError(ListStream(c.Count, four), other);
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        EXPECT_EQ(other.Count(), 0);
    }
}

} // namespace
} // namespace tarvo
