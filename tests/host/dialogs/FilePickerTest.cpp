/*
 * Checks TFilePicker, the model behind the picker form, without any UI. It is built from a filter
 * string, a one-based filter index and TPickRules, and Start picks its first folder. Entries lists
 * folders before the files that match the active patterns. SetFilterIndex, Submit, Navigate, Up
 * and Activate switch the filter, change folder or decide a pick. A folder that cannot be read
 * keeps the last good folder and listing and puts the error in Status.
 */
#include "host/dialogs/FilePicker.h"

#include "host/core/FileUtils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr const char* SkinFilter = "Skins (*.skin)|*.skin|Images|*.bmp;*.png|All Files (*.*)|*.*";

// Adds a slash to folder entries so that the expected lists read like the form's list.
Names Listed(const TFilePicker& picker)
{
    Names names;
    for (const TFilePicker::TEntry& entry : picker.Entries())
        names.push_back(entry.Name + (entry.IsFolder ? "/" : ""));
    return names;
}

// root/ (Skins/ (dark.skin, light.skin), a.bmp, b.png, demo.skin, notes)
struct FilePickerTest : testing::Test {
    test::TempDir dir;
    FilePickerTest()
    {
        fs::create_directories(dir.File("Skins"));
        for (const char* name : { "Skins/dark.skin", "Skins/light.skin", "a.bmp", "b.png", "demo.skin", "notes" })
            dir.Write(name, "x");
    }
};

TEST_F(FilePickerTest, TheFilterChoosesWhatIsListed)
{
    TFilePicker picker(SkinFilter, 1, {});
    picker.Start(dir.Path(), "");
    EXPECT_EQ(picker.Folder(), dir.Path());
    EXPECT_EQ(picker.Status(), "");
    EXPECT_EQ(Listed(picker), (Names { "Skins/", "demo.skin" }));
    picker.SetFilterIndex(2);
    EXPECT_EQ(Listed(picker), (Names { "Skins/", "a.bmp", "b.png" }));
    picker.SetFilterIndex(3);
    EXPECT_EQ(Listed(picker), (Names { "Skins/", "a.bmp", "b.png", "demo.skin", "notes" }));
    // An index outside the filter's items falls back to 1, both for the listing and for
    // FilterIndex.
    picker.SetFilterIndex(7);
    EXPECT_EQ(picker.FilterIndex(), 1);
    EXPECT_EQ(Listed(picker), (Names { "Skins/", "demo.skin" }));

    // A typed pattern filters until another filter item is chosen.
    TPickDecision decision = picker.Submit("*.PNG");
    EXPECT_EQ(decision.Action, paFilter);
    EXPECT_EQ(Listed(picker), (Names { "Skins/", "b.png" }));
    picker.SetFilterIndex(1);
    EXPECT_EQ(Listed(picker), (Names { "Skins/", "demo.skin" }));
}

TEST_F(FilePickerTest, StartsInTheInitialFolderElseTheFilesFolderElseTheWorkingFolder)
{
    struct Case {
        const char* name;
        std::string initialDir;
        std::string fileName;
        std::string folder;
        std::string status;
    };
    // The initial folder comes before the file's folder. A bare file name, or nothing at all,
    // falls back to the working folder. So does a missing initial folder, which also leaves the
    // error in Status.
    const Case cases[] = {
        { "initial folder", dir.File("Skins"), dir.File("demo.skin"), dir.File("Skins"), "" },
        { "the file's folder", "", dir.File("Skins/dark.skin"), dir.File("Skins"), "" },
        { "a bare file name", "", "dark.skin", GetCurrentDir(), "" },
        { "nothing given", "", "", GetCurrentDir(), "" },
        { "missing initial folder", dir.File("gone"), "", GetCurrentDir(),
            "Cannot read the folder \"" + dir.File("gone") + "\": No such file or directory." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFilePicker picker(SkinFilter, 1, {});
        picker.Start(c.initialDir, c.fileName);
        EXPECT_EQ(picker.Folder(), c.folder);
        EXPECT_EQ(picker.Status(), c.status);
    }
}

TEST_F(FilePickerTest, AFolderThatCannotBeReadKeepsTheLastGoodOne)
{
    TFilePicker picker(SkinFilter, 1, {});
    picker.Start(dir.File("Skins"), "");
    EXPECT_FALSE(picker.Navigate("../missing"));
    EXPECT_EQ(picker.Folder(), dir.File("Skins"));
    EXPECT_EQ(Listed(picker), (Names { "dark.skin", "light.skin" }));
    EXPECT_EQ(picker.Status(), "Cannot read the folder \"" + dir.File("missing") + "\": No such file or directory.");

    // A file path with a trailing slash counts as navigation, which fails with Not a directory and
    // stays in Skins.
    TPickDecision decision = picker.Submit(dir.File("demo.skin/"));
    EXPECT_EQ(decision.Action, paNavigate);
    EXPECT_EQ(picker.Folder(), dir.File("Skins"));
    EXPECT_NE(picker.Status().find("Not a directory"), std::string::npos);

    // A successful move clears the status left by the failed ones.
    EXPECT_TRUE(picker.Up());
    EXPECT_EQ(picker.Folder(), dir.Path());
    EXPECT_EQ(picker.Status(), "");
}

TEST_F(FilePickerTest, ActivatingAFolderEntersItAndAFileDecides)
{
    TPickRules rules;
    rules.Saving = true;
    rules.OverwritePrompt = true;
    rules.DefaultExt = "skin";
    TFilePicker picker(SkinFilter, 1, rules);
    picker.Start(dir.Path(), "");
    // Activate takes an index into Entries: index 0 is Skins/, which it enters.
    TPickDecision decision = picker.Activate(0);
    EXPECT_EQ(decision.Action, paNavigate);
    EXPECT_EQ(picker.Folder(), dir.File("Skins"));
    // Index 1 in Skins is light.skin; with Saving and OverwritePrompt set, picking an existing
    // file asks first.
    decision = picker.Activate(1);
    EXPECT_EQ(decision.Action, paAskOverwrite);
    EXPECT_EQ(decision.Path, dir.File("Skins/light.skin"));
    // An index past the entries does nothing.
    EXPECT_EQ(picker.Activate(5).Action, paNothing);

    // Up stops at the root.
    TFilePicker atRoot(SkinFilter, 1, {});
    atRoot.Start("/", "");
    EXPECT_FALSE(atRoot.Up());
    EXPECT_EQ(atRoot.Folder(), "/");
}

TEST_F(FilePickerTest, ListedNamesAreTakenAsTheyAreNotAsPatterns)
{
    // Activating an entry uses its name as it stands, so its spaces, * and ? are neither trimmed
    // nor read as a pattern, unlike typed text.
    dir.Write(" odd *name?.skin", "x");
    TFilePicker picker(SkinFilter, 1, {});
    picker.Start(dir.Path(), "");
    ASSERT_EQ(Listed(picker), (Names { "Skins/", " odd *name?.skin", "demo.skin" }));
    TPickDecision decision = picker.Activate(1);
    EXPECT_EQ(decision.Action, paAccept);
    EXPECT_EQ(decision.Path, dir.File(" odd *name?.skin"));
}

} // namespace
} // namespace tarvo
