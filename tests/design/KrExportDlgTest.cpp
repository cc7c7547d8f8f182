/*
 * Tests the skin dialog, which saves or loads the fixture's skin through file pickers and keeps
 * the last skin file and write mode in the ini file. The fixture's base supplies Skin, Composer
 * and AddGraphic; the constructor gives the skin the signature "blue", a fuchsia mask and one
 * 20x10 red graphic named knob.bmp. AnswerPicker queues a modal hook for the next picker to open,
 * so it must be called before the button that opens that picker, while Run's own hook drives the
 * dialog itself. Run shows the dialog modally and returns its modal result, which tests compare
 * with mrCancel.
 */
#include "design/KrExportDlg.h"

#include "design/KrxdIni.h"
#include "host/core/IniFiles.h"
#include "host/core/Strings.h"
#include "host/dialogs/FileDialog.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/RadioGroup.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::ClickButton;
using test::Headless;
using test::Part;

TRadioGroup& Modes(TForm& form) { return Part<TRadioGroup>(form, "RadioGroup1"); }

void ClickMode(TForm& form, int index)
{
    TRadioGroup& group = Modes(form);
    TRect item = group.ItemRect(index);
    TPoint origin = group.FormOrigin();
    // Clicks 8 pixels in from the item's left edge, halfway down its height.
    Headless().Click(form, origin.X + item.Left + 8, origin.Y + (item.Top + item.Bottom) / 2);
}

// Replaces the text of a file picker's name box as a user would, and
// presses Enter.
void TypeName(TForm& picker, const std::string& text)
{
    test::ClickOn(picker, Part<TEdit>(picker, "FileNameEdit"));
    Headless().PressKey(picker, 'A', { ssCtrl });
    Headless().TypeText(picker, text);
    Headless().PressKey(picker, VK_RETURN);
}

// What a file picker showed when it came up.
struct TPickerView {
    std::string Title;
    std::string Folder;
    std::string Name;
    Names Filters;
};

// Answers the next file picker: notes what it shows, then types typed into
// its name box and presses Enter, or cancels it when typed is empty.
void AnswerPicker(const std::string& typed, TPickerView* seen = nullptr)
{
    // typed and seen are captured by value; seen must stay alive until the picker opens, and its
    // Filters are appended to, never cleared.
    Application().AddModalHook([typed, seen](TForm& picker) {
        TEdit& name = Part<TEdit>(picker, "FileNameEdit");
        if (seen) {
            seen->Title = picker.Caption();
            seen->Folder = Part<TEdit>(picker, "FolderEdit").Text();
            seen->Name = name.Text();
            TStrings* items = Part<TComboBox>(picker, "FileTypeCombo").Items();
            for (int i = 0; i < items->Count(); ++i)
                seen->Filters.push_back(items->Strings(i));
        }
        if (typed.empty())
            ClickButton(picker, "CancelButton");
        else
            TypeName(picker, typed);
    });
}

Names Entries(const std::string& folder)
{
    Names names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so comparisons do not depend on the order the directory lists its entries.
    std::sort(names.begin(), names.end());
    return names;
}

struct KrExportDlgTest : testing::Test
    , test::TDialogSkinForm {
    test::TModalHookGuard hooks;
    test::TKrxdIniGuard ini;
    test::TempDir files;

    KrExportDlgTest()
    {
        Skin->SetSignature("blue");
        Skin->SetMaskColor(clFuchsia);
        AddGraphic("knob.bmp", *test::SolidBitmap(20, 10, clRed));
    }

    // Runs the dialog on the skin as its component editor does and
    // returns the modal result; body drives the dialog and must end it.
    int Run(const std::function<void(TKrExportDialog&)>& body)
    {
        TKrExportDialog dialog(nullptr);
        dialog.SetSkin(Skin);
        Application().AddModalHook([&](TForm&) { body(dialog); });
        return dialog.ShowModal();
    }

    std::string Setting(const std::string& key)
    {
        // "(missing)" tells a key that is absent from one that holds an empty value.
        return TIniFile(ini.FileName()).ReadString(KrxdSection, key, "(missing)");
    }
    // Pixel (0,0) of the composer's graphic at index 1; the open test sets it blue, so red
    // afterwards shows the load replaced it.
    TColor KnobPixel() { return Composer->Graphics()->Graphic(1)->Bitmap()->Canvas()->Pixels(0, 0); }
};

