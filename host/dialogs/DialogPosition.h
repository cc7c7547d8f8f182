#pragma once

namespace tarvo {

class TForm;

// Places a dialog about to be shown: centred over the form the user works
// in (the active one), kept inside the work area; in the middle of the
// screen when no form is active.
void PlaceDialog(TForm& dialog);

} // namespace tarvo
