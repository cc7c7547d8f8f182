/*
 * Drives the file dialogs end to end through the headless backend. Each test sets up a
 * TOpenDialog, TSaveDialog or TOpenPictureDialog, registers a modal hook that runs against the
 * picker form once Execute shows it modally, and then checks Execute's result and FileName. The
 * hook finds the form's parts by name, checks their state and acts through simulated clicks and
 * keys. Hooks registered inside a hook answer the message boxes the picker raises while it is
 * open. The fixture builds a small tree of skins, a BMP and a PNG, and its destructor clears any
 * hooks still registered.
 */
#include "host/dialogs/FileDialog.h"

#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/core/FileUtils.h"
#include "host/core/Strings.h"
#include "host/dialogs/FilePickerForm.h"
#include "host/dialogs/PicturePreview.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/PngFile.h"
#include "host/widgets/Button.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Label.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/SpeedButton.h"
#include "host/StandardClasses.h"
#include "tests/support/FormRoundTrip.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

using test::Centre;
using test::ClickOn;
using test::Headless;
using test::Part;

// Each accessor looks up a part of the picker form by type and name, so these names must match the
// ones the picker form gives its controls.
TListBox& List(TForm& form) { return Part<TListBox>(form, "FileList"); }
TEdit& NameBox(TForm& form) { return Part<TEdit>(form, "FileNameEdit"); }
TComboBox& TypeBox(TForm& form) { return Part<TComboBox>(form, "FileTypeCombo"); }
std::string Status(TForm& form) { return Part<TLabel>(form, "StatusLabel").Caption(); }
std::string Folder(TForm& form) { return Part<TEdit>(form, "FolderEdit").Text(); }

// Returns the list box's items in display order; folders appear with a trailing slash, as the
// expected lists show.
Names Listed(TForm& form)
{
    Names names;
    TStrings* items = List(form).Items();
    for (int i = 0; i < items->Count(); ++i)
        names.push_back(items->Strings(i));
    return names;
}


// Maps a list item to a form-relative point 20 pixels into its row and at the row's vertical
// middle, offset by the list's origin on the form. For example, a row from Top 16 to Bottom 32
// with the list at (8, 40) gives (28, 64). It throws when the item is not listed, so a test fails
// at once instead of clicking somewhere else.
TPoint ItemPoint(TForm& form, const std::string& item)
{
    TListBox& list = List(form);
    int index = list.Items()->IndexOf(item);
    if (index < 0)
        throw Exception("no item " + item);
    TRect r = list.ItemRect(index);
    TPoint origin = list.FormOrigin();
    return Point(origin.X + r.Left + 20, origin.Y + (r.Top + r.Bottom) / 2);
}

void ClickItem(TForm& form, const std::string& item)
{
    TPoint p = ItemPoint(form, item);
    Headless().Click(form, p.X, p.Y);
}

void DoubleClickItem(TForm& form, const std::string& item)
{
    TPoint p = ItemPoint(form, item);
    Headless().DoubleClick(form, p.X, p.Y);
}

// Replaces the name box's text as a user would, and presses Enter.
void TypeName(TForm& form, const std::string& text)
{
    ClickOn(form, NameBox(form));
    // Ctrl+A selects the current text so that the typed text replaces it instead of being added to
    // it.
    Headless().PressKey(form, 'A', { ssCtrl });
    Headless().TypeText(form, text);
    Headless().PressKey(form, VK_RETURN);
}

// root/ (Skins/ (dark.skin, light.skin), a.bmp, b.png, demo.skin, notes.txt)
struct FileDialogTest : testing::Test {
    test::TempDir dir;
    // Builds the tree described above; the two skins inside Skins/ let tests check both navigation
    // and filtering.
    FileDialogTest()
    {
        fs::create_directories(dir.File("Skins"));
        for (const char* name : { "Skins/dark.skin", "Skins/light.skin", "demo.skin", "notes.txt" })
            dir.Write(name, "x");
        // Writes one 48 by 30 green picture both as a.bmp and as b.png, so each image format has a
        // file of known size and colour for the preview test.
        TBitmap picture;
        picture.SetSize(48, 30);
        picture.Canvas()->Brush()->SetColor(RGB(30, 140, 60));
        picture.Canvas()->FillRect(Rect(0, 0, 48, 30));
        picture.SaveToFile(dir.File("a.bmp"));
        SavePngToFile(dir.File("b.png"), picture.ScanLine(0), 48, 30, 48);
    }
    // Clears any modal hooks still registered, so a hook that a test did not use cannot run in a
    // later test.
    ~FileDialogTest() override { Application().ClearModalHooks(); }
};

