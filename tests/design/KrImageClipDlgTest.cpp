/*
 * Checks the image clip dialog, which shows a bitmap beside Save as, To Clipboard and Close
 * buttons. Run copies a picture into the dialog's image and runs the test body through a modal
 * hook. Helpers build a pattern whose neighbouring pixels differ, count pixels that disagree with
 * a block of another bitmap, read a BMP file's size and bit depth, and answer the save picker. The
 * cases check layout, that saving writes a 24-bit BMP under exactly the typed name, that a
 * cancelled or failed save leaves the folder alone, and what lands on the clipboard.
 */
#include "design/KrImageClipDlg.h"

#include "controls/KrImageClip.h"
#include "host/controls/Clipboard.h"
#include "host/dialogs/FileDialog.h"
#include "host/graphics/Picture.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Image.h"
#include "host/widgets/ScrollBox.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using test::ClickButton;
using test::Headless;
using test::Part;

// A picture in which neighbouring pixels differ.
std::unique_ptr<TBitmap> Pattern(int width, int height, TPixelFormat format = pf24bit)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = static_cast<uint32_t>((x * 9 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 | ((x + y) * 5 & 0xFF));
    // The depth is set after filling, and the tests compare saved files against the picture as it
    // stands after this call.
    bitmap->SetPixelFormat(format);
    return bitmap;
}

// The pixels of actual that differ from expected's block at (left, top),
// or -1 when actual's size is not width x height.
int WrongPixels(const TBitmap& expected, int left, int top, const TBitmap& actual, int width, int height)
{
    // A size mismatch returns -1 so it cannot be mistaken for a clean count of 0.
    if (actual.Width() != width || actual.Height() != height)
        return -1;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += actual.ScanLine(y)[x] != expected.ScanLine(top + y)[left + x];
    return wrong;
}

int WrongPixels(const TBitmap& expected, const TBitmap& actual)
{
    return WrongPixels(expected, 0, 0, actual, expected.Width(), expected.Height());
}

// The width, height and bits per pixel a BMP file's info header gives.
struct TBmpHeader {
    int32_t Width;
    int32_t Height;
    uint16_t BitCount;
};

