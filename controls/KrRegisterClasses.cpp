/*
 * Registers the toolkit's standard classes, then each library component class, so that form files
 * can name them by class.
 */
#include "controls/KrRegisterClasses.h"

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
#include "graphics/KrComposer.h"
#include "host/streaming/ClassRegistry.h"
#include "host/StandardClasses.h"
#include "skin/KrSkin.h"

namespace tarvo {

void RegisterKrClasses()
{
    RegisterStandardClasses();
    // Thirteen library classes follow, registered one type per call: the composer, the skin and
    // eleven controls.
    RegisterClass<TKrComposer>();
    RegisterClass<TKrSkin>();
    RegisterClass<TKrImageText>();
    RegisterClass<TKrLabel>();
    RegisterClass<TKrImageClip>();
    RegisterClass<TKrSlider>();
    RegisterClass<TKrProgressBar>();
    RegisterClass<TKrLed>();
    RegisterClass<TKrImage>();
    RegisterClass<TKrButton>();
    RegisterClass<TKrHotSpot>();
    RegisterClass<TKrCheckBox>();
    RegisterClass<TKrRadioButton>();
}

} // namespace tarvo
