#pragma once

// What the design dialogs share in building their forms and in reporting
// errors.

#include "host/controls/Control.h"

#include <functional>
#include <string>

namespace tarvo {

class TForm;
class TPanel;

// A panel without caption or outer bevel, aligned on parent and owned by
// form: the frame the dialogs lay their parts out in.
TPanel* KrNewPanel(TForm* form, TWinControl* parent, const std::string& name, TAlign align);

// Shows message in a message box with an OK button.
void KrShowError(const std::string& message);

// Runs action and shows an error it raises in a message box instead of
// letting it leave a button's handler, where it would end the dialog's
// modal loop. True when action ran through.
bool KrRunReporting(const std::function<void()>& action);

} // namespace tarvo
