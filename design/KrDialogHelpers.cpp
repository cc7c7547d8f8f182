/*
 * Panel construction and error reporting shared by the design dialogs.
 */
#include "design/KrDialogHelpers.h"

#include "host/controls/Form.h"
#include "host/dialogs/MessageDialog.h"
#include "host/widgets/Panel.h"

#include <exception>

namespace tarvo {

TPanel* KrNewPanel(TForm* form, TWinControl* parent, const std::string& name, TAlign align)
{
    auto* panel = new TPanel(form);
    panel->SetName(name);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    panel->SetAlign(align);
    panel->SetParent(parent);
    return panel;
}

void KrShowError(const std::string& message) { MessageDlg(message, mtError, { mbOK }, 0); }

// Only exceptions derived from std::exception are caught and shown; anything else still leaves the
// call.
bool KrRunReporting(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        // The toolkit's errors and the standard library's (a file system
        // or allocation failure) alike.
        KrShowError(e.what());
        return false;
    }
}

} // namespace tarvo
