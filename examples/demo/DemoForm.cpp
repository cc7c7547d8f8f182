/*
 * Builds the stopwatch demo form in code from a skin design table and writes the demo's files.
 * BuildDemoForm loads every graphic of the chosen design into a composer, sets up a skin surface
 * that uses that composer and the background graphic, and then adds one control per placement
 * through AddControl. Every control is owned by the form and parented to the skin. WriteDemoFiles
 * builds a form for each design, writes the form file only from the aurora design, and writes
 * every design's skin file.
 */
#include "examples/demo/DemoForm.h"

#include "controls/KrButtons.h"
#include "controls/KrCheckBox.h"
#include "controls/KrHotSpot.h"
#include "controls/KrImage.h"
#include "controls/KrImageText.h"
#include "controls/KrLabel.h"
#include "controls/KrLed.h"
#include "controls/KrProgressBar.h"
#include "controls/KrRadioButton.h"
#include "controls/KrRegisterClasses.h"
#include "controls/KrSlider.h"
#include "examples/skingen/Layout.h"
#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Font.h"
#include "host/streaming/FormWriter.h"
#include "skin/KrSkin.h"

namespace tarvo::demo {

namespace {

using namespace skingen;

const TSkinDesign& DesignOf(const std::string& skin)
{
    for (const TSkinDesign& design : SkinDesigns())
        if (skin == design.Folder)
            return design;
    // The match against Folder is exact and case-sensitive; an unknown name fails before any form
    // is built.
    throw Exception("There is no sample skin named \"" + skin + "\"");
}

// Graphic names are the image files' names.
std::string GraphicFile(TGraphicId id) { return std::string(GraphicInfo(id).Name) + ".bmp"; }

void SetCaptionFont(TFont& font, const TSkinDesign& design)
{
    font.SetName(CaptionFace);
    font.SetSize(CaptionSize);
    font.SetColor(design.Theme.TextColor);
}

// A new control of class T on the skin, named as the placement says.
template<typename T>
T* Place(TForm& form, TKrSkin& skin, const TPlacement& p)
{
    // The form as owner frees the control with itself; the skin as parent is the surface it shows
    // on.
    auto* control = new T(&form);
    control->SetName(p.Name);
    control->SetParent(&skin);
    return control;
}

// Cuts the mask colour out of the control's images and shows the graphic.
template<typename T>
void ShowGraphic(T& control, const std::string& graphic)
{
    control.SetMaskColor(MaskColor);
    control.SetGraphicName(graphic);
}

template<typename T>
void SetCaption(T& control, const TSkinDesign& design, const TPlacement& p)
{
    control.SetCaption(p.Caption);
    SetCaptionFont(*control.Font(), design);
}

// A check box or radio button: image, caption and checked state.
template<typename T>
T* PlaceBox(TForm& form, TKrSkin& skin, const TSkinDesign& design, const TPlacement& p, const std::string& graphic)
{
    auto* box = Place<T>(form, skin, p);
    SetCaption(*box, design, p);
    box->SetSpacing(CaptionSpacing);
    ShowGraphic(*box, graphic);
    // Any non-zero Value means checked.
    box->SetChecked(p.Value != 0);
    return box;
}

void AddControl(TForm& form, TKrSkin& skin, const TSkinDesign& design, const TPlacement& p)
{
    // giNone gives an empty graphic name, so that control shows no graphic; every other id uses
    // its image file name plus .bmp.
    std::string graphic = p.Graphic == giNone ? std::string() : GraphicFile(p.Graphic);
    TKrSkinGraphicControl* control = nullptr;
    switch (p.Kind) {
    case ckButton: {
        auto* c = Place<TKrButton>(form, skin, p);
        // The play button stays down while the stopwatch runs.
        if (p.Graphic == giRoundButton)
            c->SetStyle(bsSwitch);
        ShowGraphic(*c, graphic);
        control = c;
        break;
    }
    case ckCheckBox:
        control = PlaceBox<TKrCheckBox>(form, skin, design, p, graphic);
        break;
    case ckRadioButton:
        control = PlaceBox<TKrRadioButton>(form, skin, design, p, graphic);
        break;
    case ckSlider: {
        auto* c = Place<TKrSlider>(form, skin, p);
        // The direction follows the placement's shape: width 20 and height 100 gives sdVert, while
        // equal sides give sdHorz.
        c->SetDirection(p.Height > p.Width ? sdVert : sdHorz);
        ShowGraphic(*c, graphic);
        c->SetPosition(p.Value);
        control = c;
        break;
    }
    case ckProgressBar: {
        auto* c = Place<TKrProgressBar>(form, skin, p);
        // Unlike the controls that go through ShowGraphic, the progress bar gets no mask colour.
        c->SetGraphicName(graphic);
        c->SetPosition(p.Value);
        control = c;
        break;
    }
    case ckLed: {
        auto* c = Place<TKrLed>(form, skin, p);
        ShowGraphic(*c, graphic);
        c->SetActive(p.Value != 0);
        control = c;
        break;
    }
    case ckImage: {
        auto* c = Place<TKrImage>(form, skin, p);
        c->SetCenter(true);
        ShowGraphic(*c, graphic);
        control = c;
        break;
    }
    case ckImageText: {
        auto* c = Place<TKrImageText>(form, skin, p);
        c->SetLayout(DigitsLayout);
        c->SetSpacing(DigitsSpacing);
        ShowGraphic(*c, graphic);
        // The digits display shows the placement's caption as its text.
        c->SetText(p.Caption);
        control = c;
        break;
    }
    case ckLabel: {
        auto* c = Place<TKrLabel>(form, skin, p);
        // With AutoSize off, the label keeps the bounds given at the end instead of fitting its
        // caption.
        c->SetAutoSize(false);
        SetCaption(*c, design, p);
        control = c;
        break;
    }
    case ckHotSpot: {
        auto* c = Place<TKrHotSpot>(form, skin, p);
        ShowGraphic(*c, graphic);
        control = c;
        break;
    }
    }
    // Each case above sets control; the bounds, from the design and the placement together, are
    // set last, after graphic and caption.
    control->SetBoundsRect(ControlBounds(design, p));
}

} // namespace

std::unique_ptr<TForm> BuildDemoForm(const std::string& skinName, const std::string& skinsDir)
{
    RegisterKrClasses();
    const TSkinDesign& design = DesignOf(skinName);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("StopwatchForm");
    form->SetCaption("Tarvo Stopwatch");
    auto* composer = new TKrComposer(form.get());
    composer->SetName("Composer");
    // One composer graphic per id from 0 to GraphicCount-1, each named by its file name and loaded
    // from skinsDir/<design folder>/<name>.bmp.
    for (int id = 0; id < GraphicCount; ++id) {
        TKrGraphic graphic;
        graphic.SetName(GraphicFile(static_cast<TGraphicId>(id)));
        graphic.Bitmap()->LoadFromFile(IncludeTrailingPathDelimiter(skinsDir) + design.Folder + PathDelim
            + GraphicInfo(static_cast<TGraphicId>(id)).Name + ".bmp");
        composer->Graphics()->Add(&graphic);
    }
    auto* skin = new TKrSkin(form.get());
    skin->SetName("Skin");
    skin->SetParent(form.get());
    skin->SetSignature(DemoSignature);
    // BeginUpdate and EndUpdate group the composer, background and mask settings into one update
    // of the skin.
    skin->BeginUpdate();
    skin->SetComposer(composer);
    skin->SetGraphicName(GraphicFile(giBackground));
    skin->SetMaskColor(MaskColor);
    skin->EndUpdate();
    // Controls are added only after the skin is set up, in the order of design.Controls.
    for (const TPlacement& placement : design.Controls)
        AddControl(*form, *skin, design, placement);
    return form;
}

void WriteDemoFiles(const std::string& skinsDir, const std::string& outDir)
{
    ForceDirectories(outDir);
    std::string folder = IncludeTrailingPathDelimiter(outDir);
    for (const TSkinDesign& design : SkinDesigns()) {
        std::unique_ptr<TForm> form = BuildDemoForm(design.Folder, skinsDir);
        // The lookup relies on the name "Skin" given in BuildDemoForm; the two must stay the same.
        auto* skin = dynamic_cast<TKrSkin*>(form->FindComponent("Skin"));
        // Only the aurora design writes the form file, so stopwatch.form always holds the Aurora
        // look; the other designs add only their skin files.
        if (design.Folder == std::string("aurora"))
            WriteComponentToFile(folder + "stopwatch.form", form.get());
        skin->WriteSkin(folder + design.Folder + ".ini", KrSkinModeCollection);
    }
}

} // namespace tarvo::demo
