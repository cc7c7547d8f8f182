/*
 * Tests TPicture's file handling and change reporting. Saving picks BMP or PNG from the file
 * extension, while loading goes by the file's content. A failed load leaves the picture and its
 * OnChange count untouched. Assign copies a graphic into the picture, and each assignment and each
 * drawing on the bitmap is reported once through OnChange.
 */
#include "host/graphics/Picture.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

// A 3 x 2 picture of six different colours.
void Paint(TPicture& picture)
{
    TBitmap* bitmap = picture.Bitmap();
    bitmap->SetSize(3, 2);
    // Pixel i goes to x = i % 3, y = i / 3, so the sixth, RGB(10, 20, 30), lands at (2, 1).
    const TColor colors[] = { clRed, clLime, clBlue, clYellow, clFuchsia, RGB(10, 20, 30) };
    for (int i = 0; i < 6; ++i)
        bitmap->Canvas()->SetPixel(i % 3, i / 3, colors[i]);
}

void ExpectSamePixels(TPicture& a, TPicture& b)
{
    ASSERT_NE(a.Graphic(), nullptr);
    ASSERT_NE(b.Graphic(), nullptr);
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            EXPECT_EQ(a.Bitmap()->ScanLine(y)[x], b.Bitmap()->ScanLine(y)[x]) << x << "," << y;
}

TEST(PictureTest, FilesRoundTripAsBmpOrPngByName)
{
    test::TempDir dir;
    struct Case {
        const char* Name;
        const char* File;
        std::string Magic;
    };
    // The extension check ignores case; any name other than .png gives a BMP.
    const Case cases[] = {
        { "bitmap", "a.bmp", "BM" },
        { "png", "a.png", "\x89PNG\r\n\x1A\n" },
        { "png, upper case", "B.PNG", "\x89PNG\r\n\x1A\n" },
        { "any other name is a bitmap", "c.img", "BM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        Paint(picture);
        picture.SaveToFile(dir.File(c.File));
        EXPECT_EQ(dir.Read(c.File).substr(0, c.Magic.size()), c.Magic);
        TPicture loaded;
        int changes = 0;
        loaded.OnChange = [&](TObject*) { ++changes; };
        loaded.LoadFromFile(dir.File(c.File));
        // A successful load reports exactly one change.
        EXPECT_EQ(changes, 1);
        ExpectSamePixels(picture, loaded);
    }
}

TEST(PictureTest, LoadingGoesByContentNotByName)
{
    test::TempDir dir;
    TPicture picture;
    Paint(picture);
    picture.SaveToFile(dir.File("real.png"));
    // PNG bytes under a .bmp name still load as PNG.
    dir.Write("named.bmp", dir.Read("real.png"));
    TPicture loaded;
    loaded.LoadFromFile(dir.File("named.bmp"));
    ExpectSamePixels(picture, loaded);
}

TEST(PictureTest, UnreadableFilesLeaveThePictureAsItWas)
{
    test::TempDir dir;
    dir.Write("text.png", "just some text");
    dir.Write("cut.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16));
    dir.Write("cut.bmp", "BM\x10\0\0\0");
    TPicture picture;
    Paint(picture);
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    EXPECT_THROW(picture.LoadFromFile(dir.File("text.png")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(dir.File("cut.png")), EInvalidGraphic);
    // Only the base Exception type is required for the cut BMP.
    EXPECT_THROW(picture.LoadFromFile(dir.File("cut.bmp")), Exception);
    EXPECT_THROW(picture.LoadFromFile(dir.File("missing.bmp")), EFOpenError);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picture.Width(), 3);
    // (2, 1) still holds the colour Paint put there.
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(2, 1), RGB(10, 20, 30));
}

TEST(PictureTest, EmptyPictureSavesAnEmptyBitmapButNoPng)
{
    test::TempDir dir;
    TPicture empty;
    EXPECT_EQ(empty.Graphic(), nullptr);
    EXPECT_EQ(empty.Width(), 0);
    empty.SaveToFile(dir.File("empty.bmp"));
    // An empty picture writes a zero-byte file, and loading that file empties a painted picture.
    EXPECT_EQ(dir.Read("empty.bmp"), "");
    EXPECT_THROW(empty.SaveToFile(dir.File("empty.png")), EInvalidGraphic);
    TPicture loaded;
    Paint(loaded);
    loaded.LoadFromFile(dir.File("empty.bmp"));
    EXPECT_EQ(loaded.Width(), 0);
    EXPECT_EQ(loaded.Height(), 0);
}

TEST(PictureTest, AssignCopiesAndEveryChangeIsReported)
{
    TPicture source;
    Paint(source);
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.Assign(&source);
    EXPECT_EQ(changes, 1);
    ExpectSamePixels(source, picture);
    // The copy has its own graphic, so drawing on it leaves the source alone.
    EXPECT_NE(picture.Graphic(), source.Graphic());

    // Drawing on the bitmap is a change; the source stays as it was.
    picture.Bitmap()->Canvas()->SetPixel(0, 0, clWhite);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(source.Bitmap()->Canvas()->Pixels(0, 0), clRed);

    picture.Assign(source.Bitmap());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(0, 0), clRed);

    picture.Assign(nullptr);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(picture.Graphic(), nullptr);
    // A font is not a graphic, so Assign refuses it with EConvertError.
    EXPECT_THROW(picture.Assign(picture.Bitmap()->Canvas()->Font()), EConvertError);
}

} // namespace
} // namespace tarvo
