#pragma once

#include <memory>
#include <string>

namespace tarvo {

class TForm;
class TKrSkin;

namespace krskin {

// Reads a form file (every library class registered) and returns its form.
// Raises when the file's root is not a form.
std::unique_ptr<TForm> LoadForm(const std::string& fileName);
// The first skin surface on the form; nil when it has none.
TKrSkin* FindSkin(TForm& form);
// Shows the form headless, paints it and writes its pixels to a PNG file;
// pixels outside the window region are written transparent.
void RenderFormToPng(TForm& form, const std::string& fileName);

} // namespace krskin
} // namespace tarvo
