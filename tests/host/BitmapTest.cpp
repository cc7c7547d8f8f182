/*
 * Exercises TBitmap end to end: resizing, size limits, row bounds, copying, change events, the
 * attached canvas, and saving and loading through streams and files. Fill writes a
 * position-dependent colour into every pixel so that a moved or lost pixel shows up, and PixelsOf
 * snapshots the buffer so a test can compare it before and after a call. Many cases check that a
 * refused call throws and leaves the pixels and format exactly as they were. TempDir gives the
 * file tests a scratch folder that its destructor clears.
 */
#include "host/graphics/Bitmap.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

using namespace tarvo;

namespace {

// A private folder for file tests, removed with its files afterwards.
class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/tarvo-bitmap-XXXXXX";
        // mkdtemp replaces the trailing X's inside the array itself, so the template must be a
        // writable array rather than a string literal.
        FPath = ::mkdtemp(name);
    }
    ~TempDir()
    {
        // Only entries directly in the folder are unlinked, so rmdir succeeds only when the tests
        // created no subfolders.
        for (const std::string& f : Files())
            ::unlink((FPath + "/" + f).c_str());
        ::rmdir(FPath.c_str());
    }
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        // readdir also yields "." and "..", which are skipped so the list holds only what the
        // tests wrote; its order is whatever readdir returns.
        if (DIR* d = ::opendir(FPath.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }

private:
    std::string FPath;
};

void Fill(TBitmap& b, uint32_t seed)
{
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            b.ScanLine(y)[x] = (seed + uint32_t(y) * 0x10307 + uint32_t(x) * 0x2011) & 0xFFFFFF;
}

std::vector<uint32_t> PixelsOf(const TBitmap& b)
{
    // An empty bitmap has no buffer, so it yields an empty vector. Otherwise width times height
    // values are copied, which relies on the stride equalling the width; the size_t casts keep
    // that product out of int arithmetic.
    return b.Empty() ? std::vector<uint32_t> {}
                     : std::vector<uint32_t>(b.Bits(), b.Bits() + size_t(b.Width()) * size_t(b.Height()));
}

} // namespace

TEST(Bitmap, StartsEmptyAt24Bits)
{
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    EXPECT_EQ(b.Bits(), nullptr);
}

TEST(Bitmap, SetSizeKeepsTheOverlapAndWhitensNewPixels)
{
    TBitmap b;
    b.SetSize(3, 2);
    EXPECT_EQ(b.ScanLine(1)[2], 0xFFFFFFu);
    // The pointer difference counts uint32_t elements, not bytes.
    EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), 3); // stride = width
    Fill(b, 1);
    std::vector<uint32_t> before = PixelsOf(b);

    b.SetSize(2, 3);
    // Going from 3 x 2 to 2 x 3 changes the stride, so the new (1, 1) must come from old index 1 *
    // 3 + 1 = 4. Row 2 is new and must be white.
    EXPECT_EQ(b.ScanLine(0)[0], before[0]);
    EXPECT_EQ(b.ScanLine(0)[1], before[1]);
    EXPECT_EQ(b.ScanLine(1)[1], before[4]);
    EXPECT_EQ(b.ScanLine(2)[0], 0xFFFFFFu);

    // A negative width leaves the bitmap empty at width 0, but the height stays at 3.
    b.SetWidth(-4);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 3);
}

TEST(Bitmap, RefusesSizesAboveTheLimits)
{
    TBitmap b;
    b.SetSize(4, 4);
    Fill(b, 7);
    std::vector<uint32_t> before = PixelsOf(b);
    struct TCase {
        int32_t W, H;
    } cases[] = { { MaxBitmapDimension + 1, 1 }, { 1, MaxBitmapDimension + 1 }, { 16384, 16384 },
        { INT32_MAX, INT32_MAX } };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
        EXPECT_THROW(b.SetSize(c.W, c.H), EInvalidGraphic);
        EXPECT_EQ(b.Width(), 4);
        EXPECT_EQ(PixelsOf(b), before);
    }
    // The limit itself is accepted; only values above it are refused.
    EXPECT_NO_THROW(b.SetSize(MaxBitmapDimension, 2));
}

TEST(Bitmap, ScanLineOutsideRaises)
{
    TBitmap b;
    b.SetSize(2, 2);
    EXPECT_THROW(b.ScanLine(-1), ERangeError);
    EXPECT_THROW(b.ScanLine(2), ERangeError);
}

TEST(Bitmap, AssignCopiesEmptiesOrRefuses)
{
    TBitmap source;
    source.SetSize(3, 2);
    Fill(source, 3);
    source.SetPixelFormat(pf8bit);
    source.SetPalette({ 0x112233, 0x445566 });

    TBitmap copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.PixelFormat(), pf8bit);
    EXPECT_EQ(copy.Palette(), source.Palette());
    EXPECT_EQ(PixelsOf(copy), PixelsOf(source));
    // Fill with seed 3 puts 3 at (0, 0), so the source must still be non-zero after the copy is
    // zeroed.
    copy.ScanLine(0)[0] = 0;
    EXPECT_NE(source.ScanLine(0)[0], 0u); // a copy, not shared

    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());

    TFont font;
    copy.Assign(&source);
    // A font is not a graphic TBitmap can take, and the refusal must keep the earlier copy intact.
    EXPECT_THROW(copy.Assign(&font), EConvertError);
    EXPECT_EQ(PixelsOf(copy), PixelsOf(source));
}

