/*
 * Tests writing a skin description file and reading it back. The fixture puts on the form a skin,
 * a Probe child with one key of its own, and an auto-saved panel. It also adds an auto-save entry
 * that names no control. Tests write in collection or single-files mode, change the state, read
 * the file again and compare. Probe counts only refreshes made outside an open update, so a read
 * that refreshes once shows Updates == 1. The failure cases expect the form to be shown again and
 * one refresh, whatever the read raised.
 */
#include "foundation/KrConst.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/graphics/Font.h"
#include "host/widgets/Panel.h"
#include "tests/support/SkinFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::SolidBitmap;

// A skinned control with one key of its own, counting the refreshes of
// the whole chain that reach it (not the look-ups the skin makes while an
// update is open).
class Probe : public TKrSkinGraphicControl {
public:
    using TKrSkinGraphicControl::TKrSkinGraphicControl;
    int Updates { 0 };
    std::string Value;
    void UpdateGraphic(bool) override
    {
        // UpdateCount is the skin's open-update depth, so look-ups made inside ReadSkin's bracket
        // are not counted; only the refresh after the bracket closes is.
        if (ParentSkin()->UpdateCount() == 0)
            ++Updates;
    }
    void WriteConfig(TKrIni& ini) override
    {
        // The base keys go first, which is why the expected file has Value after Rect in the
        // Probe1 section.
        TKrSkinGraphicControl::WriteConfig(ini);
        ini.WriteString(Name(), "Value", Value);
    }
    void ReadConfig(TKrIni& ini) override
    {
        // A missing key reads as an empty string, so a section without Value clears it.
        Value = ini.ReadString(Name(), "Value", "");
        TKrSkinGraphicControl::ReadConfig(ini);
    }
};

// Holds a graphic of the skin the way the skinned controls do.
class TKrImageProbe : public TKrSkinGraphicControl {
public:
    using TKrSkinGraphicControl::TKrSkinGraphicControl;
    void SetGraphicName(const std::string& name)
    {
        // The name must be stored before UpdateGraphic, which looks the graphic up by FName.
        FName = name;
        UpdateGraphic(true);
    }
    // The look-up runs again on every refresh, so the pointer follows a replaced graphic list;
    // with no parent skin it is nullptr.
    void UpdateGraphic(bool) override { FGraphic = ParentSkin() ? ParentSkin()->GetGraphic(FName) : nullptr; }
    TKrGraphic* Graphic() const { return FGraphic; }

private:
    std::string FName;
    // Points into the composer's graphic list and is replaced on each UpdateGraphic.
    TKrGraphic* FGraphic { nullptr };
};

class SkinFiles : public test::SkinFixture {
public:
    SkinFiles()
    {
        probe = new Probe(Form.get());
        // The name becomes the section that WriteConfig and ReadConfig use.
        probe->SetName("Probe1");
        probe->SetParent(Skin);
        probe->SetBounds(10, 20, 30, 40);
        probe->Value = "written";
        panel = new TPanel(Form.get());
        panel->SetName("Panel1");
        panel->SetParent(Skin);
        panel->SetBounds(100, 100, 50, 20);
        Skin->AutoSave()->Add("Panel1");
        // No section for this name appears in the expected file, so writing skips auto-save names
        // that match no control.
        Skin->AutoSave()->Add("NoSuchControl");
        // ReadSkin compares the file's Signature against this value.
        Skin->SetSignature("Demo");
        Skin->SetMaskColor(clFuchsia);
        Skin->SetHint("skin hint");
    }
    Probe* probe;
    TPanel* panel;
    test::TempDir dir;
};

TEST_F(SkinFiles, CollectionModeWritesTheSectionsInOrderAndACollectionFile)
{
    // Collection mode writes the graphics into a .krx beside the description file, with the same
    // base name.
    Skin->WriteSkin(dir.File("Blue.ini"), KrSkinModeCollection);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string> { "Blue.ini", "Blue.krx" }));
    std::string font = "Tahoma,8,,0,1";
    // The sections come in this order: Defaults, the skin's own section, its skinned children,
    // then the auto-saved controls; MaskColor clFuchsia is written as 255,0,255.
    EXPECT_EQ(dir.Read("Blue.ini"),
        "[Defaults]\nMode=1\nSignature=Demo\n\n"
        "[KrSkin1]\nHint=skin hint\nShowHint=0\nMaskColor=255,0,255\n\n"
        "[Probe1]\nRect=10,20,30,40\nValue=written\n\n"
        "[Panel1]\nRect=100,100,50,20\nColor=240,240,240\nFont="
            + font + "\nFontColor=0,0,0\n\n");
}

