#pragma once

namespace tarvo {

// Registers the toolkit's form and standard widgets for form files.
void RegisterStandardClasses();

} // namespace tarvo
