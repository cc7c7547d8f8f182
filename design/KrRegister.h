#pragma once

namespace tarvo {

// Registers the library with a designer: the components on the palette
// page "Tarvo Surfaces" and their component and property editors. A
// designer calls it once, when it loads the package.
void Register();

} // namespace tarvo
