/*
 * Checks InterpretFileName, which classifies typed text relative to a current folder as nothing, a
 * folder, a pattern or a file, and gives a resolved path and any patterns. It also checks
 * AddDefaultExt and DecidePick, which applies TPickRules to that result to choose an action, a
 * path and a message. The fixture builds a small tree and points HOME at its home folder so that ~
 * resolves inside the tree. Afterwards it restores HOME, or unsets it if it was unset before.
 */
#include "host/dialogs/FileNameInput.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Patterns = std::vector<std::string>;

// A tree: cur/ (sub/, a.txt, README), other/, home/docs/; HOME points at
// home while a test runs.
struct FileNameInputTest : testing::Test {
    test::TempDir dir;
    std::string cur = dir.File("cur");
    // Holds HOME as it was before the test, or stays empty when HOME was unset, so the destructor
    // can tell whether to restore or unset it.
    std::optional<std::string> savedHome;

    FileNameInputTest()
    {
        fs::create_directories(dir.File("cur/sub"));
        fs::create_directories(dir.File("other"));
        fs::create_directories(dir.File("home/docs"));
        dir.Write("cur/a.txt", "a");
        dir.Write("cur/README", "r");
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        ::setenv("HOME", dir.File("home").c_str(), 1);
    }
    ~FileNameInputTest() override
    {
        if (savedHome)
            ::setenv("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
};

TEST_F(FileNameInputTest, TypedTextNamesAFolderAPatternOrAFile)
{
    struct Case {
        const char* name;
        std::string typed;
        TFileNameKind kind;
        std::string path;
        Patterns patterns;
    };
    // Text is trimmed, and blank text is nothing. An existing folder, or any name ending in a
    // separator, counts as a folder even when missing. Wildcards make a pattern whose folder part
    // sets the path and whose rest splits on semicolons. Anything else is a file, existing or not.
    // Paths are resolved, with .. steps applied and trailing separators dropped.
    const Case cases[] = {
        { "nothing", "", fkNothing, "", {} },
        { "blanks", "   ", fkNothing, "", {} },
        { "sub-folder", "sub", fkFolder, cur + "/sub", {} },
        { "sub-folder with separator", "sub/", fkFolder, cur + "/sub", {} },
        { "parent", "..", fkFolder, dir.Path(), {} },
        { "sibling", "../other", fkFolder, dir.File("other"), {} },
        { "absolute", dir.File("other") + "/", fkFolder, dir.File("other"), {} },
        { "home", "~", fkFolder, dir.File("home"), {} },
        { "in home", "~/docs", fkFolder, dir.File("home/docs"), {} },
        { "missing folder", "missing/", fkFolder, cur + "/missing", {} },
        { "pattern", "*.txt", fkPattern, cur, { "*.txt" } },
        { "patterns in a folder", "sub/*.bmp;*.png", fkPattern, cur + "/sub", { "*.bmp", "*.png" } },
        { "existing file", "a.txt", fkFile, cur + "/a.txt", {} },
        { "new file with blanks around", "  new.txt ", fkFile, cur + "/new.txt", {} },
        { "file through steps", "sub/../b.ini", fkFile, cur + "/b.ini", {} },
        { "absolute file", dir.File("other/x.ini"), fkFile, dir.File("other/x.ini"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFileNameInput input = InterpretFileName(c.typed, cur);
        EXPECT_EQ(input.Kind, c.kind);
        EXPECT_EQ(input.Path, c.path);
        EXPECT_EQ(input.Patterns, c.patterns);
    }
}

TEST_F(FileNameInputTest, TheDefaultExtensionIsAddedToNamesWithoutOne)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    };
    // The extension goes on only when the last component has none, so a dot in a folder name or a
    // leading dot as in .bashrc does not count. A leading dot in ext is not doubled, a trailing
    // dot in the name is not doubled either, and an empty ext leaves the path unchanged.
    const Case cases[] = {
        { "/a/b", "txt", "/a/b.txt" },
        { "/a/b", ".txt", "/a/b.txt" },
        { "/a/b", "", "/a/b" },
        { "/a/b.c", "txt", "/a/b.c" },
        { "/a.d/b", "txt", "/a.d/b.txt" },
        { "/a/.bashrc", "txt", "/a/.bashrc.txt" },
        { "/a/b.", "txt", "/a/b.txt" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::string(" + ") + c.ext);
        EXPECT_EQ(AddDefaultExt(c.path, c.ext), c.expected);
    }
}

TEST_F(FileNameInputTest, OkDecidesByTheDialogsRules)
{
    // Each rule set turns on only the flags a group of cases needs; openNoChecks sets
    // OverwritePrompt without Saving to show that the flag needs Saving.
    TPickRules open;
    open.FileMustExist = true;
    TPickRules openWithExt = open;
    openWithExt.DefaultExt = "txt";
    TPickRules save;
    save.Saving = true;
    save.DefaultExt = ".ini";
    save.OverwritePrompt = true;
    TPickRules plainSave;
    plainSave.Saving = true;
    TPickRules openNoChecks;
    openNoChecks.OverwritePrompt = true;
    TPickRules pathMustExist;
    pathMustExist.PathMustExist = true;
    pathMustExist.Saving = true;

    struct Case {
        const char* name;
        std::string typed;
        TPickRules rules;
        TPickAction action;
        std::string path;
        std::string message;
    };
    // With a DefaultExt, opening accepts whichever of the names with and without the extension
    // exists, while saving adds the extension only to a name without one. Refusal messages quote
    // the typed name, the overwrite question names the bare file, and PathMustExist refuses a
    // missing parent folder by its full path.
    const Case cases[] = {
        { "nothing typed", "", open, paNothing, "", "" },
        { "a folder navigates", "sub", open, paNavigate, cur + "/sub", "" },
        { "a pattern filters", "*.ini", save, paFilter, cur, "" },
        { "an existing file opens", "a.txt", open, paAccept, cur + "/a.txt", "" },
        { "a missing file is refused", "nope.txt", open, paRefuse, cur + "/nope.txt",
            "\"nope.txt\" was not found.\nCheck the file name and try again." },
        { "the default extension finds the file", "a", openWithExt, paAccept, cur + "/a.txt", "" },
        { "the name as typed when only it exists", "README", openWithExt, paAccept, cur + "/README", "" },
        { "saving adds the extension", "b", save, paAccept, cur + "/b.ini", "" },
        { "saving keeps a typed extension", "b.txt", save, paAccept, cur + "/b.txt", "" },
        { "saving over a file asks", "a.txt", save, paAskOverwrite, cur + "/a.txt",
            "a.txt already exists.\nDo you want to replace it?" },
        { "saving over a file without the option", "a.txt", plainSave, paAccept, cur + "/a.txt", "" },
        { "opening never asks to overwrite", "a.txt", openNoChecks, paAccept, cur + "/a.txt", "" },
        { "a missing folder is refused", "nowhere/x.txt", pathMustExist, paRefuse, cur + "/nowhere/x.txt",
            "The folder \"" + cur + "/nowhere\" does not exist.\nCheck the path and try again." },
        { "a missing folder without the option", "nowhere/x.txt", plainSave, paAccept, cur + "/nowhere/x.txt", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPickDecision decision = DecidePick(c.typed, cur, c.rules);
        EXPECT_EQ(decision.Action, c.action);
        EXPECT_EQ(decision.Path, c.path);
        EXPECT_EQ(decision.Message, c.message);
    }
}

} // namespace
} // namespace tarvo
