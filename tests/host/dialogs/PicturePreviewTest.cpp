/*
 * Tests the picture preview. ScaleBitmapDown must average source pixels and never enlarge the
 * picture. LoadFromFile must accept BMP and PNG files, and on anything else it must leave no
 * picture and a SizeText of "(None)". A picture larger than its field must be drawn shrunk to fit
 * and centred. Filled makes solid-colour bitmaps that are saved as the test files.
 */
#include "host/dialogs/PicturePreview.h"

#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/PngFile.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarvo {
namespace {

using test::Headless;

std::unique_ptr<TBitmap> Filled(int width, int height, TColor color)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

TEST(PicturePreviewTest, ScalingDownAveragesThePixelsEachTargetPixelCovers)
{
    TBitmap checker;
    checker.SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            checker.ScanLine(y)[x] = x < 2 ? ((x + y) % 2 ? 0xFFFFFF : 0x000000) : 0x0000FF;
    auto scaled = ScaleBitmapDown(checker, 2, 1);
    ASSERT_EQ(scaled->Width(), 2);
    ASSERT_EQ(scaled->Height(), 1);
    // Each target pixel covers one 2 x 2 block. Per channel that is (255 + 255 + 0 + 0) / 4 =
    // 127.5, kept as 0x7F.
    EXPECT_EQ(scaled->ScanLine(0)[0], 0x7F7F7Fu);
    EXPECT_EQ(scaled->ScanLine(0)[1], 0x0000FFu);
    // Never larger than the source.
    auto same = ScaleBitmapDown(checker, 40, 20);
    EXPECT_EQ(same->Width(), 4);
    EXPECT_EQ(same->Height(), 2);
    // The copy keeps the source pixels: at (0, 1), (0 + 1) % 2 is 1, so the pixel is white.
    EXPECT_EQ(same->ScanLine(1)[0], 0xFFFFFFu);
}

TEST(PicturePreviewTest, LoadsBitmapsAndPngsAndShowsNothingForOtherFiles)
{
    test::TempDir dir;
    Filled(30, 20, clRed)->SaveToFile(dir.File("red.bmp"));
    auto wide = Filled(64, 16, clBlue);
    SavePngToFile(dir.File("blue.png"), wide->ScanLine(0), 64, 16, 64);
    // Starts with the PNG signature but holds no image, so loading must fail on content and not on
    // the name.
    dir.Write("fake.png", "\x89PNG\r\n\x1a\nnot really");
    dir.Write("notes.txt", "plain text");

    struct Case {
        const char* name;
        std::string file;
        bool loads;
        const char* size;
    };
    const Case cases[] = {
        { "bitmap", dir.File("red.bmp"), true, "30 x 20" },
        { "png", dir.File("blue.png"), true, "64 x 16" },
        { "broken png", dir.File("fake.png"), false, "(None)" },
        { "text", dir.File("notes.txt"), false, "(None)" },
        { "missing", dir.File("gone.bmp"), false, "(None)" },
        { "a folder", dir.Path(), false, "(None)" },
    };
    // One preview is reused for every case. A failed load after a good one must therefore drop the
    // previous picture and size text.
    TPicturePreview preview(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preview.LoadFromFile(c.file), c.loads);
        EXPECT_EQ(preview.SizeText(), c.size);
        EXPECT_EQ(preview.Picture() != nullptr, c.loads);
    }
}

TEST(PicturePreviewTest, ALargePictureIsScaledToFitAndCentred)
{
    test::TempDir dir;
    Filled(400, 100, clRed)->SaveToFile(dir.File("wide.bmp"));
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 240);
    auto* preview = new TPicturePreview(&form);
    preview->SetBounds(10, 10, 180, 200);
    preview->SetParent(&form);
    ASSERT_TRUE(preview->LoadFromFile(dir.File("wide.bmp")));
    form.Show();
    const TBitmap& shown = Headless().WindowOf(form)->Presented();
    auto at = [&](int x, int y) { return static_cast<TColor>(PixelToColor(shown.ScanLine(y)[x])); };
    // The field is 180 wide with 6 pixels of padding: the picture becomes
    // 168 x 42, centred in the field above the size line.
    EXPECT_EQ(at(10 + 90, 10 + 90), clRed);
    // 168 of the 180 columns leaves 6 on each side, so column 7 falls on the picture and column 5
    // on the padding.
    EXPECT_EQ(at(10 + 7, 10 + 90), clRed);
    EXPECT_EQ(at(10 + 5, 10 + 90), ColorToRGB(clWindow));
    // At 42 rows high and centred lower down, the picture leaves row 30 of the field showing
    // background.
    EXPECT_EQ(at(10 + 90, 10 + 30), ColorToRGB(clWindow));
}

} // namespace
} // namespace tarvo
