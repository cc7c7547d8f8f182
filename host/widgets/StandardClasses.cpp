#include "host/widgets/StandardClasses.h"

#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/widgets/Button.h"
#include "host/widgets/ListBox.h"
#include "host/streaming/ClassRegistry.h"
#include "host/widgets/Panel.h"
#include "host/widgets/ScrollBox.h"

namespace tarvo {

void RegisterStandardClasses() { RegisterClasses<TForm, TPanel, TButton, TTimer, TListBox, TScrollBox>(); }

} // namespace tarvo
