/*
 * Checks that each vectorised pixel-row kernel gives word-for-word the same output as the portable
 * kernel, for every operation of TPixelRowOps. All inputs come from one seeded generator and are
 * fixed before Compare runs. Compare then calls the same lambda twice, once with the kernel under
 * test and once with the portable one. Each run writes into a fresh buffer padded with sentinel
 * guard words, and the two buffers must be equal. A stray write into the guards therefore fails
 * too, with a trace naming the operation, the count and the offset.
 */
#include "host/graphics/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// Every vector version against the portable one, on random rows of every
// length up to a few vectors (so each body and tail runs) starting at every
// word offset of a vector, with guard words around each output that must
// stay as they were.
class PixelRowsTest : public testing::TestWithParam<TPixelKernel> {
protected:
    // Sixteen guard words sit on each side of every output, so a kernel that writes past either
    // end leaves a word that differs from the portable buffer.
    static constexpr size_t Guard = 16;
    static constexpr uint32_t Key = 0x00FF00FF;
    static constexpr uint32_t Sentinel = 0xDEADBEEF;

    // Random pixel words, about a third of them the key.
    std::vector<uint32_t> Pixels(size_t count)
    {
        std::vector<uint32_t> v(count);
        for (uint32_t& p : v)
            p = FRandom() % 3 == 0 ? Key : FRandom() & 0xFFFFFF;
        return v;
    }
    std::vector<uint8_t> Bytes(size_t count)
    {
        std::vector<uint8_t> v(count);
        for (uint8_t& b : v)
            b = static_cast<uint8_t>(FRandom());
        return v;
    }

    // Runs op(ops, out) for the kernel under test and the portable one on
    // outputs of count words at offset, and compares all of them.
    template<typename T, typename Op>
    void Compare(const std::string& what, size_t count, size_t offset, Op op)
    {
        auto run = [&](const TPixelRowOps& ops) {
            // Every element starts as the sentinel (for byte buffers, its low byte), and output
            // begins Guard + offset elements in, so offset shifts the output's alignment while
            // both guards keep their size.
            std::vector<T> buffer(offset + count + 2 * Guard, static_cast<T>(Sentinel));
            op(ops, buffer.data() + Guard + offset);
            return buffer;
        };
        SCOPED_TRACE(what + ", " + std::to_string(count) + " at offset " + std::to_string(offset));
        EXPECT_EQ(run(PixelRowOps(GetParam())), run(PixelRowOps(pkPortable)));
    }

    // A fixed seed, so every run of the suite sees the same inputs and a failure repeats.
    std::mt19937 FRandom { 1234 };
};

TEST_P(PixelRowsTest, EveryVersionGivesThePortableResult)
{
    // One entry per byte value for Lookup8, each with a zero top byte.
    std::vector<uint32_t> table(256);
    for (uint32_t& t : table)
        t = FRandom() & 0xFFFFFF;
    // Counts sit just under, on and just over multiples of 4, 8 and 16, plus zero and two longer
    // rows, so both whole-block loops and their leftover tails run.
    for (size_t count : { 0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 24, 31, 33, 47, 48, 49, 63, 100, 257 }) {
        for (size_t offset = 0; offset < 8; ++offset) {
            // Inputs get offset extra leading words that s and u skip, so they are misaligned by
            // the same amount as the output.
            const std::vector<uint32_t> src = Pixels(count + offset), under = Pixels(count + offset);
            const uint32_t* s = src.data() + offset;
            const uint32_t* u = under.data() + offset;
            Compare<uint32_t>("KeyedOver", count, offset,
                [&](const TPixelRowOps& ops, uint32_t* out) { ops.KeyedOver(out, u, s, count, Key); });
            // Here the output is also the under row, so the kernel reads and writes the same
            // words.
            Compare<uint32_t>("KeyedOver in place", count, offset, [&](const TPixelRowOps& ops, uint32_t* out) {
                std::copy(u, u + count, out);
                ops.KeyedOver(out, out, s, count, Key);
            });
            Compare<uint32_t>("KeyedOverCopy", count, offset, [&](const TPixelRowOps& ops, uint32_t* out) {
                // One word longer than needed: exactly count source words must land in copy and
                // copy[count] must keep the sentinel. These checks run inside op, so both kernels
                // are held to them.
                std::vector<uint32_t> copy(count + 1, Sentinel);
                ops.KeyedOverCopy(copy.data(), out, u, s, count, Key);
                EXPECT_EQ(std::vector<uint32_t>(copy.begin(), copy.begin() + count),
                    std::vector<uint32_t>(s, s + count));
                EXPECT_EQ(copy[count], Sentinel);
            });
            Compare<uint32_t>("KeyedFill", count, offset,
                [&](const TPixelRowOps& ops, uint32_t* out) { ops.KeyedFill(out, s, count, Key, 0x123456); });
            Compare<uint32_t>("Copy", count, offset,
                [&](const TPixelRowOps& ops, uint32_t* out) { ops.Copy(out, s, count); });
            std::vector<int32_t> map(count);
            // Indices range over the whole of src, its leading offset words included; with count
            // zero the vector is empty and the modulo never runs.
            for (int32_t& m : map)
                m = static_cast<int32_t>(FRandom() % (count + offset));
            Compare<uint32_t>("Gather", count, offset,
                [&](const TPixelRowOps& ops, uint32_t* out) { ops.Gather(out, src.data(), map.data(), count); });

            // Four bytes per pixel covers the widest reader; b skips offset bytes, so byte inputs
            // start at every byte alignment from 0 to 7.
            const std::vector<uint8_t> bytes = Bytes(4 * (count + offset));
            const uint8_t* b = bytes.data() + offset;
            Compare<uint32_t>("Unpack24", count, offset,
                [&](const TPixelRowOps& ops, uint32_t* out) { ops.Unpack24(b, out, count); });
            Compare<uint32_t>("Unpack32", count, offset,
                [&](const TPixelRowOps& ops, uint32_t* out) { ops.Unpack32(b, out, count); });
            Compare<uint32_t>("Lookup8", count, offset,
                [&](const TPixelRowOps& ops, uint32_t* out) { ops.Lookup8(b, out, count, table.data()); });
            // 3 * count bytes exactly; the guard bytes behind them stay.
            Compare<uint8_t>("Pack24", 3 * count, offset,
                [&](const TPixelRowOps& ops, uint8_t* out) { ops.Pack24(s, out, count); });
        }
    }
}

// Gives each instantiation a readable suffix; "Unknown" covers any value outside the listed
// kernels.
std::string KernelName(const testing::TestParamInfo<TPixelKernel>& info)
{
    switch (info.param) {
    case pkBest:
        return "Best";
    case pkAvx2:
        return "Avx2";
    case pkSsse3:
        return "Ssse3";
    case pkSse2:
        return "Sse2";
    case pkPortable:
        return "Portable";
    }
    return "Unknown";
}

// pkPortable is left out because it would only be compared with itself.
INSTANTIATE_TEST_SUITE_P(Kernels, PixelRowsTest, testing::Values(pkBest, pkAvx2, pkSsse3, pkSse2), KernelName);

} // namespace
