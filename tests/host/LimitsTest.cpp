// The host layer's size limits, at each limit and one past it. Readers are
// fed headers that claim the size followed by a stream that ends: at the
// limit the error must be the stream's end (the size was accepted and
// nothing was allocated for it yet), past it the limit's own error.

#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Font.h"
#include "host/graphics/PngFile.h"
#include "host/streaming/FormReader.h"
#include "host/widgets/Panel.h"
#include "host/StandardClasses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarvo {
namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The 54 header bytes of an uncompressed 24-bit BMP of width x height whose
// file header claims fileSize bytes.
std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, uint32_t fileSize)
{
    std::vector<uint8_t> b { 'B', 'M' };
    Put32(b, fileSize);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    return b;
}

uint32_t BmpFileSize(int32_t width, int32_t height)
{
    uint64_t row = (uint64_t(width) * 3 + 3) / 4 * 4;
    return static_cast<uint32_t>(54 + row * uint64_t(height));
}

TEST(Limits, BmpDimensionsAndPixelsAtTheLimitReadOnPastItAreRefused)
{
    struct Case {
        const char* Name;
        int32_t Width, Height;
        bool Accepted;
    };
    const Case cases[] = {
        { "widest", MaxBitmapDimension, 1, true },
        { "tallest", 1, MaxBitmapDimension, true },
        { "all pixels", 8192, 8192, true },
        { "most pixels at the widest", MaxBitmapDimension, int32_t(MaxBitmapPixels / MaxBitmapDimension), true },
        { "one column too wide", MaxBitmapDimension + 1, 1, false },
        { "one row too tall", 1, MaxBitmapDimension + 1, false },
        { "top-down, one row too tall", 1, -(MaxBitmapDimension + 1), false },
        { "one row of pixels too many", 8192, 8193, false },
        { "most negative height", 1, INT32_MIN, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // At the limit the file header claims the whole image and the stream
        // ends after the headers; past it the headers alone are the file, so
        // only the size check can refuse it.
        uint32_t fileSize = c.Accepted ? BmpFileSize(c.Width, c.Height) : 54;
        TMemoryStream stream(BmpHeader(c.Width, c.Height, fileSize));
        TBitmap bitmap;
        try {
            bitmap.LoadFromStream(stream);
            ADD_FAILURE() << "read a bitmap without pixels";
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(c.Accepted) << e.what();
            EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
        } catch (const EReadError& e) {
            EXPECT_TRUE(c.Accepted) << e.what();
            EXPECT_NE(std::string(e.what()).find("ends after 54 of the " + std::to_string(fileSize)), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(bitmap.Empty());
    }
}

TEST(Limits, BitmapSetSizeRefusesOneRowOfPixelsPastTheLimit)
{
    TBitmap bitmap;
    bitmap.SetSize(1, 1);
    EXPECT_THROW(bitmap.SetSize(8192, 8193), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 1);
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(v >> shift));
    };
    be32(static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    be32(Crc32(png.data() + start, png.size() - start));
}

// A PNG signature, an RGB IHDR of width x height and an empty IDAT: enough
// for the size check, and no pixels.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.push_back(static_cast<uint8_t>(v >> shift));
    ihdr.insert(ihdr.end(), { 8, 2, 0, 0, 0 });
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", {});
    return png;
}

TEST(Limits, PngPixelsPastTheLimitAreRefusedBeforeDecoding)
{
    // At the limit the decoder takes the memory for the whole image before
    // it finds no pixels; a small image of the same header shows the path.
    for (auto [width, height] : { std::pair { 8192u, 8193u }, std::pair { 1000000u, 68u } }) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        std::vector<uint8_t> png = PngHeader(width, height);
        try {
            DecodePng(png.data(), png.size());
            ADD_FAILURE() << "decoded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find("is larger than " + std::to_string(MaxPngPixels)), std::string::npos)
                << e.what();
        }
    }
    std::vector<uint8_t> small = PngHeader(16, 16);
    try {
        DecodePng(small.data(), small.size());
        ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(std::string(e.what()).find("is larger than"), std::string::npos) << e.what();
    }
}

TEST(Limits, FontSizeAndHeightInAFormFileStopAtTheirRanges)
{
    RegisterStandardClasses();
    struct Case {
        const char* Property;
        int Value;
        bool Accepted;
    };
    const Case cases[] = {
        { "Height", 1333333, true },
        { "Height", -1333333, true },
        { "Height", 1333334, false },
        { "Height", -1333334, false },
        { "Size", 1000000, true },
        { "Size", -1000000, true },
        { "Size", 1000001, false },
        { "Size", -1000001, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Property) + " = " + std::to_string(c.Value));
        TForm form(nullptr);
        std::string text
            = "object F: TForm\n  Font." + std::string(c.Property) + " = " + std::to_string(c.Value) + "\nend\n";
        if (c.Accepted) {
            ReadComponentFromText(text, &form);
            if (std::string(c.Property) == "Height")
                EXPECT_EQ(form.Font()->Height(), c.Value);
            else
                EXPECT_EQ(form.Font()->Size(), c.Value);
            // The other unit stays within the range that reads back.
            EXPECT_LE(std::abs(form.Font()->Size()), 1000000);
            EXPECT_LE(std::abs(form.Font()->Height()), 1333334);
        } else {
            try {
                ReadComponentFromText(text, &form);
                ADD_FAILURE() << "read";
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find("out of range"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(Limits, IntegerLiteralsOfAFormFileStopAtTheLargestInt64)
{
    // At the limit the literal reads and the property's range refuses it;
    // past it the parser does.
    RegisterStandardClasses();
    struct Case {
        const char* Literal;
        const char* Error;
    };
    const Case cases[] = {
        { "9223372036854775807", "out of range" },
        { "-9223372036854775808", "out of range" },
        { "$7FFFFFFFFFFFFFFF", "out of range" },
        { "9223372036854775808", "number too large" },
        { "-9223372036854775809", "number too large" },
        { "$8000000000000000", "number too large" },
        { "$00000000000000001", "number too large" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Literal);
        TForm form(nullptr);
        try {
            ReadComponentFromText("object F: TForm\n  Font.Height = " + std::string(c.Literal) + "\nend\n", &form);
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
        }
    }
}

TEST(Limits, ControlBoundsKeepTheirFarEdgesWithinTheNumberRange)
{
    struct Case {
        const char* Name;
        int Left, Top, Width, Height;
        TRect Expected;
    };
    const int max = INT32_MAX;
    const Case cases[] = {
        { "at the far edge", max - 8, max - 8, 8, 8, TRect { max - 8, max - 8, max, max } },
        { "one past it", max - 8, max - 8, 9, 9, TRect { max - 8, max - 8, max, max } },
        { "at the last number", max, max, 8, 8, TRect { max, max, max, max } },
        { "far left, widest", INT32_MIN, INT32_MIN, max, max, TRect { INT32_MIN, INT32_MIN, -1, -1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPanel panel(nullptr);
        panel.SetBounds(c.Left, c.Top, c.Width, c.Height);
        EXPECT_EQ(panel.BoundsRect(), c.Expected);
    }
}

} // namespace
} // namespace tarvo
