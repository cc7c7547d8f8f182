/*
 * Checks TFolderListing::Read against a scratch folder that gtest builds fresh for each test.
 * Folders come first, files are filtered by the patterns, and both lists sort without regard to
 * case. Hidden entries appear only on request. A folder that cannot be read yields empty lists and
 * a message naming the folder and the system's reason.
 */
#include "host/dialogs/FolderListing.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarvo {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// A folder holding folders, files of mixed case, hidden entries and links.
struct FolderListingTest : testing::Test {
    test::TempDir dir;
    FolderListingTest()
    {
        // ".hidden" starts with a dot, which these tests treat as hidden. "Sub" checks that a
        // capital sorts among the lower-case names rather than before them.
        for (const char* folder : { "Sub", "alpha", ".hidden", "zeta" })
            fs::create_directory(dir.File(folder));
        for (const char* file : { "b.txt", "A.TXT", "c.bmp", ".secret.txt", "Zed.txt", "zed.txt", "alpha.txt" })
            dir.Write(file, "x");
        // The folder link is expected among the folders and the link to c.bmp among the files.
        // broken.txt points at nothing and is expected in neither list.
        fs::create_directory_symlink(dir.File("zeta"), dir.File("link-to-folder"));
        fs::create_symlink(dir.File("c.bmp"), dir.File("link.bmp"));
        fs::create_symlink(dir.File("missing"), dir.File("broken.txt"));
    }
};

// Folders ignore the patterns, so every case expects the same four folders.
TEST_F(FolderListingTest, ListsFoldersThenMatchingFilesSortedIgnoringCase)
{
    struct Case {
        const char* name;
        std::vector<std::string> patterns;
        Names files;
    };
    // An empty pattern list matches every file. "*.BMP" matching "c.bmp" shows that patterns
    // ignore case too. Where two names differ only in case, "Zed.txt" is expected before
    // "zed.txt".
    const Case cases[] = {
        { "text files", { "*.txt" }, { "A.TXT", "alpha.txt", "b.txt", "Zed.txt", "zed.txt" } },
        { "bitmaps and links to them", { "*.BMP" }, { "c.bmp", "link.bmp" } },
        { "every file", {}, { "A.TXT", "alpha.txt", "b.txt", "c.bmp", "link.bmp", "Zed.txt", "zed.txt" } },
        { "no match", { "*.png" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFolderListing listing = TFolderListing::Read(dir.Path(), c.patterns);
        EXPECT_TRUE(listing.Ok()) << listing.Error();
        EXPECT_EQ(listing.Folder(), dir.Path());
        EXPECT_EQ(listing.Folders(), (Names { "alpha", "link-to-folder", "Sub", "zeta" }));
        EXPECT_EQ(listing.Files(), c.files);
    }
}

TEST_F(FolderListingTest, HiddenEntriesAreListedWhenAskedFor)
{
    // With hfShow the dot-names sort first, since '.' comes before any letter.
    TFolderListing listing = TFolderListing::Read(dir.Path(), { "*.txt" }, hfShow);
    EXPECT_EQ(listing.Folders(), (Names { ".hidden", "alpha", "link-to-folder", "Sub", "zeta" }));
    EXPECT_EQ(listing.Files(), (Names { ".secret.txt", "A.TXT", "alpha.txt", "b.txt", "Zed.txt", "zed.txt" }));
}

TEST_F(FolderListingTest, AFolderThatCannotBeReadGivesAnEmptyListingAndAMessage)
{
    struct Case {
        const char* name;
        std::string folder;
        const char* reason;
    };
    const Case cases[] = {
        { "missing", dir.File("nowhere"), "No such file or directory" },
        { "a file", dir.File("b.txt"), "Not a directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFolderListing listing = TFolderListing::Read(c.folder, {});
        EXPECT_FALSE(listing.Ok());
        EXPECT_TRUE(listing.Folders().empty());
        EXPECT_TRUE(listing.Files().empty());
        EXPECT_EQ(listing.Error(), "Cannot read the folder \"" + c.folder + "\": " + c.reason + ".");
    }
}

TEST_F(FolderListingTest, AFolderWithoutReadPermissionIsReported)
{
    // The superuser reads past mode 0, so the listing would succeed and the expected error would
    // never appear.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    std::string locked = dir.File("Sub");
    ::chmod(locked.c_str(), 0);
    TFolderListing listing = TFolderListing::Read(locked, {});
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(listing.Error(), "Cannot read the folder \"" + locked + "\": Permission denied.");
}

} // namespace
} // namespace tarvo
