/*
 * Tests PNG reading and writing against files in a fresh temporary folder. The cases are a round
 * trip of pixel words through a file, decoding a grey-and-alpha image produced directly by libpng,
 * and rejecting malformed files and invalid surfaces with exceptions that name the file. SetUp
 * creates the folder and TearDown removes it with everything inside, so each test starts empty.
 * Malformed files are made by editing the bytes of a valid encoding, recomputing the header
 * checksum where the edit must get past it.
 */
#include "host/graphics/PngFile.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tarvo-png-XXXXXX";
        // mkdtemp fills in the six X characters in place; if it fails, the test stops here instead
        // of writing elsewhere.
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    std::string Path(const std::string& name) const { return Folder + "/" + name; }

    void WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes) const
    {
        // The bytes go through the atomic save, so an empty vector yields an empty file.
        SaveFileAtomically(fileName,
            [&](TStream& stream) { stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); });
    }

    std::string Folder;
};

// The CRC of a chunk's type and data, as PNG computes it.
uint32_t Crc(const uint8_t* data, size_t size)
{
    // Bitwise CRC: for each bit, 0u - (crc & 1) is all ones when the low bit is set and zero
    // otherwise, so the constant is XORed in only after shifting out a 1; the register is inverted
    // at the end.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // Most significant byte first, as PNG stores integers: 100000 (0x186A0) becomes 0x00, 0x01,
    // 0x86, 0xA0 at at to at + 3.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

TEST_F(PngFileTest, RoundTripsPixelsThroughAFile)
{
    // Three rows of five pixels, seven words apart; the padding must not
    // leak into the file.
    const int width = 5, height = 3, stride = 7;
    // Padding words keep the sentinel; if the writer took them as pixels, later loaded pixels
    // would no longer match.
    std::vector<uint32_t> surface(stride * height, 0xDEADBEEF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface[y * stride + x] = (uint32_t(x * 50) << 16) | (uint32_t(y * 100) << 8) | uint32_t(255 - x - y);
    SavePngToFile(Path("image.png"), surface.data(), width, height, stride);

    TPngImage image = LoadPngFromFile(Path("image.png"));
    ASSERT_EQ(image.Width, width);
    ASSERT_EQ(image.Height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(image.Pixels[y * width + x], surface[y * stride + x]) << x << "," << y;

    // The file is opaque 8-bit RGB.
    TMemoryStream file;
    file.LoadFromFile(Path("image.png"));
    // The 8-byte signature is followed by the IHDR length and type and then the 4-byte width and
    // height, which puts the bit depth at byte 24 and the colour type at 25.
    ASSERT_GT(file.Size(), 26);
    EXPECT_EQ(file.Memory()[24], 8); // bit depth
    EXPECT_EQ(file.Memory()[25], 2); // colour type: RGB
}

TEST_F(PngFileTest, ReadsOtherFormatsAsOpaqueWords)
{
    // A 2 × 1 grey-and-alpha image written by libpng itself.
    const uint8_t greyAlpha[] = { 0x40, 0xFF, 0xC0, 0x00 };
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_GA;
    std::vector<uint8_t> bytes(1024);
    // size holds the buffer's capacity on entry and the encoded length on return; the resize trims
    // the rest.
    png_alloc_size_t size = bytes.size();
    // The zero after &size leaves samples at 8 bits, the zero row stride lets libpng compute
    // packed rows, and no colour map is passed.
    ASSERT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, greyAlpha, 0, nullptr));
    bytes.resize(size);

    TPngImage decoded = DecodePng(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.Pixels.size(), 2u);
    // The first pixel's grey 0x40 fills all three colour bytes. Both pixels come back with a zero
    // top byte whatever their alpha, including the second, which is fully transparent.
    EXPECT_EQ(decoded.Pixels[0], 0x404040u);
    EXPECT_EQ(decoded.Pixels[0] >> 24, 0u);
    EXPECT_EQ(decoded.Pixels[1] >> 24, 0u);
}

TEST_F(PngFileTest, RefusesBadFilesNamingThem)
{
    std::vector<uint32_t> pixel { 0x123456 };
    std::vector<uint8_t> good = EncodePng(pixel.data(), 1, 1, 1);

    // IHDR starts at byte 8: length, "IHDR", width, height, ..., CRC.
    std::vector<uint8_t> huge = good;
    PutBigEndian(huge, 16, 100000);
    PutBigEndian(huge, 20, 100000);
    // The CRC covers the 4 type bytes and the 13 data bytes from offset 12 and is stored at 29.
    // The enlarged header therefore passes its checksum, and the file must be refused for its size
    // alone.
    PutBigEndian(huge, 29, Crc(&huge[12], 17));
    // The signature and header survive, but the image data is cut off partway.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> corrupt = good;
    // Flips one byte twenty from the end, ahead of the closing 12-byte chunk.
    corrupt[good.size() - 20] ^= 0xFF;

    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        { "empty", {} },
        { "not png", { 'B', 'M', 0, 0, 0, 0 } },
        { "huge", huge },
        { "truncated", truncated },
        { "corrupt", corrupt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string fileName = Path(std::string(c.Name) + ".png");
        WriteBytes(fileName, c.Bytes);
        // Only EInvalidGraphic is caught, so any other exception escapes and fails the test; the
        // message must contain the full path.
        try {
            LoadPngFromFile(fileName);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(fileName), std::string::npos) << e.Message();
        }
    }
    // A file that cannot be opened raises a different error from one that cannot be decoded.
    EXPECT_THROW(LoadPngFromFile(Path("missing.png")), EFOpenError);
}

TEST_F(PngFileTest, RefusesToWriteAnEmptySurface)
{
    std::vector<uint32_t> pixel { 0 };
    std::string fileName = Path("empty.png");
    try {
        SavePngToFile(fileName, pixel.data(), 0, 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find(fileName), std::string::npos) << e.Message();
    }
    // A width of 2 with a stride of 1 is refused as well, and neither attempt leaves a file
    // behind.
    EXPECT_THROW(SavePngToFile(fileName, pixel.data(), 2, 1, 1), EInvalidGraphic);
    EXPECT_FALSE(FileExists(fileName));
    // A missing folder gives a creation error rather than EInvalidGraphic.
    EXPECT_THROW(SavePngToFile(Path("no/such/folder/x.png"), pixel.data(), 1, 1, 1), EFCreateError);
}

} // namespace
