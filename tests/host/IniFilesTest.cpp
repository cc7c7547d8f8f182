/*
 * Tests the two INI stores. TMemIniFile reads its file when created, answers reads and writes from
 * memory and writes to disk only on UpdateFile. TIniFile goes to the file on every call, so
 * changes by other writers show at once. Both match section and key names regardless of case. The
 * later tests push awkward values through both stores and check that each reads back exactly, and
 * that files in the older layout still read as before.
 */
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/IniFiles.h"
#include "host/core/Strings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarvo {
namespace {

TEST(MemIniFileTest, MissingFileIsAnEmptyStoreAndUpdateFileWritesIt)
{
    test::TempDir dir;
    std::string name = dir.File("skin.ini");
    {
        TMemIniFile ini(name);
        EXPECT_EQ(ini.ReadString("Skin", "Hint", "none"), "none");
        ini.WriteString("Skin", "Hint", "Hello");
        ini.WriteString("Skin", "Empty", "");
        ini.WriteInteger("Button1", "Left", -5);
        ini.WriteBool("Button1", "Enabled", false);
        ini.WriteString("skin", "hint", "Again"); // same key, other case: replaced in place
        // Nothing reaches the disk before UpdateFile, even after five writes.
        EXPECT_FALSE(FileExists(name));
        ini.UpdateFile();
    }
    // Sections keep their first spelling and order, each ends with a blank line, and false is
    // written as 0.
    EXPECT_EQ(dir.Read("skin.ini"), "[Skin]\nHint=Again\nEmpty=\n\n[Button1]\nLeft=-5\nEnabled=0\n\n");

    TMemIniFile back(name);
    EXPECT_EQ(back.ReadString("SKIN", "HINT", "x"), "Again");
    EXPECT_EQ(back.ReadString("Skin", "Empty", "x"), ""); // present but empty is not absent
    EXPECT_EQ(back.ReadInteger("Button1", "Left", 0), -5);
    EXPECT_FALSE(back.ReadBool("Button1", "Enabled", true));
    EXPECT_TRUE(back.ValueExists("button1", "left"));
    EXPECT_FALSE(back.SectionExists("Other"));
}

TEST(MemIniFileTest, MalformedLinesAreSkipped)
{
    TMemIniFile ini("");
    // Lines end in CR LF; the key before any section, lines without '=', the ';' comment, the bare
    // '[' and the line with an empty key are all dropped.
    ini.SetText("\xEF\xBB\xBF"
                "orphan=1\r\n"
                "[ Main ]\r\n"
                "  Key =  value with blanks  \r\n"
                "no equals sign here\r\n"
                "; comment=3\r\n"
                "[\r\n"
                "=novalue-key\r\n"
                "Key=second\r\n"
                "[main]\r\n"
                "Other=2\r\n");
    TStringList sections;
    ini.ReadSections(sections);
    // '[ Main ]' and '[main]' form one section, named as first seen with its blanks trimmed.
    ASSERT_EQ(sections.Count(), 1);
    EXPECT_EQ(sections.Strings(0), "Main");
    // The first Key wins over the later Key=second, and the value loses its outer blanks.
    EXPECT_EQ(ini.ReadString("Main", "Key", ""), "value with blanks");
    EXPECT_EQ(ini.ReadString("Main", "Other", ""), "2");
    EXPECT_EQ(ini.ReadString("Main", "comment", "absent"), "absent");
    EXPECT_EQ(ini.ReadString("", "orphan", "absent"), "absent");
}

TEST(MemIniFileTest, IntegersAndBooleansReadLeniently)
{
    TMemIniFile ini("");
    ini.SetText("[S]\nHex=0x1F\nBad=12a\nTrue=7\nNeg=-3\n");
    // 0x1F reads as 31; '12a' is not a whole number, so the default 99 comes back.
    EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "Bad", 99), 99);
    EXPECT_TRUE(ini.ReadBool("S", "True", false));
    // Any non-zero number, even -3, reads as true.
    EXPECT_TRUE(ini.ReadBool("S", "Neg", false));
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
}

TEST(MemIniFileTest, EraseDeleteAndClear)
{
    TMemIniFile ini("");
    ini.SetText("[A]\nx=1\ny=2\n[B]\nz=3\n");
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    // Deleting and erasing match names regardless of case.
    EXPECT_EQ(ini.Text(), "[A]\ny=2\n\n");
    ini.Clear();
    EXPECT_EQ(ini.Text(), "");
}

TEST(MemIniFileTest, UnreadableFileRaisesAtCreation)
{
    // A mode of 0 does not stop root from reading, so the open could not fail under root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    test::TempDir dir;
    dir.Write("locked.ini", "[A]\nx=1\n");
    ::chmod(dir.File("locked.ini").c_str(), 0);
    EXPECT_THROW(TMemIniFile(dir.File("locked.ini")), EFOpenError);
}

