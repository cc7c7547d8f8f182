#pragma once

namespace tarvo {

// Registers the toolkit's form, timer, menus, standard widgets and common
// dialogs for form files. It sits above the widgets and the dialogs.
void RegisterStandardClasses();

} // namespace tarvo
