// Reads arbitrary bytes as a skin description file into a fixed headless
// form: a composer with a few small graphics, a skin, one of every skinned
// control and an auto-saved panel. The collection file beside it is a valid
// small one (or, in runs that ask for it, absent), and the images of folder
// mode are there too.
//
// ReadSkin may succeed or fail with a conversion or range error, the two
// fixed skin-file messages, a file error or an invalid-graphic error. Any
// other outcome is a finding. Whatever the input did, the form is shown
// again afterwards, and reading the form's own skin file restores it.
//
// With TARVO_SKIN_SEEDS=<folder> in the environment, the program also writes
// the form's own skin files (both modes) there as seeds and exits.

#include "controls/KrButtons.h"
#include "controls/KrCheckBox.h"
#include "controls/KrHotSpot.h"
#include "controls/KrImage.h"
#include "controls/KrImageClip.h"
#include "controls/KrImageText.h"
#include "controls/KrLabel.h"
#include "controls/KrLed.h"
#include "controls/KrProgressBar.h"
#include "controls/KrRadioButton.h"
#include "controls/KrRegisterClasses.h"
#include "controls/KrSlider.h"
#include "foundation/KrConst.h"
#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/widgets/Panel.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

using namespace tarvo;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void AddGraphic(TKrComposer& composer, const std::string& name, int width, int height, TColor colour)
{
    TKrGraphic graphic;
    graphic.SetName(name);
    graphic.Bitmap()->SetSize(width, height);
    TCanvas* canvas = graphic.Bitmap()->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(colour);
    canvas->FillRect(Rect(0, 0, width, height));
    // A corner in the mask colour, so the mask has more than one rectangle.
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(Rect(0, 0, 2, 2));
    composer.Graphics()->Add(&graphic);
}

template<class T>
T* Place(TForm& form, TKrSkin& skin, const char* name, int left, int top)
{
    auto* control = new T(&form);
    control->SetName(name);
    control->SetParent(&skin);
    control->SetBounds(left, top, 16, 12);
    return control;
}

struct TFuzzForm {
    std::unique_ptr<TForm> Form;
    TKrSkin* Skin { nullptr };
    std::string Folder;
    std::string SkinFile;
    std::string OwnSkin;
};

TFuzzForm* Fixture = nullptr;

std::string ReadAll(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& fileName, const uint8_t* data, size_t size)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Build(TFuzzForm& f)
{
    RegisterKrClasses();
    f.Form = std::make_unique<TForm>(nullptr);
    TForm& form = *f.Form;
    form.SetName("FuzzForm");
    auto* composer = new TKrComposer(&form);
    composer->SetName("KrComposer1");
    AddGraphic(*composer, "back", 64, 48, 0x404040);
    AddGraphic(*composer, "strip", 32, 8, 0x00C000);
    AddGraphic(*composer, "glyph", 8, 8, 0xC00000);
    f.Skin = new TKrSkin(&form);
    TKrSkin& skin = *f.Skin;
    skin.SetName("KrSkin1");
    skin.SetParent(&form);
    skin.SetComposer(composer);
    skin.SetGraphicName("back");
    skin.SetMaskColor(clFuchsia);

    Place<TKrButton>(form, skin, "KrButton1", 2, 2)->SetGraphicName("strip");
    Place<TKrCheckBox>(form, skin, "KrCheckBox1", 20, 2)->SetGraphicName("glyph");
    Place<TKrRadioButton>(form, skin, "KrRadioButton1", 40, 2)->SetGraphicName("glyph");
    Place<TKrSlider>(form, skin, "KrSlider1", 2, 16)->SetGraphicName("strip");
    Place<TKrProgressBar>(form, skin, "KrProgressBar1", 20, 16)->SetGraphicName("strip");
    Place<TKrLed>(form, skin, "KrLed1", 40, 16)->SetGraphicName("glyph");
    Place<TKrImage>(form, skin, "KrImage1", 2, 30)->SetGraphicName("glyph");
    Place<TKrImageText>(form, skin, "KrImageText1", 20, 30)->SetGraphicName("strip");
    Place<TKrLabel>(form, skin, "KrLabel1", 40, 30)->SetCaption("Label");
    Place<TKrHotSpot>(form, skin, "KrHotSpot1", 2, 44);
    Place<TKrImageClip>(form, skin, "KrImageClip1", 20, 44);
    auto* panel = new TPanel(&form);
    panel->SetName("Panel1");
    panel->SetParent(&skin);
    panel->SetBounds(40, 44, 20, 4);
    skin.AutoSave()->Add("Panel1");
    form.Show();
    Application().ProcessMessages();
}

