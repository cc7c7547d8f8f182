/*
 * Registers the form, panel, button, timer, edit, label and speed button classes in one call so
 * form files can name them.
 */
#include "host/widgets/StandardClasses.h"

#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Label.h"
#include "host/streaming/ClassRegistry.h"
#include "host/widgets/Panel.h"
#include "host/widgets/SpeedButton.h"

namespace tarvo {

void RegisterStandardClasses() { RegisterClasses<TForm, TPanel, TButton, TTimer, TEdit, TLabel, TSpeedButton>(); }

} // namespace tarvo
