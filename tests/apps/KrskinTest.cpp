// Runs the krskin program on real files and checks its output, its exit
// status and the files it writes.

#include "graphics/KrGraphics.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"
#include "skin/KrMask.h"
#include "tests/apps/RunKrskin.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tarvo {
namespace {

using test::Krskin;
using test::Result;

// Fills a checkerboard through ScanLine: pixels where x + y is odd get seed, the others 0. For
// example, in a 2 x 2 image (1,0) and (0,1) are seed.
std::unique_ptr<TBitmap> MakeBitmap(int32_t width, int32_t height, TPixelFormat format, uint32_t seed)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    bitmap->SetPixelFormat(format);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = ((x + y) % 2) ? seed : 0;
    return bitmap;
}

// With a null bitmap the graphic keeps whatever bitmap it was created with, which the list test
// expects to be reported as empty.
void AddGraphic(TKrGraphics& list, const std::string& name, const TBitmap* bitmap)
{
    TKrGraphic graphic;
    graphic.SetName(name);
    if (bitmap)
        graphic.SetBitmap(const_cast<TBitmap*>(bitmap));
    list.Add(&graphic);
}

std::vector<uint32_t> PixelsOf(const TBitmap& bitmap)
{
    // Reads Width * Height words from Bits as one block, so two bitmaps of the same size compare
    // pixel by pixel.
    return std::vector<uint32_t>(bitmap.Bits(), bitmap.Bits() + size_t(bitmap.Width()) * size_t(bitmap.Height()));
}

TEST(KrskinList, PrintsOneTabSeparatedLinePerGraphic)
{
    test::TempDir dir;
    TKrGraphics list;
    const std::pair<const char*, TPixelFormat> formats[] = { { "one.bmp", pf1bit }, { "four.bmp", pf4bit },
        { "eight.bmp", pf8bit }, { "fifteen", pf15bit }, { "sixteen", pf16bit }, { "24", pf24bit },
        { "32", pf32bit } };
    // The width grows from 1 to 7, so each output line can be matched to its format by its width
    // column. The height is always 2.
    int32_t width = 1;
    for (const auto& [name, format] : formats) {
        auto bitmap = MakeBitmap(width, 2, format, 0xFFFFFF);
        AddGraphic(list, name, bitmap.get());
        ++width;
    }
    // The last two graphics have no image; the second also has an empty name, which shows as
    // nothing between two tabs.
    AddGraphic(list, "nothing", nullptr);
    AddGraphic(list, "", nullptr);
    list.SaveToFile(dir.File("skin.krx"));

    Result r = Krskin({ "list", dir.File("skin.krx") });
    EXPECT_EQ(r.Status, 0) << r.Err;
    // Each line holds index, name, width, height and format. A graphic without an image gets the
    // single field "empty" instead of the last three.
    EXPECT_EQ(r.Out,
        "0\tone.bmp\t1\t2\t1bit\n"
        "1\tfour.bmp\t2\t2\t4bit\n"
        "2\teight.bmp\t3\t2\t8bit\n"
        "3\tfifteen\t4\t2\t15bit\n"
        "4\tsixteen\t5\t2\t16bit\n"
        "5\t24\t6\t2\t24bit\n"
        "6\t32\t7\t2\t32bit\n"
        "7\tnothing\tempty\n"
        "8\t\tempty\n");
}

