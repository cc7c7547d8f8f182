/*
 * Centres a dialog over the active form and keeps it inside the backend's work area. When there is
 * no usable active form, it leaves centring to the screen instead.
 */
#include "host/dialogs/DialogPosition.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/platform/Backend.h"

#include <algorithm>

namespace tarvo {

void PlaceDialog(TForm& dialog)
{
    TForm* active = Application().ActiveForm();
    // Centring is skipped when there is no active form, when the dialog is the active form itself,
    // or when the active form is hidden or a popup.
    if (!active || active == &dialog || !active->Visible() || active->IsPopup()) {
        dialog.SetPosition(poScreenCenter);
        return;
    }
    TRect work = Application().Backend().WorkArea();
    TRect over = active->BoundsRect();
    int left = over.Left + (over.Width() - dialog.Width()) / 2;
    int top = over.Top + (over.Height() - dialog.Height()) / 2;
    // min keeps the right edge inside the work area, then max keeps the left edge in; a dialog
    // wider than the work area is therefore aligned to its left.
    left = std::max(work.Left, std::min(left, work.Right - dialog.Width()));
    top = std::max(work.Top, std::min(top, work.Bottom - dialog.Height()));
    dialog.SetPosition(poDesigned);
    dialog.SetBounds(left, top, dialog.Width(), dialog.Height());
}

} // namespace tarvo
