// The library's design-time package: a designer that loads it registers
// the library's components, with their editors, on the palette. The
// editors themselves live in the design layer of the designer program.

#include "design/KrRegister.h"
#include "host/designer/Package.h"

TARVO_PACKAGE(tarvo::Register)
