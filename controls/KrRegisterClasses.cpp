#include "controls/KrRegisterClasses.h"

#include "controls/KrButtons.h"
#include "controls/KrCheckBox.h"
#include "controls/KrHotSpot.h"
#include "controls/KrRadioButton.h"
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
    RegisterClass<TKrButton>();
    RegisterClass<TKrHotSpot>();
    RegisterClass<TKrCheckBox>();
    RegisterClass<TKrRadioButton>();
}

} // namespace tarvo