std::string MakeTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvo-fuzz-skin-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr);
    return pattern + "/";
}

// Writes the form's skin in both modes into folder: name.ini (collection
// mode, with name.krx) and name-files.ini (single files).
void WriteSeeds(TFuzzForm& f, const std::string& folder)
{
    ForceDirectories(folder);
    std::string dir = IncludeTrailingPathDelimiter(folder);
    std::string scratch = MakeTempFolder();
    f.Skin->WriteSkin(scratch + "skin.ini", KrSkinModeCollection);
    std::string collection = ReadAll(scratch + "skin.ini");
    f.Skin->WriteSkin(scratch + "skin.ini", KrSkinModeSingleFiles);
    std::string files = ReadAll(scratch + "skin.ini");
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    WriteAll(dir + "collection.ini", reinterpret_cast<const uint8_t*>(collection.data()), collection.size());
    WriteAll(dir + "single_files.ini", reinterpret_cast<const uint8_t*>(files.data()), files.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fixture = new TFuzzForm;
    Build(*Fixture);
    if (const char* seeds = std::getenv("TARVO_SKIN_SEEDS")) {
        WriteSeeds(*Fixture, seeds);
        std::exit(0);
    }
    Fixture->Folder = MakeTempFolder();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Fixture->Folder, ignored);
    });
    Fixture->SkinFile = Fixture->Folder + "skin.ini";
    // Folder mode's images, then the collection file and the skin file
    // itself; the skin file is what every input replaces.
    Fixture->Skin->WriteSkin(Fixture->SkinFile, KrSkinModeSingleFiles);
    Fixture->Skin->WriteSkin(Fixture->SkinFile, KrSkinModeCollection);
    Fixture->OwnSkin = ReadAll(Fixture->SkinFile);
    if (std::getenv("TARVO_SKIN_NO_COLLECTION"))
        DeleteFile(ChangeFileExt(Fixture->SkinFile, KrCollectionExt));
    return 0;
}

namespace {

bool Allowed(const Exception& e)
{
    if (dynamic_cast<const EConvertError*>(&e) || dynamic_cast<const ERangeError*>(&e)
        || dynamic_cast<const EStreamError*>(&e) || dynamic_cast<const EInvalidGraphic*>(&e)
        || dynamic_cast<const EInOutError*>(&e))
        return true;
    return e.Message() == SNoSkinFile || e.Message() == SInvalidSignature;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzForm& f = *Fixture;
    WriteAll(f.SkinFile, data, size);
    try {
        f.Skin->ReadSkin(f.SkinFile);
    } catch (const Exception& e) {
        if (!Allowed(e)) {
            std::fprintf(stderr, "unexpected %s: %s\n", typeid(e).name(), e.what());
            __builtin_trap();
        }
    }
    Check(f.Form->Visible());
    Application().ProcessMessages();

    // The form's own skin file must read into whatever state the input left.
    WriteAll(f.SkinFile, reinterpret_cast<const uint8_t*>(f.OwnSkin.data()), f.OwnSkin.size());
    bool collection = FileExists(ChangeFileExt(f.SkinFile, KrCollectionExt));
    try {
        f.Skin->ReadSkin(f.SkinFile);
    } catch (const EFOpenError&) {
        Check(!collection);
    }
    Check(f.Form->Visible());
    return 0;
}