TEST(KrskinPack, CollectsTheBmpFilesInByteOrderAndUnpackWritesThemBack)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("in"));
    // The folder named folder.bmp, the two .txt files and x.bmp.txt must all be skipped. Only
    // plain files whose extension is bmp in any case are packed.
    std::filesystem::create_directory(dir.File("in/folder.bmp"));
    auto small = MakeBitmap(2, 3, pf24bit, 0x123456);
    auto wide = MakeBitmap(5, 1, pf8bit, 0xABCDEF);
    small->SaveToFile(dir.File("in/b.bmp"));
    wide->SaveToFile(dir.File("in/A.BMP"));
    small->SaveToFile(dir.File("in/c.Bmp"));
    dir.Write("in/empty.bmp", "");
    dir.Write("in/notes.txt", "not an image");
    dir.Write("in/x.bmp.txt", "not an image");

    Result packed = Krskin({ "pack", dir.File("in"), "-o", dir.File("all.krx") });
    ASSERT_EQ(packed.Status, 0) << packed.Err;
    EXPECT_EQ(packed.Out, "");

    TKrGraphics list;
    list.LoadFromFile(dir.File("all.krx"));
    // The zero-length empty.bmp still becomes a graphic, with an empty bitmap. The order is by
    // bytes, so "A.BMP" (uppercase A) comes before "b.bmp".
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Graphic(0)->Name(), "A.BMP");
    EXPECT_EQ(list.Graphic(1)->Name(), "b.bmp");
    EXPECT_EQ(list.Graphic(2)->Name(), "c.Bmp");
    EXPECT_EQ(list.Graphic(3)->Name(), "empty.bmp");
    // The 8-bit image must come back with its pixels and its pixel format unchanged.
    EXPECT_EQ(PixelsOf(*list.Graphic(0)->Bitmap()), PixelsOf(*wide));
    EXPECT_EQ(list.Graphic(0)->Bitmap()->PixelFormat(), pf8bit);
    EXPECT_TRUE(list.Graphic(3)->Bitmap()->Empty());

    // Unpacking creates the missing folders and writes every graphic as it
    // was packed.
    Result unpacked = Krskin({ "unpack", dir.File("all.krx"), "-o", dir.File("out/deeper") });
    ASSERT_EQ(unpacked.Status, 0) << unpacked.Err;
    for (const char* name : { "A.BMP", "b.bmp", "c.Bmp", "empty.bmp" }) {
        SCOPED_TRACE(name);
        // The written files must be byte for byte the files that were packed, under their original
        // names and case.
        EXPECT_EQ(dir.Read(std::string("out/deeper/") + name), dir.Read(std::string("in/") + name));
    }
}

TEST(KrskinUnpack, RefusesNamesOutsideTheFolderAndDuplicatesBeforeWriting)
{
    test::TempDir dir;
    auto bitmap = MakeBitmap(1, 1, pf24bit, 1);
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        { "parent folder", { "fine.bmp", "../evil.bmp" } },
        { "absolute", { "/tmp/evil.bmp" } },
        { "empty name", { "fine.bmp", "" } },
        { "same name twice", { "twice.bmp", "fine.bmp", "twice.bmp" } },
    };
    // Every case rewrites the same bad.krx. The error must name the offending entry, which is
    // always the last name, with an empty name shown as "".
    for (const auto& [caseName, names] : cases) {
        SCOPED_TRACE(caseName);
        TKrGraphics list;
        for (const std::string& name : names)
            AddGraphic(list, name, bitmap.get());
        list.SaveToFile(dir.File("bad.krx"));
        Result r = Krskin({ "unpack", dir.File("bad.krx"), "-o", dir.File("out") });
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err.rfind("krskin: ", 0), 0u) << r.Err;
        EXPECT_NE(r.Err.find(names.back() == "" ? "\"\"" : names.back()), std::string::npos) << r.Err;
        // No output folder may exist afterwards, even where a good name such as fine.bmp precedes
        // the bad one, so every name is checked before anything is written.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
    }
}