TEST_F(SkinFiles, WriteThenReadRestoresControlsAutoSavedControlsAndGraphics)
{
    panel->SetHint("panel hint");
    panel->SetShowHint(true);
    panel->Font()->SetStyle({ fsBold });
    panel->Font()->SetColor(clRed);
    for (int mode : { KrSkinModeCollection, KrSkinModeSingleFiles }) {
        SCOPED_TRACE(mode);
        Skin->WriteSkin(dir.File("skin.ini"), mode);
        probe->SetBounds(0, 0, 5, 5);
        probe->Value = "changed";
        panel->SetBounds(1, 1, 2, 2);
        panel->SetHint("");
        panel->Font()->SetStyle({});
        panel->Font()->SetColor(clBlack);
        Skin->SetMaskColor(clNone);
        Skin->SetHint("");
        // Replacing graphic 0 with red lets Shown(200,150) prove that the read also restored the
        // graphics.
        Composer->Graphics()->Graphic(0)->Bitmap()->Assign(SolidBitmap(400, 300, clRed).get());

        probe->Updates = 0;
        Skin->ReadSkin(dir.File("skin.ini"));
        EXPECT_EQ(probe->Updates, 1); // one refresh at the end
        EXPECT_EQ(probe->BoundsRect(), Bounds(10, 20, 30, 40));
        EXPECT_EQ(probe->Value, "written");
        EXPECT_EQ(panel->BoundsRect(), Bounds(100, 100, 50, 20));
        EXPECT_EQ(panel->Hint(), "panel hint");
        EXPECT_TRUE(panel->ShowHint());
        EXPECT_TRUE(panel->Font()->Style().Contains(fsBold));
        EXPECT_EQ(panel->Font()->Color(), clRed);
        EXPECT_EQ(Skin->MaskColor(), clFuchsia);
        EXPECT_EQ(Skin->Hint(), "skin hint");
        EXPECT_EQ(Shown(200, 150), SkinFixture::BackColour);
        EXPECT_TRUE(Form->Visible());
    }
    // Single-files mode leaves an image file named after the graphic "back" beside the description
    // file.
    EXPECT_TRUE(FileExists(dir.File("back")));
}

TEST_F(SkinFiles, FailuresShowTheFormAgainAndRefreshOnce)
{
    struct Case {
        const char* Name;
        std::string Ini;
        const char* Message; // nullptr: check the class only
    };
    const Case cases[] = {
        { "missing file", "", SNoSkinFile },
        { "signature", "[Defaults]\nSignature=Other\n", SInvalidSignature },
        { "no signature", "[Defaults]\nMode=1\n", SInvalidSignature },
        { "malformed rect", "[Defaults]\nSignature=Demo\n[Probe1]\nRect=\n", nullptr },
        { "not a collection", "[Defaults]\nSignature=Demo\nMode=1\n", SInvalidFileFormat },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir files;
        // An empty Ini writes no description file, which gives the missing-file case.
        if (*c.Ini.c_str())
            files.Write("skin.ini", c.Ini);
        // Only the "not a collection" case gets past the signature and so reaches this unreadable
        // .krx.
        files.Write("skin.krx", "not a graphic list");
        probe->Updates = 0;
        try {
            Skin->ReadSkin(files.File("skin.ini"));
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            if (c.Message)
                EXPECT_STREQ(e.what(), c.Message);
            else
                EXPECT_NE(dynamic_cast<const EConvertError*>(&e), nullptr) << e.what();
        }
        // Even a failed read refreshes the chain exactly once.
        EXPECT_EQ(probe->Updates, 1);
        EXPECT_TRUE(Form->Visible());
    }
}

// A handler of OnSkinRead may repaint controls after the composer's list
// was replaced; nothing may still point into the old list.
TEST_F(SkinFiles, PaintingInsideOnSkinReadFindsTheNewGraphics)
{
    auto* shaped = new TKrImageProbe(Form.get());
    shaped->SetParent(Skin);
    shaped->SetGraphicName("back");
    Skin->WriteSkin(dir.File("skin.ini"), KrSkinModeCollection);
    // The handler runs after the composer's list was replaced; each pointer must equal a fresh
    // look-up in the new list.
    Skin->OnSkinRead = [&](TObject*, TKrIni&) {
        EXPECT_NE(shaped->Graphic(), nullptr);
        EXPECT_EQ(shaped->Graphic(), Composer->GetGraphic("back"));
        EXPECT_EQ(Skin->CurrentGraphic(), Composer->GetGraphic("back"));
    };
    Skin->ReadSkin(dir.File("skin.ini"));
}

