#include "controls/KrRegisterClasses.h"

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
}

} // namespace tarvo
