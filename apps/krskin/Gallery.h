#pragma once

#include <memory>

namespace tarvo {

class TForm;

namespace krskin {

// A form that holds every standard widget of the toolkit, as a form file
// could hold it (no events).
std::unique_ptr<TForm> BuildWidgetGallery();
// What the gallery's widgets do when it runs: the colour list draws its
// swatches, the menus and buttons act and the status line tells what
// happened.
void WireWidgetGallery(TForm& form);

} // namespace krskin
} // namespace tarvo
