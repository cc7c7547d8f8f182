/*
 * Tests the external graphics-editor dialog, which keeps a command line and a parameter template
 * in the ini file, writes the graphic's bitmap to a temporary file, starts a program on it, and on
 * OK loads the file back into the graphic. The fixture gives the graphic a 4x3 red bitmap and
 * saves a 7x5 blue 8-bit bitmap as the result a fake editor can copy in. Editor writes that fake
 * editor as a shell script which records its arguments, acts on its last one and only then renames
 * the record to args, so Ran sees the file only once the work is done. Run opens the dialog
 * through Execute with a modal hook driving it and, after it closes, reports the temporary file
 * name so a test can check that its folder is gone.
 */
#include "design/KrEditDlg.h"

#include "design/KrxdIni.h"
#include "graphics/KrGraphics.h"
#include "host/core/IniFiles.h"
#include "host/widgets/Edit.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using test::ClickButton;
using test::Headless;
using test::Part;

TEdit& Edit1(TForm& form) { return Part<TEdit>(form, "Edit1"); }
TEdit& Edit2(TForm& form) { return Part<TEdit>(form, "Edit2"); }

// Replaces a box's text as a user would.
void TypeInto(TForm& form, TEdit& edit, const std::string& text)
{
    // Ctrl+A selects the old text so the typed text replaces it.
    test::ClickOn(form, edit);
    Headless().PressKey(form, 'A', { ssCtrl });
    Headless().TypeText(form, text);
}

