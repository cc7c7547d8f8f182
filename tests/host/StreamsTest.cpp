/*
 * Tests for the stream classes and the file helpers: byte order and short reads in memory streams,
 * file open modes and the exceptions that name the file, replacing a file atomically through
 * TAtomicFileStream and SaveFileAtomically, and the path and name helpers. Each file test works
 * inside its own test::TempDir, so the folder's listing shows any leftover temporary file.
 */
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarvo {
namespace {

TEST(MemoryStreamTest, ReadsBackWhatWasWrittenLittleEndian)
{
    TMemoryStream s;
    // This writes 4 + 2 + 1 = 7 bytes. The checks at index 0 and 3 show that the lowest byte of
    // the Int32 is stored first.
    s.WriteInt32(0x04B2FDB6);
    s.WriteUInt16(0xBEEF);
    s.WriteByte(7);
    ASSERT_EQ(s.Size(), 7);
    EXPECT_EQ(s.Bytes()[0], 0xB6);
    EXPECT_EQ(s.Bytes()[3], 0x04);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInt32(), 0x04B2FDB6);
    EXPECT_EQ(s.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(s.ReadByte(), 7);
}

TEST(MemoryStreamTest, ReadingPastTheEndRaisesReadError)
{
    TMemoryStream s({ 1, 2, 3 });
    char buffer[4];
    // Read returns the number of bytes it could get, here 3, without throwing. ReadInt32 and
    // ReadBuffer throw EReadError when fewer bytes remain than they need.
    EXPECT_EQ(s.Read(buffer, 4), 3);
    s.SetPosition(0);
    EXPECT_THROW(s.ReadInt32(), EReadError);
    try {
        s.SetPosition(2);
        // Asks for two bytes at position 2, where only one is left.
        s.ReadBuffer(buffer, 2);
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
}

TEST(FileStreamTest, ModesCreateOpenAndReportErrorsNamingTheFile)
{
    test::TempDir dir;
    std::string name = dir.File("data.bin");
    try {
        TFileStream missing(name, fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + name + "\""), std::string::npos);
    }
    {
        // Each inner scope closes its stream before the next one opens the same file.
        TFileStream created(name, fmCreate);
        created.WriteInt32(42);
    }
    {
        TFileStream both(name, fmOpenReadWrite);
        // Reading and writing share one position: after the 4-byte read, the write lands at offset
        // 4, so the size grows to 5.
        EXPECT_EQ(both.ReadInt32(), 42);
        both.WriteByte(9);
        EXPECT_EQ(both.Size(), 5);
    }
    TFileStream reader(name, fmOpenRead);
    EXPECT_EQ(reader.Size(), 5);
    // A missing folder makes fmCreate fail with EFCreateError, and opening a folder for reading
    // fails with EFOpenError.
    EXPECT_THROW(TFileStream(dir.File("no/such/folder.bin"), fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);
}

TEST(AtomicFileTest, ReplacesTheTargetOnlyOnCommit)
{
    test::TempDir dir;
    dir.Write("skin.ini", "good");
    {
        TAtomicFileStream s(dir.File("skin.ini"));
        s.WriteBuffer("half", 4);
        // destroyed without Commit: as if the write had failed part-way
    }
    EXPECT_EQ(dir.Read("skin.ini"), "good");
    // No temporary file is left beside the target.
    EXPECT_EQ(dir.Entries(), std::vector<std::string> { "skin.ini" });

    // The callback's exception comes out of SaveFileAtomically, and the target keeps its old
    // content.
    EXPECT_THROW(SaveFileAtomically(dir.File("skin.ini"),
                     [](TStream& s) {
                         s.WriteBuffer("part", 4);
                         throw EWriteError("disk full");
                     }),
        EWriteError);
    EXPECT_EQ(dir.Read("skin.ini"), "good");

    SaveFileAtomically(dir.File("skin.ini"), [](TStream& s) { s.WriteBuffer("new!", 4); });
    EXPECT_EQ(dir.Read("skin.ini"), "new!");
    EXPECT_EQ(dir.Entries(), std::vector<std::string> { "skin.ini" });
}

TEST(AtomicFileTest, KeepsTheTargetsPermissionsAndRefusesAFolder)
{
    test::TempDir dir;
    dir.Write("a.txt", "x");
    ::chmod(dir.File("a.txt").c_str(), 0640);
    SaveFileAtomically(dir.File("a.txt"), [](TStream& s) { s.WriteByte('y'); });
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(ForceDirectories(dir.File("sub/deeper")));
    // Saving over a folder throws, and the folder and its contents survive.
    EXPECT_THROW(SaveFileAtomically(dir.File("sub"), [](TStream&) {}), EFCreateError);
    EXPECT_TRUE(DirectoryExists(dir.File("sub/deeper")));
}

struct FileNameCase {
    const char* Name;
    const char* Input;
    const char* Ext;
    const char* Changed;
    const char* Path;
    const char* File;
};

TEST(FileNameTest, ExtensionPathAndNameHelpers)
{
    // Only a dot in the last component starts an extension: a dot in a folder name is ignored, and
    // only the last of two dots is replaced. A trailing separator leaves an empty name, and the
    // new extension is simply appended.
    const FileNameCase cases[] = {
        { "plain", "skin.krx", ".$$$", "skin.$$$", "", "skin.krx" },
        { "no extension", "readme", ".$$$", "readme.$$$", "", "readme" },
        { "folder with dot", "/a.b/readme", ".ini", "/a.b/readme.ini", "/a.b/", "readme" },
        { "two dots", "/x/arc.tar.gz", ".krx", "/x/arc.tar.krx", "/x/", "arc.tar.gz" },
        { "trailing separator", "/x/", ".y", "/x/.y", "/x/", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ChangeFileExt(c.Input, c.Ext), c.Changed);
        EXPECT_EQ(ExtractFilePath(c.Input), c.Path);
        EXPECT_EQ(ExtractFileName(c.Input), c.File);
    }
    test::TempDir dir;
    dir.Write("f", "");
    EXPECT_TRUE(FileExists(dir.File("f")));
    // FileExists is false for a folder, not only for a missing entry.
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir.File("g")));
    EXPECT_FALSE(GetCurrentDir().empty());
}

} // namespace
} // namespace tarvo
