#include "foundation/KrConst.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"
#include "host/widgets/Panel.h"
#include "tests/support/SkinFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace tarvo {
namespace {

using test::SolidBitmap;

// Switches the write fault off however the test ends.
struct TWriteFault {
    TWriteFault(int64_t budget, int error) { SetFileWriteFault(budget, error); }
    ~TWriteFault() { SetFileWriteFault(-1, 0); }
};

using TFolderContents = std::map<std::string, std::string>;

TFolderContents Contents(const test::TempDir& dir)
{
    TFolderContents contents;
    for (const std::string& name : dir.Entries())
        contents[name] = DirectoryExists(dir.File(name)) ? "<folder>" : dir.Read(name);
    return contents;
}

// Writes that fail part-way, and folders where files should be: whatever
// fails, every file of the folder holds either its complete old or its
// complete new bytes, no temporary file stays behind, and the error names a
// file of the skin.
class SkinFaults : public test::SkinFixture {
public:
    SkinFaults()
    {
        AddGraphic("knob", *SolidBitmap(20, 10, clRed));
        auto* panel = new TPanel(Form.get());
        panel->SetName("Panel1");
        panel->SetParent(Skin);
        panel->SetBounds(10, 10, 50, 20);
        Skin->AutoSave()->Add("Panel1");
        Skin->SetSignature("Faults");
    }

    // The files a write of the skin in mode makes, once from the current
    // state ("old") and once after a change ("new").
    void WriteOldAndNew(int mode, TFolderContents& oldFiles, TFolderContents& newFiles)
    {
        test::TempDir scratch;
        Skin->WriteSkin(scratch.File("skin.ini"), mode);
        oldFiles = Contents(scratch);
        Skin->SetMaskColor(clFuchsia);
        Composer->Graphics()->Graphic(1)->Bitmap()->Assign(SolidBitmap(30, 10, clBlue).get());
        Skin->WriteSkin(scratch.File("skin.ini"), mode);
        newFiles = Contents(scratch);
    }
};

TEST_F(SkinFaults, ADiskFullAtAnyByteLeavesEachFileOldOrNewAndNamesIt)
{
    for (int mode : { KrSkinModeCollection, KrSkinModeSingleFiles }) {
        SCOPED_TRACE(mode);
        Skin->SetMaskColor(clNone);
        Composer->Graphics()->Graphic(1)->Bitmap()->Assign(SolidBitmap(20, 10, clRed).get());
        TFolderContents oldFiles, newFiles;
        WriteOldAndNew(mode, oldFiles, newFiles);
        int64_t total = 0;
        for (const auto& [name, bytes] : newFiles)
            total += static_cast<int64_t>(bytes.size());
        ASSERT_EQ(oldFiles.size(), newFiles.size());

        // The first bytes and the last ones (the end of the skin file, which
        // is written last) one by one, a sample in between.
        std::vector<int64_t> budgets;
        auto step = [](int64_t b) -> int64_t { return b < 24 ? 1 : (b < 4000 ? 331 : 16411); };
        for (int64_t b = 0; b < total; b += step(b))
            budgets.push_back(b);
        for (int64_t b = std::max<int64_t>(0, total - 24); b < total; ++b)
            budgets.push_back(b);
        for (int64_t budget : budgets) {
            SCOPED_TRACE(budget);
            test::TempDir dir;
            for (const auto& [name, bytes] : oldFiles)
                dir.Write(name, bytes);
            try {
                TWriteFault fault(budget, ENOSPC);
                Skin->WriteSkin(dir.File("skin.ini"), mode);
                ADD_FAILURE() << "the write succeeded";
            } catch (const EWriteError& e) {
                std::string message = e.what();
                EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
                bool namesAFile = false;
                for (const auto& entry : oldFiles)
                    namesAFile = namesAFile || message.find("\"" + dir.File(entry.first) + "\"") != std::string::npos;
                EXPECT_TRUE(namesAFile) << message;
            }
            TFolderContents after = Contents(dir);
            ASSERT_EQ(after.size(), oldFiles.size()) << "a temporary file stayed behind";
            for (const auto& [name, bytes] : after) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(bytes == oldFiles[name] || bytes == newFiles[name]);
            }
            // The skin file goes last, so it is still the old one.
            EXPECT_EQ(after["skin.ini"], oldFiles["skin.ini"]);
        }
    }
}

TEST_F(SkinFaults, AFolderInPlaceOfAFileIsNamedAndTheOtherFilesKept)
{
    struct Case {
        const char* Name;
        int Mode;
        const char* Folder; // the file that is a folder
    };
    const Case cases[] = {
        { "collection file", KrSkinModeCollection, "skin.krx" },
        { "skin file", KrSkinModeCollection, "skin.ini" },
        { "image file", KrSkinModeSingleFiles, "knob" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        Skin->WriteSkin(dir.File("skin.ini"), c.Mode);
        std::filesystem::remove(dir.File(c.Folder));
        std::filesystem::create_directory(dir.File(c.Folder));
        TFolderContents before = Contents(dir);
        try {
            Skin->WriteSkin(dir.File("skin.ini"), c.Mode);
            ADD_FAILURE() << "the write succeeded";
        } catch (const EStreamError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.File(c.Folder)), std::string::npos) << e.what();
        }
        EXPECT_EQ(Contents(dir), before);
        EXPECT_TRUE(DirectoryExists(dir.File(c.Folder)));
    }
}

TEST(FileStreamFaults, AFullDeviceFailsTheWriteWithTheSystemsReasonAndTheFileName)
{
    // /dev/full refuses every write with ENOSPC, as a full disk does.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TFileStream stream("/dev/full", fmOpenWrite);
    try {
        stream.WriteBuffer("x", 1);
        FAIL() << "the write succeeded";
    } catch (const EWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
    }
}

TEST_F(SkinFaults, ATruncatedCollectionFailsTheReadAndTheFormIsShownAndRefreshed)
{
    test::TempDir dir;
    Skin->WriteSkin(dir.File("skin.ini"), KrSkinModeCollection);
    std::string collection = dir.Read("skin.krx");
    for (size_t length : { size_t { 3 }, size_t { 8 }, size_t { 20 }, collection.size() / 2, collection.size() - 1 }) {
        SCOPED_TRACE(length);
        dir.Write("skin.krx", collection.substr(0, length));
        try {
            Skin->ReadSkin(dir.File("skin.ini"));
            ADD_FAILURE() << "the read succeeded";
        } catch (const EReadError& e) {
            // A short magic is not a collection at all; past it, the message
            // names the file.
            if (length >= 4) {
                EXPECT_NE(std::string(e.what()).find(dir.File("skin.krx")), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(Form->Visible());
        // The refresh found the skin's image again in whatever the list now
        // holds, and the window shows it or the plain background.
        EXPECT_EQ(Skin->CurrentGraphic(), Skin->GetGraphic("back"));
        TColor shown = Shown(200, 150);
        EXPECT_TRUE(Skin->CurrentGraphic() ? shown == BackColour : true);
    }
    dir.Write("skin.krx", collection);
    Skin->ReadSkin(dir.File("skin.ini"));
    EXPECT_EQ(Shown(200, 150), BackColour);
}

} // namespace
} // namespace tarvo
