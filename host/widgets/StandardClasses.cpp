#include "host/widgets/StandardClasses.h"

#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/streaming/ClassRegistry.h"
#include "host/widgets/Bevel.h"
#include "host/widgets/Button.h"
#include "host/widgets/GroupBox.h"
#include "host/widgets/Image.h"
#include "host/widgets/Menus.h"
#include "host/widgets/Panel.h"
#include "host/widgets/RadioGroup.h"

namespace tarvo {

void RegisterStandardClasses()
{
    RegisterClasses<TForm, TPanel, TButton, TTimer, TGroupBox, TRadioGroup, TBevel, TImage, TMainMenu, TPopupMenu,
        TMenuItem>();
}

} // namespace tarvo
