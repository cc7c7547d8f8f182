#pragma once

namespace tarvo {

// Registers the library's components (and the toolkit's form and standard
// widgets) for form files. Applications call it once before they read a
// form; calling it again does nothing.
void RegisterKrClasses();

} // namespace tarvo