TEST_F(FileDialogTest, PicksAFileInASubfolderByDoubleClickAndTyping)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.Path());
    dialog.SetFilter("Skins (*.skin)|*.skin|All Files (*.*)|*.*");
    dialog.SetOptions({ ofFileMustExist });
    Application().AddModalHook([&](TForm& form) {
        EXPECT_EQ(form.Caption(), "Open");
        EXPECT_EQ(Folder(form), dir.Path());
        // Only the first filter item (*.skin) is active at first, so notes.txt and the images are
        // hidden while the Skins folder is still listed.
        EXPECT_EQ(Listed(form), (Names { "Skins/", "demo.skin" }));
        DoubleClickItem(form, "Skins/");
        EXPECT_EQ(Folder(form), dir.File("Skins"));
        EXPECT_EQ(Listed(form), (Names { "dark.skin", "light.skin" }));
        // With ofFileMustExist set, the typed name is accepted only because light.skin exists in
        // the folder just entered.
        TypeName(form, "light.skin");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("Skins/light.skin"));
    // A single chosen file leaves exactly one entry in Files, equal to FileName.
    ASSERT_EQ(dialog.Files()->Count(), 1);
    EXPECT_EQ(dialog.Files()->Strings(0), dialog.FileName());
}

TEST_F(FileDialogTest, SelectingAFileFillsTheNameBoxAndEnterInTheListChoosesIt)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.File("Skins"));
    Application().AddModalHook([&](TForm& form) {
        ClickItem(form, "dark.skin");
        EXPECT_EQ(NameBox(form).Text(), "dark.skin");
        // Backspace in the list goes up, and the Up button too.
        Headless().PressKey(form, VK_BACK);
        EXPECT_EQ(Folder(form), dir.Path());
        ClickOn(form, Part<TSpeedButton>(form, "UpButton"));
        // The Up button then moves from the temporary root to its parent folder.
        EXPECT_EQ(Folder(form), fs::path(dir.Path()).parent_path().string());
        // A typed folder path with a trailing slash navigates there and empties the name box
        // instead of closing the dialog.
        TypeName(form, dir.File("Skins") + "/");
        EXPECT_EQ(Folder(form), dir.File("Skins"));
        EXPECT_EQ(NameBox(form).Text(), "");
        ClickItem(form, "light.skin");
        // Enter while the list has focus accepts the selected item.
        Headless().PressKey(form, VK_RETURN);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("Skins/light.skin"));
}

TEST_F(FileDialogTest, TheFilterBoxSwitchesWhatIsListed)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.Path());
    dialog.SetFilter("Skins (*.skin)|*.skin|Images|*.bmp;*.PNG|All Files (*.*)|*.*");
    Application().AddModalHook([&](TForm& form) {
        TComboBox& types = TypeBox(form);
        // Three description and pattern pairs become three combo entries, and each entry shows the
        // description.
        ASSERT_EQ(types.Items()->Count(), 3);
        EXPECT_EQ(types.Text(), "Skins (*.skin)");
        ClickOn(form, types);
        // Down then Enter in the focused combo picks the second item, Images, whose pattern *.PNG
        // still matches b.png because matching ignores case.
        Headless().PressKey(form, VK_DOWN);
        Headless().PressKey(form, VK_RETURN);
        EXPECT_EQ(Listed(form), (Names { "Skins/", "a.bmp", "b.png" }));
        // With the combo still focused, Down alone moves to All Files and relists at once.
        Headless().PressKey(form, VK_DOWN);
        EXPECT_EQ(Listed(form), (Names { "Skins/", "a.bmp", "b.png", "demo.skin", "notes.txt" }));
        // A typed pattern filters too.
        TypeName(form, "*.txt");
        EXPECT_EQ(Listed(form), (Names { "Skins/", "notes.txt" }));
        ClickItem(form, "notes.txt");
        ClickOn(form, Part<TButton>(form, "OKButton"));
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("notes.txt"));
    // FilterIndex counts from one, so 3 is All Files, the item chosen before the pattern was
    // typed; the typed pattern does not change the index.
    EXPECT_EQ(dialog.FilterIndex(), 3);
}