TEST(Bitmap, OnChangeFiresOnceAfterEachChange)
{
    TBitmap b;
    int changes = 0;
    int widthSeen = -1;
    b.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &b);
        ++changes;
        widthSeen = b.Width();
    };
    b.SetSize(4, 4);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(widthSeen, 4); // after the change
    b.SetSize(4, 4);
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(changes, 1); // no change, no event

    b.SetPixelFormat(pf8bit);
    b.Canvas()->FillRect(Rect(0, 0, 2, 2));
    TBitmap other;
    b.Assign(&other);
    // The events counted are the format change to pf8bit, the FillRect and the Assign, giving 2, 3
    // and 4.
    EXPECT_EQ(changes, 4);

    TMemoryStream empty;
    b.LoadFromStream(empty);
    // Loading an empty stream empties the bitmap, which is a change in its own right.
    EXPECT_EQ(changes, 5);
}

TEST(Bitmap, CanvasFollowsThePixelsWhenTheyMove)
{
    TBitmap b;
    // The canvas is fetched before any pixels exist, so it must follow the buffer through each
    // later SetSize and Assign.
    TCanvas* canvas = b.Canvas();
    b.SetSize(2, 2);
    canvas->SetPixel(1, 1, clRed);
    EXPECT_EQ(b.ScanLine(1)[1], 0xFF0000u);

    TBitmap other;
    other.SetSize(5, 1);
    b.Assign(&other);
    EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 5, 1));
    canvas->SetPixel(4, 0, clBlue);
    EXPECT_EQ(b.ScanLine(0)[4], 0x0000FFu);

    b.Assign(nullptr);
    // Once the bitmap is empty, every pixel read through the canvas gives -1.
    EXPECT_EQ(canvas->Pixels(0, 0), -1);
}

TEST(Bitmap, StreamsRoundTripAndFailuresLeaveItUnchanged)
{
    TBitmap b;
    b.SetSize(5, 3);
    Fill(b, 11);
    b.SetPixelFormat(pf32bit);
    TMemoryStream stream;
    b.SaveToStream(stream);

    TBitmap back;
    stream.SetPosition(0);
    back.LoadFromStream(stream);
    EXPECT_EQ(back.PixelFormat(), pf32bit);
    EXPECT_EQ(PixelsOf(back), PixelsOf(b));

    // A cut-off copy fails and the bitmap keeps what it had.
    std::vector<uint8_t> bytes = stream.Bytes();
    // Losing one byte leaves the pixel data short, so reading fails with EReadError, not
    // EInvalidGraphic.
    bytes.resize(bytes.size() - 1);
    TMemoryStream cut(bytes);
    EXPECT_THROW(back.LoadFromStream(cut), EReadError);
    EXPECT_EQ(PixelsOf(back), PixelsOf(b));
    EXPECT_EQ(back.PixelFormat(), pf32bit);

    // An empty bitmap writes nothing and an empty stream reads as empty.
    TBitmap empty;
    TMemoryStream none;
    empty.SaveToStream(none);
    EXPECT_EQ(none.Size(), 0);
    back.LoadFromStream(none);
    EXPECT_TRUE(back.Empty());
}

TEST(Bitmap, FilesRoundTripAndErrorsNameTheFile)
{
    TempDir dir;
    TBitmap b;
    b.SetSize(4, 4);
    Fill(b, 5);
    b.SaveToFile(dir / "a.bmp");
    // Exactly one entry means any temporary file used while writing has been renamed or removed.
    EXPECT_EQ(dir.Files(), std::vector<std::string> { "a.bmp" }); // no temporary left

    TBitmap back;
    back.LoadFromFile(dir / "a.bmp");
    EXPECT_EQ(PixelsOf(back), PixelsOf(b));

    EXPECT_THROW(back.LoadFromFile(dir / "missing.bmp"), EFOpenError);

    // The 'BX' signature is invalid, and the error text must name the file it came from.
    TMemoryStream junk(std::vector<uint8_t> { 'B', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    junk.SaveToFile(dir / "junk.bmp");
    try {
        back.LoadFromFile(dir / "junk.bmp");
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find("junk.bmp"), std::string::npos) << e.Message();
    }

    // An empty bitmap is a zero-byte file and reads back as empty.
    TBitmap empty;
    empty.SaveToFile(dir / "empty.bmp");
    TMemoryStream saved;
    saved.LoadFromFile(dir / "empty.bmp");
    EXPECT_EQ(saved.Size(), 0);
    back.LoadFromFile(dir / "empty.bmp");
    EXPECT_TRUE(back.Empty());

    // Writing into a folder that does not exist fails before any file is
    // touched.
    EXPECT_THROW(b.SaveToFile(dir / "no/such.bmp"), EFCreateError);
}