bool NoChildProcess()
{
    // errno is cleared first so a stale ECHILD cannot count.
    errno = 0;
    // waitpid with -1 and WNOHANG fails with ECHILD only when the process has no child at all, so
    // both a running program and an unreaped finished one make this false.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

struct KrEditDlgTest : testing::Test {
    test::TKrxdIniGuard ini;
    test::TempDir work;
    test::TModalHookGuard hooks;
    TKrGraphic graphic;

    KrEditDlgTest()
    {
        graphic.SetName("knob.bmp");
        graphic.SetBitmap(test::SolidBitmap(4, 3, clRed).get());
        // 8-bit, so the OK test can check that the edited file's pixel format reaches the graphic.
        test::SolidBitmap(7, 5, clBlue, pf8bit)->SaveToFile(work.File("edited.bmp"));
    }

    // A stand-in for an image editor: records its arguments one a line in
    // args, then does action to the file named by its last argument.
    std::string Editor(const std::string& action)
    {
        std::string script = work.File("fake editor.sh");
        // The loop leaves f set to the last argument, printf writes one argument a line to
        // args.part, the action runs on f, and the final mv publishes the record only after the
        // action has finished.
        work.Write("fake editor.sh",
            "#!/bin/sh\n"
            "for a in \"$@\"; do f=\"$a\"; done\n"
            "printf '%s\\n' \"$@\" > '"
                + work.File("args.part") + "'\n" + action + "\nmv '" + work.File("args.part") + "' '"
                + work.File("args") + "'\n");
        // owner_all makes the script executable; its name holds a blank, so the program path must
        // reach the system as one word.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    std::string CopiesEditedBitmap() { return Editor("cp '" + work.File("edited.bmp") + "' \"$f\""); }
    // A path as one shell word.
    static std::string Word(const std::string& path) { return "'" + path + "'"; }
    // Writes both keys straight to the ini file so a test starts with stored settings without
    // typing them.
    void Settings(const std::string& command, const std::string& param)
    {
        TIniFile file(ini.FileName());
        file.WriteString(KrxdSection, "Edit", command);
        file.WriteString(KrxdSection, "Param", param);
    }
    bool Ran() { return test::WaitForFile(work.File("args")); }
    std::string Args() { return work.Read("args"); }

    // Runs the dialog on graphic; body drives it and must close it.
    bool Run(const std::function<void(TKrEditDialog&)>& body, std::string* tempFile = nullptr)
    {
        TKrEditDialog dialog(nullptr);
        dialog.SetGraphic(&graphic);
        Application().AddModalHook([&](TForm&) { body(dialog); });
        // Execute returns true on OK and false on Cancel; the temporary name is taken after it
        // returns, once the dialog has cleaned up.
        bool ok = dialog.Execute();
        if (tempFile)
            *tempFile = dialog.TempFileName();
        return ok;
    }

    void ExpectRedBitmap()
    {
        // The fixture's original bitmap; every failed or cancelled path must leave it as it was.
        EXPECT_EQ(graphic.Bitmap()->Width(), 4);
        EXPECT_EQ(graphic.Bitmap()->Height(), 3);
        EXPECT_EQ(graphic.Bitmap()->Canvas()->Pixels(1, 1), clRed);
    }
};

TEST_F(KrEditDlgTest, FirstUseShowsTheDefaultsInQuotesLaidOutInTabOrder)
{
    Run([&](TKrEditDialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Graphics Editor");
        EXPECT_EQ(dialog.BorderStyle(), bsDialog);
        EXPECT_EQ(dialog.ClientWidth(), 305);
        EXPECT_EQ(dialog.ClientHeight(), 147);
        TRect screen = Headless().WindowOf(dialog)->ScreenBounds();
        // The client area of 305 on a 1280-wide screen gives a left edge of 487.
        EXPECT_EQ(screen.Left, (1280 - 305) / 2) << "centred on the screen";
        EXPECT_EQ(Edit1(dialog).Text(), "\"xdg-open\"");
        EXPECT_EQ(Edit2(dialog).Text(), "\"%s\"");
        EXPECT_EQ(Edit1(dialog).Width(), 273);
        EXPECT_EQ(Part<TLabel>(dialog, "Label1").Caption(), "Command Line");
        EXPECT_EQ(Part<TLabel>(dialog, "Label2").Caption(), "Parameters");
        std::vector<std::string> visited;
        for (int i = 0; i < 6; ++i) {
            visited.push_back(dialog.ActiveControl()->Name());
            Headless().PressKey(dialog, VK_TAB);
        }
        // The sixth entry shows that Tab wraps from btnCancel back to Edit1.
        EXPECT_EQ(visited, (std::vector<std::string> { "Edit1", "Edit2", "btnExecute", "btnOK", "btnCancel", "Edit1" }));
        ClickButton(dialog, "btnCancel");
    });
    EXPECT_TRUE(fs::exists(ini.FileName())) << "closing writes the settings";
}

TEST_F(KrEditDlgTest, TheBoxesShowTheSameTextAtEveryOpeningHoweverTheyAreClosed)
{
    struct Case {
        const char* name;
        std::string typed;
        std::string shownLater;
        std::function<void(TForm&)> close;
    };
    auto cancel = [](TForm& f) { ClickButton(f, "btnCancel"); };
    auto closeWindow = [](TForm& f) { f.Close(); };
    // Text typed without quotes gains one pair, as "gimp" does; text already in quotes, even with
    // blanks, backslashes or doubled pairs, comes back unchanged.
    const Case cases[] = {
        { "untouched default", "", "\"xdg-open\"", cancel },
        { "a path with blanks", "\"/opt/My Editor/bin/edit\"", "\"/opt/My Editor/bin/edit\"", closeWindow },
        { "typed without quotes", "gimp", "\"gimp\"", cancel },
        { "blanks inside the quotes", "\" spaced \"", "\" spaced \"", cancel },
        { "two quoted parts", "\"a\" \"b\"", "\"a\" \"b\"", closeWindow },
        { "backslashes", "\"C:\\new\\x.exe\"", "\"C:\\new\\x.exe\"", cancel },
        { "a doubled pair", "\"\"x\"\"", "\"\"x\"\"", cancel },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no ini file, so the first opening shows the defaults.
        fs::remove(ini.FileName());
        Run([&](TKrEditDialog& dialog) {
            if (!c.typed.empty())
                TypeInto(dialog, Edit1(dialog), c.typed);
            c.close(dialog);
        });
        // Two later openings show that the text does not gain another pair of quotes at each save
        // and load.
        for (int opening = 0; opening < 2; ++opening) {
            Run([&](TKrEditDialog& dialog) {
                EXPECT_EQ(Edit1(dialog).Text(), c.shownLater) << "opening " << opening;
                EXPECT_EQ(Edit2(dialog).Text(), "\"%s\"");
                c.close(dialog);
            });
        }
    }
}

TEST_F(KrEditDlgTest, SettingsStoredWithQuotesShowOnePairOfThem)
{
    // A file as the private-profile functions of another system leave it.
    ini.Dir().Write("krxd.ini", "[Default]\r\nEdit=\"C:\\Program Files\\Accessories\\MSPAINT.EXE\"\r\nParam=\"%s\"\r\n");
    // The stored values keep their quotes and CRLF line ends, yet the boxes show exactly one pair.
    Run([&](TKrEditDialog& dialog) {
        EXPECT_EQ(Edit1(dialog).Text(), "\"C:\\Program Files\\Accessories\\MSPAINT.EXE\"");
        EXPECT_EQ(Edit2(dialog).Text(), "\"%s\"");
        ClickButton(dialog, "btnCancel");
    });
    TIniFile file(ini.FileName());
    // After closing, the values are stored without quotes.
    EXPECT_EQ(file.ReadString(KrxdSection, "Edit", ""), "C:\\Program Files\\Accessories\\MSPAINT.EXE");
    EXPECT_EQ(file.ReadString(KrxdSection, "Param", ""), "%s");
}

TEST_F(KrEditDlgTest, ExecuteStartsTheProgramWithoutAShellAndOkReadsTheEditedBitmapBack)
{
    // The parameters split as a shell would split words, without running one: single quotes keep
    // "two words" together, $HOME and ; pass through literally, and the quoted %s becomes the
    // temporary file.
    Settings(Word(CopiesEditedBitmap()), "--first 'two words' $HOME;x \"%s\"");
    std::string temp;
    bool ok = Run(
        [&](TKrEditDialog& dialog) {
            ClickButton(dialog, "btnExecute");
            ASSERT_TRUE(Ran());
            EXPECT_TRUE(NoChildProcess()) << "nothing waits for the program, and no zombie stays";
            const std::string& file = dialog.TempFileName();
            EXPECT_EQ(Args(), "--first\ntwo words\n$HOME;x\n" + file + "\n");
            // The file is krxe~.bmp inside a fresh folder whose name begins "tarvo-krxe-" and
            // whose mode is 0700.
            EXPECT_EQ(fs::path(file).filename(), "krxe~.bmp");
            EXPECT_EQ(fs::path(file).parent_path().filename().string().rfind("tarvo-krxe-", 0), 0u);
            struct stat info { };
            ASSERT_EQ(stat(fs::path(file).parent_path().c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u) << "a private folder";
            EXPECT_TRUE(dialog.Visible()) << "the dialog stays open";
            ClickButton(dialog, "btnOK");
        },
        &temp);
    EXPECT_TRUE(ok);
    // OK loads the 7x5 blue 8-bit bitmap the fake editor copied in, while the graphic keeps its
    // name.
    EXPECT_EQ(graphic.Bitmap()->Width(), 7);
    EXPECT_EQ(graphic.Bitmap()->Height(), 5);
    EXPECT_EQ(graphic.Bitmap()->PixelFormat(), pf8bit);
    EXPECT_EQ(graphic.Bitmap()->Canvas()->Pixels(3, 2), clBlue);
    EXPECT_EQ(graphic.Name(), "knob.bmp");
    EXPECT_FALSE(fs::exists(fs::path(temp).parent_path())) << "the temporary folder goes with the dialog";
}

// A command typed without the dialog's quotes is stored so that each later opening shows it in one
// pair and runs it the same way.
TEST_F(KrEditDlgTest, ACommandTypedWithoutTheDialogsQuotesRunsTheSameAtEveryUse)
{
    std::string script = CopiesEditedBitmap();
    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE(use);
        fs::remove(work.File("args"));
        Run([&](TKrEditDialog& dialog) {
            if (use == 0) {
                TypeInto(dialog, Edit1(dialog), Word(script) + " --extra");
                // %% stands for a single percent sign and %s for the temporary file, giving
                // --scale=50% and -o followed by the file.
                TypeInto(dialog, Edit2(dialog), "--scale=50%% -o %s");
            } else {
                EXPECT_EQ(Edit1(dialog).Text(), "\"" + Word(script) + " --extra\"");
                EXPECT_EQ(Edit2(dialog).Text(), "\"--scale=50%% -o %s\"");
            }
            ClickButton(dialog, "btnExecute");
            ASSERT_TRUE(Ran());
            EXPECT_EQ(Args(), "--extra\n--scale=50%\n-o\n" + dialog.TempFileName() + "\n");
            ClickButton(dialog, "btnCancel");
        });
    }
}

TEST_F(KrEditDlgTest, TheProgramGetsTheBitmapAsItIsAtEachExecute)
{
    // The editor saves its result elsewhere, so the file keeps what the
    // dialog wrote: the graphic's bitmap, written again at each Execute.
    Settings(Word(Editor("cp \"$f\" '" + work.File("seen.bmp") + "'")), "%s");
    Run([&](TKrEditDialog& dialog) {
        ClickButton(dialog, "btnExecute");
        ASSERT_TRUE(Ran());
        TBitmap seen;
        seen.LoadFromFile(work.File("seen.bmp"));
        EXPECT_EQ(seen.Width(), 4);
        EXPECT_EQ(seen.Canvas()->Pixels(0, 0), clRed);
        // Changed between the two Executes; the second copy must carry lime, so the file is
        // written again each time.
        graphic.SetBitmap(test::SolidBitmap(4, 3, clLime).get());
        fs::remove(work.File("args"));
        ClickButton(dialog, "btnExecute");
        ASSERT_TRUE(Ran());
        seen.LoadFromFile(work.File("seen.bmp"));
        EXPECT_EQ(seen.Canvas()->Pixels(0, 0), clLime);
        ClickButton(dialog, "btnCancel");
    });
}

TEST_F(KrEditDlgTest, CancelAfterExecuteKeepsTheBitmapAndRemovesTheFile)
{
    Settings(Word(CopiesEditedBitmap()), "%s");
    std::string temp;
    bool ok = Run(
        [&](TKrEditDialog& dialog) {
            ClickButton(dialog, "btnExecute");
            ASSERT_TRUE(Ran());
            EXPECT_TRUE(fs::exists(dialog.TempFileName()));
            ClickButton(dialog, "btnCancel");
        },
        &temp);
    // Cancel returns false, keeps the red bitmap and removes both the file and its folder.
    EXPECT_FALSE(ok);
    ExpectRedBitmap();
    ASSERT_FALSE(temp.empty());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(fs::path(temp).parent_path()));
}

TEST_F(KrEditDlgTest, ACommandThatCannotBeFilledOrStartedIsReportedAndStartsNothing)
{
    std::string script = Word(CopiesEditedBitmap());
    struct Case {
        const char* name;
        std::string command;
        std::string param;
        std::string message;
    };
    // Each case fails either while filling the parameter template or while starting the program;
    // the expected text only needs to appear somewhere in the message.
    const Case cases[] = {
        { "a number placeholder", script, "%d", "'%d' is not a placeholder" },
        { "two file names", script, "%s %s", "%s appears more than once" },
        { "a lone percent sign", script, "-q 50%", "a lone % at the end" },
        { "an unterminated quote", script, "\"%s", "Unterminated double quote" },
        { "no program", "", "%s", "names no program" },
        { "a program that does not exist", Word(work.File("no such editor")), "%s", "Cannot start" },
        { "a folder for a program", Word(work.Path()), "%s", "Cannot start" },
        { "an unterminated quote in the command", "'" + work.Path(), "%s", "Unterminated single quote" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.command, c.param);
        std::string message;
        bool ok = Run([&](TKrEditDialog& dialog) {
            test::AnswerMessage(message);
            ClickButton(dialog, "btnExecute");
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_TRUE(dialog.Visible()) << "the dialog stays open";
            EXPECT_TRUE(NoChildProcess());
            ClickButton(dialog, "btnCancel");
        });
        EXPECT_FALSE(ok);
        // Neither record file exists, so the fake editor never ran for any of these cases.
        EXPECT_FALSE(fs::exists(work.File("args.part")) || fs::exists(work.File("args")));
        ExpectRedBitmap();
    }
}

TEST_F(KrEditDlgTest, OkWithoutAnEditedBitmapReportsTheErrorAndKeepsTheBitmap)
{
    struct Case {
        const char* name;
        std::string editorAction; // empty: Execute is not pressed
        std::string message;
    };
    // An empty action means Execute is not pressed, so OK finds no temporary file at all.
    const Case cases[] = {
        { "OK without Execute", "", "press Execute" },
        { "the file was removed", "rm -f \"$f\"", "Cannot open file" },
        { "the file is no bitmap", "printf 'GIF89a' > \"$f\"", "Bitmap file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(work.File("args"));
        Settings(Word(Editor(c.editorAction)), "%s");
        std::string message;
        std::string temp;
        bool ok = Run(
            [&](TKrEditDialog& dialog) {
                if (!c.editorAction.empty()) {
                    ClickButton(dialog, "btnExecute");
                    ASSERT_TRUE(Ran());
                }
                test::AnswerMessage(message);
                ClickButton(dialog, "btnOK");
                EXPECT_NE(message.find(c.message), std::string::npos) << message;
                // A failed OK keeps the dialog open and the graphic untouched, so the test still
                // has to cancel.
                EXPECT_TRUE(dialog.Visible()) << "a failed OK does not end the dialog";
                ExpectRedBitmap();
                ClickButton(dialog, "btnCancel");
            },
            &temp);
        EXPECT_FALSE(ok);
        ExpectRedBitmap();
        // The name is empty when Execute was never pressed, and then there is no folder to check.
        if (!temp.empty()) {
            EXPECT_FALSE(fs::exists(fs::path(temp).parent_path()));
        }
    }
}

TEST_F(KrEditDlgTest, SettingsThatCannotBeWrittenAreReportedAndTheFileStillGoes)
{
    work.Write("plain file", "x");
    // The ini path runs through a plain file, so it can be neither read nor written.
    setenv("KRXD_INI", work.File("plain file/krxd.ini").c_str(), 1);
    std::string script = CopiesEditedBitmap();
    std::string message;
    std::string temp;
    bool ok = Run(
        [&](TKrEditDialog& dialog) {
            EXPECT_EQ(Edit1(dialog).Text(), "\"xdg-open\"") << "an unreadable file gives the defaults";
            TypeInto(dialog, Edit1(dialog), Word(script));
            ClickButton(dialog, "btnExecute");
            ASSERT_TRUE(Ran());
            test::AnswerMessage(message);
            ClickButton(dialog, "btnOK");
        },
        &temp);
    EXPECT_TRUE(ok);
    // The message names the unsaved settings and the path, yet OK still succeeds, loads the edited
    // bitmap and removes the temporary folder.
    EXPECT_NE(message.find("The editor settings were not saved"), std::string::npos) << message;
    EXPECT_NE(message.find("plain file"), std::string::npos) << message;
    EXPECT_EQ(graphic.Bitmap()->Width(), 7);
    EXPECT_FALSE(fs::exists(fs::path(temp).parent_path()));
}

} // namespace
} // namespace tarvo