TEST_F(FileDialogTest, SavingOverAFileAsksAndNoKeepsTheDialogOpen)
{
    TSaveDialog dialog(nullptr);
    dialog.SetInitialDir(dir.Path());
    dialog.SetFilter("Skins (*.skin)|*.skin");
    // The default extension turns the typed demo into demo.skin, which exists, so
    // ofOverwritePrompt raises a question.
    dialog.SetDefaultExt("skin");
    dialog.SetOptions({ ofOverwritePrompt, ofHideReadOnly });
    int questions = 0;
    Application().AddModalHook([&](TForm& form) {
        EXPECT_EQ(form.Caption(), "Save As");
        EXPECT_EQ(Part<TButton>(form, "OKButton").Caption(), "&Save");
        // Answers the first question with Alt+N for No, after which the picker must stay open with
        // nothing chosen and focus back in the name box.
        Application().AddModalHook([&](TForm& question) {
            ++questions;
            EXPECT_EQ(question.Caption(), "Warning");
            EXPECT_EQ(Part<TControl>(question, "Message").Caption(), "demo.skin already exists.\nDo you want to replace it?");
            Headless().PressKey(question, 'N', { ssAlt });
        });
        TypeName(form, "demo");
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_TRUE(NameBox(form).Focused());
        // Registered only after the first answer, so it handles the second question, which Enter
        // raises again; Yes lets Execute return true.
        Application().AddModalHook([&](TForm& question) {
            ++questions;
            ClickOn(question, Part<TButton>(question, "Yes"));
        });
        Headless().PressKey(form, VK_RETURN);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(dialog.FileName(), dir.File("demo.skin"));
}

TEST_F(FileDialogTest, AMissingFileIsRefusedWithAMessage)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.Path());
    dialog.SetOptions({ ofFileMustExist });
    Application().AddModalHook([&](TForm& form) {
        // The refusal shows a message box that Enter dismisses, and the picker stays visible until
        // Escape cancels it, so Execute returns false.
        Application().AddModalHook([&](TForm& message) {
            EXPECT_EQ(Part<TControl>(message, "Message").Caption(),
                "\"nope.skin\" was not found.\nCheck the file name and try again.");
            Headless().PressKey(message, VK_RETURN);
        });
        TypeName(form, "nope.skin");
        EXPECT_TRUE(form.Visible());
        Headless().PressKey(form, VK_ESCAPE);
    });
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(FileDialogTest, AMissingInitialFolderIsReportedAndTheDialogStaysUsable)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.File("gone"));
    Application().AddModalHook([&](TForm& form) {
        // A missing initial folder falls back to the working folder and shows the system error
        // text in the status label.
        EXPECT_EQ(Status(form), "Cannot read the folder \"" + dir.File("gone") + "\": No such file or directory.");
        EXPECT_EQ(Folder(form), GetCurrentDir());
        // A typed folder that is missing too keeps the folder shown.
        TypeName(form, dir.File("also-gone") + "/");
        EXPECT_EQ(Folder(form), GetCurrentDir());
        EXPECT_NE(Status(form).find("also-gone"), std::string::npos);
        // A typed existing folder without a trailing slash still navigates there and clears the
        // status.
        TypeName(form, dir.Path());
        EXPECT_EQ(Status(form), "");
        EXPECT_EQ(Folder(form), dir.Path());
        TypeName(form, "demo.skin");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("demo.skin"));
}

