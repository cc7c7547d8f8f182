/*
 * Puts the thirteen component classes on one palette page, then ties each editor from KrPropEdit
 * to the class or property it serves.
 */
#include "design/KrRegister.h"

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
#include "controls/KrSlider.h"
#include "design/KrPropEdit.h"
#include "foundation/KrClasses.h"
#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/designer/DesignRegistry.h"
#include "skin/KrSkin.h"

#include <string>

namespace tarvo {

void Register()
{
    RegisterComponents<TKrComposer, TKrSkin, TKrImageClip, TKrButton, TKrLabel, TKrCheckBox, TKrRadioButton, TKrSlider,
        TKrImage, TKrProgressBar, TKrLed, TKrImageText, TKrHotSpot>("Tarvo Surfaces");
    RegisterComponentEditor<TKrSkin, TKrSkinEditor>();
    RegisterComponentEditor<TKrComposer, TKrComposerEditor>();
    RegisterComponentEditor<TKrImageClip, TKrImageClipEditor>();
    // The Graphics and AutoSave editors are bound to one class and property name; the other two
    // are registered with a null class and an empty name, so they apply by type alone.
    RegisterPropertyEditor(TPropertyType::Of<TKrGraphics>(), &ClassInfo<TKrComposer>(), "Graphics",
        PropertyEditorClass<TKrGraphicsProperty>());
    // With no class or name given, every std::string property gets the graphic name list from
    // TKrFileNameProperty.
    RegisterPropertyEditor(TPropertyType::Of<std::string>(), nullptr, {}, PropertyEditorClass<TKrFileNameProperty>());
    RegisterPropertyEditor(TPropertyType::Of<TKrClipRect>(), nullptr, {}, PropertyEditorClass<TKrClipRectProperty>());
    RegisterPropertyEditor(TPropertyType::Of<TStrings>(), &ClassInfo<TKrSkin>(), "AutoSave",
        PropertyEditorClass<TKrAutoSaveProperty>());
}

} // namespace tarvo
