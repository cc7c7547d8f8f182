#pragma once

namespace tarvo::krdesign {

// The palette page of the library's skin classes, which its package fills.
inline constexpr const char* LibraryPage = "Tarvo Surfaces";

// Puts the toolkit's widgets on the pages "Standard" and "Dialogs".
void RegisterStandardPages();
// Puts the library's classes on LibraryPage, for a designer that runs
// without the library's package (without its editors and pictures).
void RegisterLibraryPage();
// Whether a page of that name is registered.
bool HasPage(const char* name);

} // namespace tarvo::krdesign