TEST_F(SkinFiles, SingleFilesModeNamesAMissingImage)
{
    Skin->WriteSkin(dir.File("skin.ini"), KrSkinModeSingleFiles);
    // Removes the image file that single-files mode wrote, so the read cannot open it.
    DeleteFile(dir.File("back"));
    try {
        Skin->ReadSkin(dir.File("skin.ini"));
        FAIL();
    } catch (const EFOpenError& e) {
        // The error message has to contain the full path of the missing image.
        EXPECT_NE(std::string(e.what()).find(dir.File("back")), std::string::npos);
    }
    EXPECT_TRUE(Form->Visible());
}

TEST_F(SkinFiles, UnsafeGraphicNamesAreRefusedBeforeAnyFileIsWritten)
{
    // A name with a parent-folder part would write outside the skin's folder.
    AddGraphic("../escape.bmp", *SolidBitmap(2, 2, clRed));
    EXPECT_THROW(Skin->WriteSkin(dir.File("skin.ini"), KrSkinModeSingleFiles), Exception);
    // The folder stays empty, so the name is refused before the first file is written.
    EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(SkinFiles, MissingAutoSaveKeysKeepTheControlAndResolveSystemColours)
{
    // clBtnFace is a system colour; the read gives it as RGB(240,240,240).
    panel->SetColor(clBtnFace);
    // Panel1 has neither Rect nor Color keys here, so its bounds stay as they were and only Hint
    // changes.
    dir.Write("skin.ini", "[Defaults]\nSignature=Demo\nMode=1\n[Panel1]\nHint=x\n");
    // Mode=1 needs a .krx, so the current list is saved as one.
    Composer->Graphics()->SaveToFile(dir.File("skin.krx"));
    Skin->ReadSkin(dir.File("skin.ini"));
    EXPECT_EQ(panel->BoundsRect(), Bounds(100, 100, 50, 20));
    EXPECT_EQ(panel->Color(), RGB(240, 240, 240));
    EXPECT_EQ(panel->Hint(), "x");
}

TEST_F(SkinFiles, ASkinWithoutComposerOrSignatureWritesOnlyTheMode)
{
    Skin->SetComposer(nullptr);
    Skin->SetSignature("");
    Skin->WriteSkin(dir.File("plain.ini"), KrSkinModeCollection);
    EXPECT_EQ(dir.Entries(), std::vector<std::string> { "plain.ini" });
    // Without a composer no .krx is written, and without a signature the Defaults section holds
    // Mode only.
    EXPECT_EQ(dir.Read("plain.ini").rfind("[Defaults]\nMode=1\n\n", 0), 0u);
}

TEST_F(SkinFiles, ReadingAtDesignTimeLeavesTheFormShown)
{
    Skin->WriteSkin(dir.File("skin.ini"), KrSkinModeCollection);
    int hides = 0;
    Form->OnHide = [&](TObject*) { ++hides; };
    // At design time ReadSkin does not hide the form, so OnHide never fires; at run time it fires
    // once per read.
    Form->SetDesigning(true);
    Skin->ReadSkin(dir.File("skin.ini"));
    EXPECT_EQ(hides, 0);
    Form->SetDesigning(false);
    Skin->ReadSkin(dir.File("skin.ini"));
    EXPECT_EQ(hides, 1);
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

// Text that reading would change (outer blanks) or that would add keys of
// its own (line breaks) comes back from a skin file as it was.
TEST_F(SkinFiles, SignaturesAndHintsComeBackAsTheyWereWritten)
{
    auto* other = new TPanel(Form.get());
    other->SetName("Hot1");
    other->SetParent(Skin);
    other->SetHint("its own hint");
    // Hot1 keeps its own hint, so an injected "[Hot1]" header in Panel1's hint must not reach it.
    Skin->AutoSave()->Add("Hot1");
    // The outer blanks have to survive the round trip for the read's signature check to pass.
    Skin->SetSignature(" Blue ");
    const std::string hints[] = { "  padded hint  ", "x\n[Hot1]\nHint=Injected", "two\r\nlines\n" };
    for (const std::string& hint : hints) {
        SCOPED_TRACE(hint);
        panel->SetHint(hint);
        Skin->WriteSkin(dir.File("skin.ini"), KrSkinModeCollection);
        panel->SetHint("");
        other->SetHint("");
        Skin->ReadSkin(dir.File("skin.ini")); // the signature is accepted
        EXPECT_EQ(panel->Hint(), hint);
        EXPECT_EQ(other->Hint(), "its own hint");
    }
}

} // namespace
} // namespace tarvo