TEST_F(FileDialogTest, CancelReturnsFalseAndLeavesTheFileName)
{
    struct Case {
        const char* name;
        std::function<void(TForm&)> cancel;
    };
    // Covers the three ways to cancel; each must leave the dialog's values as they were set before
    // Execute.
    const Case cases[] = {
        { "Cancel button", [](TForm& f) { ClickOn(f, Part<TButton>(f, "CancelButton")); } },
        { "Escape", [](TForm& f) { Headless().PressKey(f, VK_ESCAPE); } },
        { "closing the window", [](TForm& f) { f.Close(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDialog dialog(nullptr);
        dialog.SetFileName(dir.File("Skins/dark.skin"));
        dialog.SetFilterIndex(1);
        Application().AddModalHook([&](TForm& form) {
            // Without an InitialDir, the picker starts in the folder of FileName and puts the bare
            // name in the name box.
            EXPECT_EQ(Folder(form), dir.File("Skins"));
            EXPECT_EQ(NameBox(form).Text(), "dark.skin");
            // The filter and selection changes made here are dropped on cancel: FileName keeps its
            // earlier value and Files stays empty.
            TypeBox(form).SetItemIndex(0);
            ClickItem(form, "light.skin");
            c.cancel(form);
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), dir.File("Skins/dark.skin"));
        EXPECT_EQ(dialog.Files()->Count(), 0);
    }
}

TEST_F(FileDialogTest, ThePictureDialogPreviewsTheSelectedImage)
{
    // A PNG signature followed by junk, so the preview must fail to load it and show (None) again.
    dir.Write("broken.png", "\x89PNG\r\n\x1a\nbroken");
    TOpenPictureDialog dialog(nullptr);
    dialog.SetInitialDir(dir.Path());
    Application().AddModalHook([&](TForm& form) {
        EXPECT_EQ(Listed(form), (Names { "Skins/", "a.bmp", "b.png", "broken.png" }));
        TPicturePreview& preview = Part<TPicturePreview>(form, "Preview");
        EXPECT_EQ(preview.SizeText(), "(None)");
        ClickItem(form, "b.png");
        EXPECT_EQ(preview.SizeText(), "48 x 30");
        // The picture shows in the middle of the pane.
        const TBitmap& shown = Headless().WindowOf(form)->Presented();
        TPoint centre = Centre(preview);
        // Samples the presented frame 10 pixels above the pane's centre, which falls inside the
        // 30-pixel-high picture when it is centred, and expects the fixture's green.
        EXPECT_EQ(PixelToColor(shown.ScanLine(centre.Y - 10)[centre.X]), static_cast<uint32_t>(RGB(30, 140, 60)));
        ClickItem(form, "broken.png");
        EXPECT_EQ(preview.SizeText(), "(None)");
        // Double-clicking a file accepts it at once and closes the dialog.
        DoubleClickItem(form, "a.bmp");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("a.bmp"));
}

TEST_F(FileDialogTest, ThePickerResizesWithTheListTakingTheRoom)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.Path());
    Application().AddModalHook([&](TForm& form) {
        EXPECT_EQ(form.BorderStyle(), bsSizeable);
        TListBox& list = List(form);
        TButton& cancel = Part<TButton>(form, "CancelButton");
        int listWidth = list.Width();
        int listHeight = list.Height();
        // Growing the form by 100 by 60 must give all of the growth to the list, while Cancel
        // stays 10 pixels from the right and bottom client edges.
        form.SetBounds(form.Left(), form.Top(), form.Width() + 100, form.Height() + 60);
        EXPECT_EQ(list.Width(), listWidth + 100);
        EXPECT_EQ(list.Height(), listHeight + 60);
        EXPECT_EQ(form.ClientWidth() - (cancel.Left() + cancel.Width()), 10);
        EXPECT_EQ(form.ClientHeight() - (cancel.Top() + cancel.Height()), 10);
        Headless().PressKey(form, VK_ESCAPE);
    });
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(FileDialogTest, DialogsOnAFormGoThroughFormFiles)
{
    // Registers the classes so that reading the form text back can create the dialogs by class
    // name.
    RegisterStandardClasses();
    TForm form(nullptr);
    form.SetName("MainForm");
    auto* open = new TOpenDialog(&form);
    open->SetName("OpenDialog1");
    open->SetFilter("Skins (*.skin)|*.skin|All Files (*.*)|*.*");
    open->SetFilterIndex(2);
    open->SetDefaultExt("skin");
    open->SetInitialDir("/tmp");
    open->SetOptions({ ofFileMustExist, ofHideReadOnly });
    open->SetTitle("Open a skin");
    auto* save = new TSavePictureDialog(&form);
    save->SetName("SavePictureDialog1");
    std::string text = WriteComponentToText(&form);
    // Options are written as a set in a fixed order, not in the order they were given.
    EXPECT_NE(text.find("Options = [ofHideReadOnly, ofFileMustExist]"), std::string::npos) << text;
    // A TSavePictureDialog that keeps its default filter writes no Filter line.
    EXPECT_EQ(text.find("Filter = 'All images"), std::string::npos) << "the picture filter is the default";
    auto copy = test::ExpectFormRoundTrip(form);
    auto* read = dynamic_cast<TOpenDialog*>(copy->FindComponent("OpenDialog1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->FilterIndex(), 2);
    EXPECT_EQ(read->Title(), "Open a skin");
    EXPECT_NE(dynamic_cast<TSavePictureDialog*>(copy->FindComponent("SavePictureDialog1")), nullptr);
}

} // namespace
} // namespace tarvo
