// Packages whose registration goes wrong in ways that would take a designer
// down with it: one writes through a null pointer (FAULT_CRASH), one never
// returns (FAULT_HANG).

#include "host/designer/Package.h"

#include <unistd.h>

namespace tarvo {

// The null write is meant: a sanitizer's check must not turn it into a
// report before it reaches the processor.
__attribute__((no_sanitize("undefined"))) void RegisterFaulty()
{
#if defined(FAULT_CRASH)
    volatile int* nowhere = nullptr;
    *nowhere = 1;
#elif defined(FAULT_HANG)
    for (;;)
        pause();
#endif
}

} // namespace tarvo

TARVO_PACKAGE(tarvo::RegisterFaulty)