TBmpHeader BmpHeaderOf(const std::string& bytes)
{
    // Reads size bytes starting at at as a little-endian number; bytes.at throws on a string that
    // is too short.
    auto le = [&](size_t at, size_t size) {
        uint32_t v = 0;
        for (size_t i = 0; i < size; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i);
        return v;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // In a BMP file, the 14-byte file header is followed by the info header, whose width, height
    // and bit count sit at bytes 18, 22 and 28.
    return { static_cast<int32_t>(le(18, 4)), static_cast<int32_t>(le(22, 4)), static_cast<uint16_t>(le(28, 2)) };
}

// Answers the next picture picker with a name typed into its name box, or
// cancels it when typed is empty; notes the filters it offers.
void AnswerPicker(const std::string& typed, std::vector<std::string>* filters = nullptr)
{
    Application().AddModalHook([typed, filters](TForm& picker) {
        // Records the file-type combo's entries before answering, so a test can check the offered
        // filters.
        if (filters) {
            TStrings* items = Part<TComboBox>(picker, "FileTypeCombo").Items();
            for (int i = 0; i < items->Count(); ++i)
                filters->push_back(items->Strings(i));
        }
        if (typed.empty()) {
            ClickButton(picker, "CancelButton");
            return;
        }
        test::ClickOn(picker, Part<TEdit>(picker, "FileNameEdit"));
        Headless().PressKey(picker, 'A', { ssCtrl });
        Headless().TypeText(picker, typed);
        Headless().PressKey(picker, VK_RETURN);
    });
}

struct KrImageClipDlgTest : testing::Test {
    test::TModalHookGuard hooks;
    test::TempDir files;

    // Runs the dialog on a copy of picture as the image clip's editor
    // does; body drives the dialog and must close it.
    int Run(const TBitmap& picture, const std::function<void(TKrImageClipDialog&)>& body)
    {
        TKrImageClipDialog dialog(nullptr);
        dialog.Image()->Picture()->Bitmap()->Assign(const_cast<TBitmap*>(&picture));
        Application().AddModalHook([&](TForm&) { body(dialog); });
        return dialog.ShowModal();
    }
};

TEST_F(KrImageClipDlgTest, ShowsThePictureBesideAColumnOfThreeButtons)
{
    auto picture = Pattern(40, 20);
    int result = Run(*picture, [&](TKrImageClipDialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Image clip");
        EXPECT_EQ(dialog.BorderStyle(), bsDialog);
        EXPECT_EQ(dialog.ClientWidth(), 274);
        EXPECT_EQ(dialog.ClientHeight(), 177);
        TRect screen = Headless().WindowOf(dialog)->ScreenBounds();
        // (1280 - 274) / 2 = 503.
        EXPECT_EQ(screen.Left, (1280 - 274) / 2) << "centred on the screen";
        for (const char* name : { "Button1", "Button3", "Button2" }) {
            SCOPED_TRACE(name);
            auto& button = Part<TButton>(dialog, name);
            // Each button starts within the rightmost 91 client pixels, that is at x 183 or more.
            EXPECT_GE(button.FormOrigin().X, 274 - 91);
        }
        EXPECT_EQ(Part<TButton>(dialog, "Button1").Caption(), "Save as...");
        EXPECT_EQ(Part<TButton>(dialog, "Button3").Caption(), "To Clipboard");
        EXPECT_EQ(Part<TButton>(dialog, "Button2").Caption(), "Close");
        std::vector<std::string> visited;
        // Four Tab presses from the initial focus visit Button1, Button3 and Button2, then wrap
        // back to Button1.
        for (int i = 0; i < 4; ++i) {
            visited.push_back(dialog.ActiveControl()->Name());
            Headless().PressKey(dialog, VK_TAB);
        }
        EXPECT_EQ(visited, (std::vector<std::string> { "Button1", "Button3", "Button2", "Button1" }));

        // The picture shows at its own size at the pane's top left.
        Application().ProcessMessages();
        auto& pane = Part<TScrollBox>(dialog, "ScrollBox1");
        TPoint corner = pane.FormOrigin();
        // Adds the pane's client offset so corner is where the picture's top-left pixel must
        // appear.
        corner.X += pane.ClientRect().Left;
        corner.Y += pane.ClientRect().Top;
        const TBitmap& shown = Headless().WindowOf(dialog)->Presented();
        int wrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                wrong += shown.ScanLine(corner.Y + y)[corner.X + x] != picture->ScanLine(y)[x];
        EXPECT_EQ(wrong, 0);
        Headless().PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(KrImageClipDlgTest, SaveAsWritesA24BitBitmapUnderExactlyTheChosenName)
{
    struct Case {
        const char* name;
        std::string typed;
        TPixelFormat pictureFormat;
    };
    // The typed name is used as given, with no .bmp added or swapped in, and every source depth is
    // written as 24 bits.
    const Case cases[] = {
        { "a .bmp name", "clip.bmp", pf24bit },
        { "a name without extension", "clip", pf24bit },
        { "a name with another extension", "clip.png", pf24bit },
        { "a 32-bit picture", "deep.bmp", pf32bit },
        { "an 8-bit picture", "flat.bmp", pf8bit },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = Pattern(120, 30, c.pictureFormat);
        std::vector<std::string> filters;
        Run(*picture, [&](TKrImageClipDialog& dialog) {
            AnswerPicker(files.File(c.typed), &filters);
            ClickButton(dialog, "Button1");
            EXPECT_TRUE(dialog.Visible()) << "the dialog stays open";
            ClickButton(dialog, "Button2");
        });
        // The picker offers a single filter.
        EXPECT_EQ(filters, (std::vector<std::string> { "Bitmaps (*.bmp)" }));
        ASSERT_TRUE(fs::exists(files.File(c.typed)));
        TBmpHeader header = BmpHeaderOf(files.Read(c.typed));
        EXPECT_EQ(header.Width, 120);
        EXPECT_EQ(header.Height, 30);
        EXPECT_EQ(header.BitCount, 24);
        TBitmap written;
        written.LoadFromFile(files.File(c.typed));
        EXPECT_EQ(WrongPixels(*picture, written), 0);
        fs::remove(files.File(c.typed));
        // With the saved file removed, the folder must be empty, so no file was written under any
        // other name.
        EXPECT_TRUE(files.Entries().empty()) << "no other file was written";
    }
}

TEST_F(KrImageClipDlgTest, TheImageClipsCutOutIsSavedAsTheEditorHandsItOver)
{
    test::TDialogSkinForm skin;
    auto background = Pattern(200, 120);
    // The skin's first graphic becomes the pattern, so the clip's bitmap can be compared with the
    // block under it.
    skin.Composer->Graphics()->Graphic(0)->SetBitmap(background.get());
    auto* clip = new TKrImageClip(skin.Form.get());
    clip->SetParent(skin.Skin);
    clip->SetBounds(30, 40, 120, 30);
    Application().ProcessMessages();

    Run(*clip->ClipBitmap(), [&](TKrImageClipDialog& dialog) {
        AnswerPicker(files.File("cut"));
        ClickButton(dialog, "Button1");
        ClickButton(dialog, "Button2");
    });
    EXPECT_EQ(BmpHeaderOf(files.Read("cut")).BitCount, 24);
    TBitmap written;
    written.LoadFromFile(files.File("cut"));
    // The 120 x 30 clip placed at (30, 40) must save exactly the background pixels from x 30 to
    // 149 and y 40 to 69.
    EXPECT_EQ(WrongPixels(*background, 30, 40, written, 120, 30), 0);
}

TEST_F(KrImageClipDlgTest, CancellingThePickerWritesNothingAndAFailedWriteIsReported)
{
    files.Write("plain file", "x");
    files.Write("old.bmp", "old bytes");
    auto picture = Pattern(12, 8);
    std::string message;
    Run(*picture, [&](TKrImageClipDialog& dialog) {
        AnswerPicker("");
        ClickButton(dialog, "Button1");
        EXPECT_TRUE(dialog.Visible());

        // plain file is an ordinary file, so a path that uses it as a folder cannot be written and
        // the save fails.
        AnswerPicker(files.File("plain file/clip.bmp"));
        test::AnswerMessage(message);
        ClickButton(dialog, "Button1");
        EXPECT_TRUE(dialog.Visible()) << "the dialog stays for another try";
        ClickButton(dialog, "Button2");
    });
    EXPECT_NE(message.find("clip.bmp"), std::string::npos) << message;
    // Neither the cancelled save nor the failed one added or changed a file.
    EXPECT_EQ(files.Entries(), (std::vector<std::string> { "old.bmp", "plain file" }));
    EXPECT_EQ(files.Read("old.bmp"), "old bytes");
}

TEST_F(KrImageClipDlgTest, ToClipboardPutsThePictureThereAndLeavesItAlone)
{
    // Text already on the clipboard must be gone after the copy.
    Clipboard().SetAsText("something else");
    auto picture = Pattern(37, 23, pf32bit);
    Run(*picture, [&](TKrImageClipDialog& dialog) {
        ClickButton(dialog, "Button3");
        EXPECT_TRUE(dialog.Visible());
        EXPECT_EQ(WrongPixels(*picture, *dialog.Image()->Picture()->Bitmap()), 0);
        EXPECT_EQ(dialog.Image()->Picture()->Bitmap()->PixelFormat(), pf32bit) << "the picture is unchanged";
        ClickButton(dialog, "Button2");
    });
    EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
    EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
    TBitmap pasted;
    pasted.Assign(&Clipboard());
    EXPECT_EQ(WrongPixels(*picture, pasted), 0);
    // The raw BMP bytes on the clipboard describe a 37-pixel-wide, 24-bit image, even though the
    // picture is 32-bit.
    std::optional<std::string> bmp = Headless().ClipboardData("image/bmp");
    ASSERT_TRUE(bmp);
    TBmpHeader header = BmpHeaderOf(*bmp);
    EXPECT_EQ(header.Width, 37);
    EXPECT_EQ(header.BitCount, 24);
}

} // namespace
} // namespace tarvo
