/*
 * Loads a form file into a form, finds its skin component and writes a form's painted pixels to a
 * PNG file. LoadForm registers the library classes before reading the file and hands back
 * ownership only once the root has proved to be a form. RenderFormToPng shows the form and paints
 * it, then reads its back buffer, with the window region as the image's alpha.
 */
#include "apps/krskin/Render.h"

#include "controls/KrRegisterClasses.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/PngFile.h"
#include "host/graphics/Region.h"
#include "host/streaming/FormReader.h"
#include "skin/KrSkin.h"

#include <vector>

namespace tarvo::krskin {

std::unique_ptr<TForm> LoadForm(const std::string& fileName)
{
    RegisterKrClasses();
    std::unique_ptr<TComponent> root = CreateComponentFromFile(fileName);
    if (!dynamic_cast<TForm*>(root.get()))
        throw Exception("\"" + fileName + "\" describes a " + root->ClassName() + ", not a form");
    // Ownership is released only after the dynamic_cast check, so the static_cast always meets a
    // real form.
    return std::unique_ptr<TForm>(static_cast<TForm*>(root.release()));
}

TKrSkin* FindSkin(TForm& form)
{
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* skin = dynamic_cast<TKrSkin*>(form.Components(i)))
            return skin;
    return nullptr;
}

void RenderFormToPng(TForm& form, const std::string& fileName)
{
    form.Show();
    Application().ProcessMessages();
    // Messages run before the pending paint so that the back buffer holds the shown form's current
    // pixels.
    form.PaintPending();
    const TBitmap& pixels = *form.BackBuffer();
    if (pixels.Empty())
        throw Exception("The form has no area to render (" + std::to_string(form.Width()) + " x "
            + std::to_string(form.Height()) + ")");
    std::vector<uint8_t> alpha;
    if (const TRegion* region = form.WindowRegion()) {
        // Alpha starts all transparent, and each region rectangle clipped to the bitmap turns its
        // rows opaque. For example, rect (-5, 2, 10, 4) on a 20 x 10 bitmap clips to (0, 2, 10,
        // 4), so bytes 40 to 49 and 60 to 69 become 255.
        alpha.assign(static_cast<size_t>(pixels.Width()) * pixels.Height(), 0);
        for (const TRect& r : region->Rects()) {
            TRect c = IntersectRect(r, Rect(0, 0, pixels.Width(), pixels.Height()));
            for (int y = c.Top; y < c.Bottom; ++y)
                std::fill_n(alpha.begin() + static_cast<ptrdiff_t>(y) * pixels.Width() + c.Left, c.Width(), 255);
        }
    }
    // Without a window region, alpha stays empty and nullptr is passed as the mask.
    SavePngToFile(fileName, pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Width(),
        alpha.empty() ? nullptr : alpha.data());
}

} // namespace tarvo::krskin
