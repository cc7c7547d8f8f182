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

void AddControl(TForm& form, TKrSkin& skin, const TSkinDesign& design, const TPlacement& p)
{
    std::string graphic = p.Graphic == giNone ? std::string() : GraphicFile(p.Graphic);
    TRect bounds = ControlBounds(design, p);
    TKrSkinGraphicControl* control = nullptr;
    switch (p.Kind) {
    case ckButton: {
        auto* c = new TKrButton(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        // The play button stays down while the stopwatch runs.
        if (p.Graphic == giRoundButton)
            c->SetStyle(bsSwitch);
        control = c;
        break;
    }
    case ckCheckBox: {
        auto* c = new TKrCheckBox(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetCaption(p.Caption);
        SetCaptionFont(*c->Font(), design);
        c->SetSpacing(CaptionSpacing);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        c->SetChecked(p.Value != 0);
        control = c;
        break;
    }
    case ckRadioButton: {
        auto* c = new TKrRadioButton(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetCaption(p.Caption);
        SetCaptionFont(*c->Font(), design);
        c->SetSpacing(CaptionSpacing);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        c->SetChecked(p.Value != 0);
        control = c;
        break;
    }
    case ckSlider: {
        auto* c = new TKrSlider(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetDirection(p.Height > p.Width ? sdVert : sdHorz);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        c->SetPosition(p.Value);
        control = c;
        break;
    }
    case ckProgressBar: {
        auto* c = new TKrProgressBar(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetGraphicName(graphic);
        c->SetPosition(p.Value);
        control = c;
        break;
    }
    case ckLed: {
        auto* c = new TKrLed(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        c->SetActive(p.Value != 0);
        control = c;
        break;
    }
    case ckImage: {
        auto* c = new TKrImage(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetCenter(true);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        control = c;
        break;
    }
    case ckImageText: {
        auto* c = new TKrImageText(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetLayout(DigitsLayout);
        c->SetSpacing(DigitsSpacing);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        c->SetText(p.Caption);
        control = c;
        break;
    }
    case ckLabel: {
        auto* c = new TKrLabel(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetAutoSize(false);
        SetCaptionFont(*c->Font(), design);
        c->SetCaption(p.Caption);
        control = c;
        break;
    }
    case ckHotSpot: {
        auto* c = new TKrHotSpot(&form);
        c->SetName(p.Name);
        c->SetParent(&skin);
        c->SetMaskColor(MaskColor);
        c->SetGraphicName(graphic);
        control = c;
        break;
    }
    }
    control->SetBoundsRect(bounds);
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
    skin->BeginUpdate();
    skin->SetComposer(composer);
    skin->SetGraphicName(GraphicFile(giBackground));
    skin->SetMaskColor(MaskColor);
    skin->EndUpdate();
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
        auto* skin = dynamic_cast<TKrSkin*>(form->FindComponent("Skin"));
        if (design.Folder == std::string("aurora"))
            WriteComponentToFile(folder + "stopwatch.form", form.get());
        skin->WriteSkin(folder + design.Folder + ".ini", KrSkinModeCollection);
    }
}

} // namespace tarvo::demo