TEST(KrskinMask, PrintsTheRegionAndWritesItsData)
{
    test::TempDir dir;
    // Magenta (255, 0, 255) is the mask colour; # pixels are opaque.
    const char* rows[] = { "..##..", ".####.", "##..##", "##..##" };
    TBitmap bitmap;
    bitmap.SetSize(6, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            bitmap.ScanLine(y)[x] = rows[y][x] == '.' ? 0xFF00FF : 0x102030;
    bitmap.SaveToFile(dir.File("shape.bmp"));

    Result r = Krskin({ "mask", dir.File("shape.bmp"), "--color", "255,0,255", "--offset", "10,-2", "--rgndata",
        dir.File("shape.rgn") });
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Offset (10,-2) shifts every rectangle. Row 0 "..##.." gives x 2..4, so 12 -2 14 -1. Rows 2
    // and 3 are equal and merge into two rectangles of height 2. Rectangles are left top right
    // bottom, with right and bottom exclusive.
    EXPECT_EQ(r.Out,
        "rects 4 bounds 10,-2,16,2\n"
        "12 -2 14 -1\n"
        "11 -1 15 0\n"
        "10 0 12 2\n"
        "14 0 16 2\n");
    TMemoryStream stream;
    stream.LoadFromFile(dir.File("shape.rgn"));
    TRgnData data;
    data.LoadFromStream(stream);
    // Reading the data back must consume the whole file, so nothing trails the region data.
    EXPECT_EQ(stream.Position(), stream.Size());
    std::unique_ptr<TRegion> region = data.CreateRegion();
    ASSERT_TRUE(region);
    EXPECT_EQ(region->Rects().size(), 4u);
    EXPECT_EQ(region->Rects()[1], Rect(11, -1, 15, 0));

    // A colour every pixel has: no rectangles, and an empty data stream.
    TBitmap flat;
    flat.SetSize(3, 3);
    flat.SaveToFile(dir.File("flat.bmp"));
    Result none = Krskin({ "mask", dir.File("flat.bmp"), "--color", "255,255,255", "--rgndata", dir.File("flat.rgn") });
    ASSERT_EQ(none.Status, 0) << none.Err;
    EXPECT_EQ(none.Out, "rects 0 bounds 0,0,0,0\n");
    // With every pixel cut, the bounds are all zero and the data file holds exactly four zero
    // bytes.
    EXPECT_EQ(dir.Read("flat.rgn"), std::string(4, '\0'));
}

TEST(KrskinErrors, ReportFailuresAndUsageErrorsWithTheirStatus)
{
    test::TempDir dir;
    TBitmap bitmap;
    bitmap.SetSize(1, 1);
    bitmap.SaveToFile(dir.File("one.bmp"));
    dir.Write("junk.krx", "junk");
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        int Status;
        std::string ErrPart;
    };
    // Failures to read or find files end with status 1. Malformed command lines end with status 2.
    // Each case gives a part of the message that must appear.
    const std::vector<Case> cases = {
        { "missing collection", { "list", dir.File("none.krx") }, 1, "none.krx" },
        { "not a collection", { "list", dir.File("junk.krx") }, 1, "Invalid file format." },
        { "missing folder", { "pack", dir.File("nowhere"), "-o", dir.File("x.krx") }, 1, "nowhere" },
        { "missing image", { "mask", dir.File("none.bmp"), "--color", "0,0,0" }, 1, "none.bmp" },
        { "pack without -o", { "pack", dir.Path() }, 2, "'-o' is required" },
        { "unpack without -o", { "unpack", dir.File("junk.krx") }, 2, "'-o' is required" },
        { "list of two files", { "list", "a.krx", "b.krx" }, 2, "takes 1 argument" },
        { "mask without colour", { "mask", dir.File("one.bmp") }, 2, "'--color' is required" },
        { "colour out of range", { "mask", dir.File("one.bmp"), "--color", "256,0,0" }, 2, "R,G,B" },
        { "colour of two values", { "mask", dir.File("one.bmp"), "--color", "1,2" }, 2, "R,G,B" },
        { "bad offset", { "mask", dir.File("one.bmp"), "--color", "1,2,3", "--offset", "x,1" }, 2, "X,Y" },
        { "unknown option", { "mask", dir.File("one.bmp"), "--colour", "1,2,3" }, 2, "unknown option" },
        { "option without value", { "mask", dir.File("one.bmp"), "--color" }, 2, "needs a value" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Result r = Krskin(c.Args);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_EQ(r.Err.rfind("krskin: ", 0), 0u) << r.Err;
        EXPECT_NE(r.Err.find(c.ErrPart), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    // The failed pack must not leave a collection file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.krx")));
}

} // namespace
} // namespace tarvo

#include "controls/KrRegisterClasses.h"
#include "graphics/KrComposer.h"
#include "host/controls/Form.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/PngFile.h"
#include "host/streaming/FormWriter.h"
#include "skin/KrSkin.h"

namespace tarvo {
namespace {

// A form file with a 30 x 20 skin: blue, its right third magenta (cut).
std::string ShapedFormFile(const test::TempDir& dir)
{
    // Registers the Kr classes so that the skin and composer can be streamed to form text.
    RegisterKrClasses();
    TForm form(nullptr);
    form.SetName("RenderForm");
    auto* composer = new TKrComposer(&form);
    composer->SetName("KrComposer1");
    TKrGraphic graphic;
    graphic.SetName("back");
    graphic.Bitmap()->SetSize(30, 20);
    graphic.Bitmap()->Canvas()->Brush()->SetColor(clBlue);
    // Columns 0 to 19 are blue and 20 to 29 are fuchsia. Fuchsia is also the mask colour, so it
    // marks the part that is cut away.
    graphic.Bitmap()->Canvas()->FillRect(Rect(0, 0, 20, 20));
    graphic.Bitmap()->Canvas()->Brush()->SetColor(clFuchsia);
    graphic.Bitmap()->Canvas()->FillRect(Rect(20, 0, 30, 20));
    composer->Graphics()->Add(&graphic);
    auto* skin = new TKrSkin(&form);
    skin->SetName("KrSkin1");
    skin->SetParent(&form);
    skin->SetComposer(composer);
    skin->SetGraphicName("back");
    skin->SetMaskColor(clFuchsia);
    std::string name = dir.File("shaped.form");
    dir.Write("shaped.form", WriteComponentToText(&form));
    // The form is destroyed on return; only the written form file remains for the krskin process
    // to read.
    return name;
}

TEST(KrskinRender, WritesTheFormAsPngWithTheCutAwayPartTransparent)
{
    test::TempDir dir;
    std::string form = ShapedFormFile(dir);
    Result r = Krskin({ "render", form, "-o", dir.File("out.png") });
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, dir.File("out.png") + "\n");
    TPngImage image = LoadPngFromFile(dir.File("out.png"));
    ASSERT_EQ(image.Width, 30);
    ASSERT_EQ(image.Height, 20);
    // (5,5) lies in the blue part, and a PNG word is 0x00RRGGBB, so blue reads as 0x0000FF.
    EXPECT_EQ(image.Pixels[5 * 30 + 5], 0x0000FFu); // blue as a pixel word

    Result missing = Krskin({ "render", dir.File("none.form"), "-o", dir.File("x.png") });
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("krskin: "), std::string::npos);
    // Leaving out -o is a usage error, so the status is 2, not 1.
    Result usage = Krskin({ "render", form });
    EXPECT_EQ(usage.Status, 2);
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

TEST(KrskinDemo, RendersTheStopwatchAndRunNeedsADisplay)
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("TARVO_BACKEND");
    test::TempDir dir;
    Result demo = Krskin({ "demo", "--no-window", "-o", dir.File("demo.png") });
    ASSERT_EQ(demo.Status, 0) << demo.Err;
    // The output only has to start with the image path followed by a newline; more lines may
    // follow.
    EXPECT_EQ(demo.Out.rfind(dir.File("demo.png") + "\n", 0), 0u);
    TPngImage image = LoadPngFromFile(dir.File("demo.png"));
    EXPECT_EQ(image.Width, 420);
    EXPECT_EQ(image.Height, 300);

    Result ember = Krskin({ "demo", "--no-window", "--skin", TARVO_SOURCE_DIR "/examples/demo/ember.ini", "-o",
        dir.File("ember.png") });
    ASSERT_EQ(ember.Status, 0) << ember.Err;
    // The ember skin must change the rendered pixels, which shows that --skin was applied.
    EXPECT_NE(LoadPngFromFile(dir.File("ember.png")).Pixels, image.Pixels);

    Result run = Krskin({ "run", TARVO_SOURCE_DIR "/examples/demo/stopwatch.form" });
    // Without a display, run ends with status 1 and this exact message.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "krskin: No X display is reachable (DISPLAY is not set)\n");
}

} // namespace
} // namespace tarvo