TEST_F(KrExportDlgTest, FirstUseStartsBothPickersEmptyInTheWorkingFolderAndCloseTouchesNothing)
{
    TPickerView save, open;
    int result = Run([&](TKrExportDialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Skin Dialog");
        EXPECT_EQ(dialog.BorderStyle(), bsDialog);
        EXPECT_EQ(dialog.ClientWidth(), 244);
        EXPECT_EQ(dialog.ClientHeight(), 98);
        TRect screen = Headless().WindowOf(dialog)->ScreenBounds();
        // 244x98 on a 1280x1024 screen gives a left edge of 518 and a top edge of 463.
        EXPECT_EQ(screen.Left, (1280 - 244) / 2) << "centred on the screen";
        EXPECT_EQ(screen.Top, (1024 - 98) / 2);
        EXPECT_EQ(Modes(dialog).Caption(), "Write mode");
        EXPECT_EQ(Modes(dialog).Items()->Text(), "Single Files\nCollection File\n");
        EXPECT_EQ(Modes(dialog).ItemIndex(), 0);
        Names visited;
        for (int i = 0; i < 5; ++i) {
            visited.push_back(dialog.ActiveControl()->Name());
            Headless().PressKey(dialog, VK_TAB);
        }
        // The fifth entry shows that Tab wraps from btnClose back to the radio group.
        EXPECT_EQ(visited, (Names { "RadioGroup1", "btnSave", "btnOpen", "btnClose", "RadioGroup1" }));

        AnswerPicker("", &save);
        ClickButton(dialog, "btnSave");
        AnswerPicker("", &open);
        ClickButton(dialog, "btnOpen");
        EXPECT_TRUE(dialog.Visible()) << "a cancelled picker leaves the dialog open";
        EXPECT_EQ(dialog.FileName(), "");
        Headless().PressKey(dialog, VK_ESCAPE);
    });
    // Escape ends the dialog with mrCancel; no file is written, the mask is unchanged, and closing
    // stores an empty Export with WriteMode 0.
    EXPECT_EQ(result, mrCancel);
    const Names filters { "IniFiles (*.ini)", "All Files (*.*)" };
    EXPECT_EQ(save.Title, "Save As");
    EXPECT_EQ(open.Title, "Open");
    for (const TPickerView* picker : { &save, &open }) {
        EXPECT_EQ(picker->Folder, fs::current_path().string());
        EXPECT_EQ(picker->Name, "");
        EXPECT_EQ(picker->Filters, filters);
    }
    EXPECT_TRUE(Entries(files.Path()).empty());
    EXPECT_EQ(Skin->MaskColor(), clFuchsia);
    EXPECT_EQ(Setting("Export"), "");
    EXPECT_EQ(Setting("WriteMode"), "0");
}

