#include "host/widgets/StandardClasses.h"

#include "host/controls/Form.h"
#include "host/streaming/ClassRegistry.h"
#include "host/widgets/Panel.h"

namespace tarvo {

void RegisterStandardClasses() { RegisterClasses<TForm, TPanel>(); }

} // namespace tarvo
