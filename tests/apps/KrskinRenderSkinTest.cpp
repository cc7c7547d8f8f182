// krskin render FORM --skin SKIN.ini: the form file drawn in a skin read
// from a description file and its images.

#include "controls/KrImage.h"
#include "controls/KrLed.h"
#include "controls/KrRegisterClasses.h"
#include "graphics/KrComposer.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/PngFile.h"
#include "host/streaming/FormWriter.h"
#include "skin/KrSkin.h"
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

// A TColor (0x00BBGGRR) as a PNG pixel word (0x00RRGGBB).
uint32_t Word(TColor c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Images of width x height side by side, one per colour.
void SetStrip(TBitmap& bitmap, int width, int height, const std::vector<TColor>& colours)
{
    bitmap.SetSize(width * static_cast<int>(colours.size()), height);
    for (size_t i = 0; i < colours.size(); ++i) {
        bitmap.Canvas()->Brush()->SetColor(colours[i]);
        bitmap.Canvas()->FillRect(Bounds(static_cast<int>(i) * width, 0, width, height));
    }
}

void AddGraphic(TKrComposer& composer, const std::string& name, int width, int height,
    const std::vector<TColor>& colours)
{
    TKrGraphic graphic;
    graphic.SetName(name);
    SetStrip(*graphic.Bitmap(), width, height, colours);
    composer.Graphics()->Add(&graphic);
}

// A 40 x 30 blue skin with a green 8 x 8 image at (5, 5) and an LED at
// (5, 20) whose off image is lime. The form file keeps that look; the skin
// files written from the same form after the changes below say: a 50 x 30
// red background, the image yellow at (25, 12), and the LED's clip
// rectangle one image on, so that its off image is aqua.
class SkinForm {
public:
    explicit SkinForm(const test::TempDir& dir)
        : Dir(dir)
    {
        RegisterKrClasses();
        Form.SetName("SkinnedForm");
        Composer = new TKrComposer(&Form);
        Composer->SetName("KrComposer1");
        AddGraphic(*Composer, "back", 40, 30, { clBlue });
        AddGraphic(*Composer, "pic", 8, 8, { clGreen });
        AddGraphic(*Composer, "led", 10, 6, { clLime, clAqua, clNavy });
        Skin = new TKrSkin(&Form);
        Skin->SetName("KrSkin1");
        Skin->SetParent(&Form);
        Skin->SetComposer(Composer);
        Skin->SetGraphicName("back");
        Image = new TKrImage(&Form);
        Image->SetName("KrImage1");
        Image->SetParent(Skin);
        Image->SetGraphicName("pic");
        Image->SetBounds(5, 5, 8, 8);
        Led = new TKrLed(&Form);
        Led->SetName("KrLed1");
        Led->SetParent(Skin);
        Led->SetGraphicName("led");
        Led->ClipRect()->SetBounds(0, 0, 20, 6);
        Led->SetLeft(5);
        Led->SetTop(20);
        Dir.Write("form.form", WriteComponentToText(&Form));
    }

    void ChangeAndWriteSkin(const std::string& skinFile, int mode)
    {
        SetStrip(*Composer->Graphics()->Graphic(0)->Bitmap(), 50, 30, { clRed });
        SetStrip(*Composer->Graphics()->Graphic(1)->Bitmap(), 8, 8, { clYellow });
        Image->SetBounds(25, 12, 8, 8);
        Led->ClipRect()->SetBounds(10, 0, 20, 6);
        Skin->WriteSkin(skinFile, mode);
    }

    const test::TempDir& Dir;
    TForm Form { nullptr };
    TKrComposer* Composer;
    TKrSkin* Skin;
    TKrImage* Image;
    TKrLed* Led;
};

uint32_t At(const TPngImage& image, int x, int y)
{
    return image.Pixels[static_cast<size_t>(y) * image.Width + x];
}

TEST(KrskinRenderSkin, DrawsTheFormInTheSkinReadFromFiles)
{
    for (int mode : { KrSkinModeSingleFiles, KrSkinModeCollection }) {
        SCOPED_TRACE(mode);
        test::TempDir dir;
        SkinForm form(dir);
        std::filesystem::create_directory(dir.File("skin"));
        form.ChangeAndWriteSkin(dir.File("skin/look.ini"), mode);

        Result plain = Krskin({ "render", dir.File("form.form"), "-o", dir.File("plain.png") });
        ASSERT_EQ(plain.Status, 0) << plain.Err;
        TPngImage before = LoadPngFromFile(dir.File("plain.png"));
        ASSERT_EQ(before.Width, 40);
        EXPECT_EQ(At(before, 7, 7), Word(clGreen));
        EXPECT_EQ(At(before, 7, 22), Word(clLime));
        EXPECT_EQ(At(before, 30, 15), Word(clBlue));

        Result r = Krskin(
            { "render", dir.File("form.form"), "--skin", dir.File("skin/look.ini"), "-o", dir.File("skinned.png") });
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, dir.File("skinned.png") + "\n");
        TPngImage after = LoadPngFromFile(dir.File("skinned.png"));
        ASSERT_EQ(after.Width, 50);
        ASSERT_EQ(after.Height, 30);
        EXPECT_EQ(At(after, 7, 7), Word(clRed)); // the image has moved away
        EXPECT_EQ(At(after, 27, 14), Word(clYellow));
        EXPECT_EQ(At(after, 7, 22), Word(clAqua));
        EXPECT_EQ(At(after, 45, 25), Word(clRed));
    }
}

TEST(KrskinRenderSkin, AMissingSkinFileFailsWithoutWritingTheImage)
{
    test::TempDir dir;
    SkinForm form(dir);
    Result r = Krskin({ "render", dir.File("form.form"), "--skin", dir.File("none.ini"), "-o", dir.File("x.png") });
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "krskin: No skin description file found.\n");
    EXPECT_EQ(r.Out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
}

} // namespace
} // namespace tarvo