TEST_F(KrExportDlgTest, SaveWritesTheSkinInTheChosenModeAndTheNextOpeningStartsThere)
{
    struct Case {
        const char* name;
        int mode;
        Names written;
    };
    // Single files writes the description plus the graphic and a "back" entry; collection mode
    // writes the description and a .krx file.
    const Case cases[] = {
        { "single files", 0, { "back", "blue.ini", "knob.bmp" } },
        { "collection file", 1, { "blue.ini", "blue.krx" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = files.File(c.name);
        fs::create_directory(folder);
        std::string skinFile = folder + "/blue.ini";
        Run([&](TKrExportDialog& dialog) {
            ClickMode(dialog, c.mode);
            // Typed without extension: the picker adds ".ini".
            AnswerPicker(folder + "/blue");
            ClickButton(dialog, "btnSave");
            EXPECT_FALSE(dialog.Visible()) << "a successful save closes the dialog";
        });
        EXPECT_EQ(Entries(folder), c.written);
        // The skin file records the write mode under Defaults/Mode.
        EXPECT_EQ(TIniFile(skinFile).ReadString("Defaults", "Mode", ""), std::to_string(c.mode));
        EXPECT_EQ(Setting("Export"), skinFile);
        EXPECT_EQ(Setting("WriteMode"), std::to_string(c.mode));

        TPickerView save, open;
        Run([&](TKrExportDialog& dialog) {
            EXPECT_EQ(Modes(dialog).ItemIndex(), c.mode) << "the write mode last shown";
            AnswerPicker("", &save);
            ClickButton(dialog, "btnSave");
            AnswerPicker("", &open);
            ClickButton(dialog, "btnOpen");
            ClickButton(dialog, "btnClose");
        });
        // Both pickers now start in the saved folder with blue.ini as the name.
        for (const TPickerView* picker : { &save, &open }) {
            EXPECT_EQ(picker->Folder, folder);
            EXPECT_EQ(picker->Name, "blue.ini");
        }
    }
}

TEST_F(KrExportDlgTest, SavingOverAnExistingFileAsksFirst)
{
    std::string skinFile = files.File("blue.ini");
    files.Write("blue.ini", "keep me");
    std::string question;
    Run([&](TKrExportDialog& dialog) {
        // A No keeps the picker open, so the hook cancels it itself, and the existing file keeps
        // its text.
        Application().AddModalHook([&](TForm& picker) {
            test::AnswerMessage(question, "No");
            TypeName(picker, skinFile);
            EXPECT_TRUE(picker.Visible()) << "No keeps the picker open";
            ClickButton(picker, "CancelButton");
        });
        ClickButton(dialog, "btnSave");
        EXPECT_TRUE(dialog.Visible());
        EXPECT_EQ(files.Read("blue.ini"), "keep me");

        // A Yes lets the save go ahead; the question named blue.ini.
        Application().AddModalHook([&](TForm& picker) {
            test::AnswerMessage(question, "Yes");
            TypeName(picker, skinFile);
        });
        ClickButton(dialog, "btnSave");
    });
    EXPECT_NE(question.find("blue.ini"), std::string::npos) << question;
    EXPECT_EQ(TIniFile(skinFile).ReadString("Defaults", "Signature", ""), "blue");
}

TEST_F(KrExportDlgTest, OpenReadsTheSkinBackAndCloses)
{
    std::string skinFile = files.File("blue.ini");
    // Written in collection mode, then the mask and the knob are changed, so that loading must
    // restore fuchsia and red from the file.
    Skin->WriteSkin(skinFile, 1);
    Skin->SetMaskColor(clLime);
    Composer->Graphics()->Graphic(1)->SetBitmap(test::SolidBitmap(20, 10, clBlue).get());
    Run([&](TKrExportDialog& dialog) {
        AnswerPicker(skinFile);
        ClickButton(dialog, "btnOpen");
        EXPECT_FALSE(dialog.Visible());
    });
    EXPECT_EQ(Skin->MaskColor(), clFuchsia);
    EXPECT_EQ(KnobPixel(), clRed) << "the graphics come from the collection file";
    EXPECT_EQ(Setting("Export"), skinFile);
    EXPECT_EQ(Setting("WriteMode"), "0") << "opening does not use the write mode";
}

TEST_F(KrExportDlgTest, AFailedSaveOrOpenIsReportedAndTheDialogStaysOpenWithTheNewName)
{
    files.Write("red.ini", "[Defaults]\nSignature=red\n");
    struct Case {
        const char* name;
        const char* button;
        std::string file;
        std::function<void()> arrange;
        std::string message;
    };
    // Each case fails in its own way; the last one adds a graphic whose name climbs out of the
    // folder, and it is the last case so the earlier ones are not affected by it.
    const Case cases[] = {
        { "another skin's file", "btnOpen", files.File("red.ini"), [] {}, "Invalid or unknown file signature." },
        { "a missing file", "btnOpen", files.File("gone.ini"), [] {}, "No skin description file found." },
        { "a graphic name that leaves the folder", "btnSave", files.File("bad.ini"),
            [this] { AddGraphic("../escape.bmp", *test::SolidBitmap(4, 4, clRed)); }, "escape.bmp" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        std::string message;
        int result = Run([&](TKrExportDialog& dialog) {
            AnswerPicker(c.file);
            test::AnswerMessage(message);
            ClickButton(dialog, c.button);
            EXPECT_TRUE(dialog.Visible()) << "the dialog stays for another try";
            // The chosen name is kept in the dialog and stored as Export even though the save or
            // open failed.
            EXPECT_EQ(dialog.FileName(), c.file);
            ClickButton(dialog, "btnClose");
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(Setting("Export"), c.file);
    }
    // Only the prepared red.ini remains, so the failed save wrote nothing here and nothing one
    // level up.
    EXPECT_EQ(Entries(files.Path()), (Names { "red.ini" })) << "the failed save wrote nothing";
    EXPECT_FALSE(fs::exists(files.Folder() + "../escape.bmp"));
    EXPECT_EQ(Skin->MaskColor(), clFuchsia);
}

TEST_F(KrExportDlgTest, TheStoredWriteModeShowsAndTheModeShownIsWrittenBack)
{
    struct Case {
        const char* name;
        const char* stored; // nullptr: no key
        int shown;
    };
    // A stored value that is not 0 or 1, including 7, -1 and "two", shows as item 0 and is written
    // back as 0.
    const Case cases[] = {
        { "missing", nullptr, 0 },
        { "collection file", "1", 1 },
        { "single files", "0", 0 },
        { "beyond the items", "7", 0 },
        { "negative", "-1", 0 },
        { "not a number", "two", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "[Default]\nEdit=gimp\nExport=/skins/old.ini\n";
        if (c.stored)
            text += std::string("WriteMode=") + c.stored + "\n";
        ini.Dir().Write("krxd.ini", text);
        Run([&](TKrExportDialog& dialog) {
            EXPECT_EQ(Modes(dialog).ItemIndex(), c.shown);
            EXPECT_EQ(dialog.FileName(), "/skins/old.ini");
            ClickButton(dialog, "btnClose");
        });
        EXPECT_EQ(Setting("WriteMode"), std::to_string(c.shown));
        EXPECT_EQ(Setting("Export"), "/skins/old.ini");
        // Closing rewrites WriteMode and Export but leaves the editor's Edit key alone.
        EXPECT_EQ(Setting("Edit"), "gimp") << "the external editor's setting stays";
    }

    // A mode chosen and not used is there at the next opening.
    Run([&](TKrExportDialog& dialog) {
        ClickMode(dialog, 1);
        dialog.Close();
    });
    EXPECT_EQ(Setting("WriteMode"), "1");
}

TEST_F(KrExportDlgTest, SettingsThatCannotBeWrittenAreReportedWhenTheDialogGoes)
{
    files.Write("plain file", "x");
    // The ini path runs through a plain file, so reading gives the defaults and writing on close
    // fails.
    setenv("KRXD_INI", files.File("plain file/krxd.ini").c_str(), 1);
    std::string message;
    Run([&](TKrExportDialog& dialog) {
        EXPECT_EQ(Modes(dialog).ItemIndex(), 0) << "an unreadable file gives the defaults";
        test::AnswerMessage(message);
        ClickButton(dialog, "btnClose");
    });
    EXPECT_NE(message.find("settings were not saved"), std::string::npos) << message;
    EXPECT_NE(message.find("plain file"), std::string::npos) << message;
}

TEST_F(KrExportDlgTest, ASkinThatIsGoneIsReportedInsteadOfUsed)
{
    std::string message;
    // Built by hand instead of through Run, so that the skin can be deleted after SetSkin and
    // before the dialog shows.
    TKrExportDialog dialog(nullptr);
    dialog.SetSkin(Skin);
    delete Skin;
    Skin = nullptr;
    // The dialog already reports no skin once the skin it was given is deleted.
    EXPECT_EQ(dialog.Skin(), nullptr);
    Application().AddModalHook([&](TForm&) {
        test::AnswerMessage(message);
        ClickButton(dialog, "btnSave");
        EXPECT_TRUE(dialog.Visible());
        ClickButton(dialog, "btnClose");
    });
    dialog.ShowModal();
    // With no skin, Save reports this message and the dialog stays open.
    EXPECT_EQ(message, "There is no skin to save or load");
}

} // namespace
} // namespace tarvo
