#include "controls/KrRegisterClasses.h"

#include "controls/KrImage.h"
#include "controls/KrImageClip.h"
#include "controls/KrImageText.h"
#include "controls/KrLabel.h"
#include "controls/KrLed.h"
#include "controls/KrProgressBar.h"
#include "controls/KrSlider.h"
#include "graphics/KrComposer.h"
#include "host/streaming/ClassRegistry.h"
#include "host/widgets/StandardClasses.h"
#include "skin/KrSkin.h"

namespace tarvo {

void RegisterKrClasses()
{
    RegisterStandardClasses();
    RegisterClass<TKrComposer>();
    RegisterClass<TKrSkin>();
    RegisterClass<TKrImageText>();
    RegisterClass<TKrLabel>();
    RegisterClass<TKrImageClip>();
    RegisterClass<TKrSlider>();
    RegisterClass<TKrProgressBar>();
    RegisterClass<TKrLed>();
    RegisterClass<TKrImage>();
}

} // namespace tarvo