TEST(IniFileTest, EveryReadAndWriteGoesStraightToTheFile)
{
    test::TempDir dir;
    std::string name = dir.File("krxd.ini");
    dir.Write("krxd.ini", "; settings\n[Default]\nParam=\"%s\"\nEdit=  /usr/bin/editor  \n\n[Other]\nx=1\n");
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString("default", "param", ""), "%s"); // one pair of quotes dropped
    EXPECT_EQ(ini.ReadString("Default", "Edit", ""), "/usr/bin/editor");

    // Edit is replaced in place, Mode is added at the end of Default before its blank line, and
    // New is appended as a last section; the leading comment survives.
    ini.WriteString("Default", "Edit", "gimp");
    ini.WriteString("Default", "Mode", "1");
    ini.WriteString("New", "Key", "v");
    EXPECT_EQ(dir.Read("krxd.ini"),
        "; settings\n[Default]\nParam=\"%s\"\nEdit=gimp\nMode=1\n\n[Other]\nx=1\n\n[New]\nKey=v\n");

    // Another writer changes the file; the next read sees it.
    dir.Write("krxd.ini", "[Default]\nEdit=other\n");
    // No copy is kept between calls, so this read sees the other writer's content.
    EXPECT_EQ(ini.ReadString("Default", "Edit", ""), "other");

    TIniFile missing(dir.File("none.ini"));
    EXPECT_EQ(missing.ReadString("Default", "Edit", "fallback"), "fallback");
    // A file in a folder that does not exist raises EFCreateError on the write.
    EXPECT_THROW(TIniFile(dir.File("no/folder.ini")).WriteString("A", "b", "c"), EFCreateError);
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

// Values that reading used to change, and ones that must stay as they are.
struct ValueCase {
    const char* Name;
    std::string Value;
};

// Outer blanks, quotes, backslashes, CR and LF inside a value, and the empty value. A value
// holding a line break followed by '[Hot1]' must not create or change a section.
const ValueCase RoundTripValues[] = {
    { "plain", "Blue" },
    { "outer blanks", " Blue " },
    { "padded hint", "  padded hint  " },
    { "tab at the end", "x\t" },
    { "enclosed in quotes", "\"quoted\"" },
    { "one quote", "\"" },
    { "inner quotes", "say \"hi\"" },
    { "backslashes", "C:\\new\\skin" },
    { "backslashes with blanks", " C:\\new " },
    { "line break injecting a section", "x\n[Hot1]\nHint=Injected" },
    { "carriage returns", "a\r\nb\rc" },
    { "escape lookalike with a break", "\\n\nreal" },
    { "only a line break", "\n" },
    { "empty", "" },
};

TEST(IniValueTest, EveryValueReadsBackAsWrittenAndLeavesTheOtherKeysAlone)
{
    test::TempDir dir;
    for (const ValueCase& c : RoundTripValues) {
        SCOPED_TRACE(c.Name);
        std::string memName = dir.File("mem.ini");
        {
            TMemIniFile ini(memName);
            ini.WriteString("Hot0", "Hint", c.Value);
            // Written after Hot0, so any text leaking out of Hot0's value would show as a changed
            // Hot1 Hint or a third section.
            ini.WriteString("Hot1", "Hint", "kept");
            ini.UpdateFile();
        }
        TMemIniFile mem(memName);
        EXPECT_EQ(mem.ReadString("Hot0", "Hint", "?"), c.Value);
        EXPECT_EQ(mem.ReadString("Hot1", "Hint", "?"), "kept");
        TStringList sections;
        mem.ReadSections(sections);
        EXPECT_EQ(sections.Count(), 2);

        // The profile file is reused across cases, so each case overwrites the Export key left by
        // the previous one.
        TIniFile profile(dir.File("profile.ini"));
        profile.WriteString("Default", "Export", c.Value);
        profile.WriteString("Hot1", "Hint", "kept");
        EXPECT_EQ(profile.ReadString("Default", "Export", "?"), c.Value);
        EXPECT_EQ(profile.ReadString("Hot1", "Hint", "?"), "kept");
    }
}

TEST(IniValueTest, FilesWrittenBeforeReadAsTheyDid)
{
    test::TempDir dir;
    // Quoted values, a lone opening quote and a literal backslash followed by n.
    dir.Write("old.ini", "[S]\nHint=\"quoted\"\nPath=\"C:\\dir\\x.bmp\"\nHalf=\"open\nRaw=a\\nb\n");
    TMemIniFile mem(dir.File("old.ini"));
    // The memory store keeps quotes and backslashes as written and does not turn backslash-n into
    // a line break.
    EXPECT_EQ(mem.ReadString("S", "Hint", ""), "\"quoted\"");
    EXPECT_EQ(mem.ReadString("S", "Path", ""), "\"C:\\dir\\x.bmp\"");
    EXPECT_EQ(mem.ReadString("S", "Half", ""), "\"open");
    EXPECT_EQ(mem.ReadString("S", "Raw", ""), "a\\nb");
    // The private-profile store always dropped one pair of quotes.
    TIniFile profile(dir.File("old.ini"));
    EXPECT_EQ(profile.ReadString("S", "Hint", ""), "quoted");
    EXPECT_EQ(profile.ReadString("S", "Path", ""), "C:\\dir\\x.bmp");
    EXPECT_EQ(profile.ReadString("S", "Raw", ""), "a\\nb");
}

} // namespace
} // namespace tarvo
