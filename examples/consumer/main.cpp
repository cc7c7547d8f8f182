// A program that uses the installed library: it reads the stopwatch form
// with its skin, switches it to another skin, and writes what the form shows
// to a PNG file, headless. With --window it opens the form in a real, shaped
// window instead, on Wayland or X11 as the environment chooses.
//
//   stopwatch-png OUTPUT.png [aurora|ember]
//   stopwatch-png --window [aurora|ember]

#include "controls/KrRegisterClasses.h"
#include "host/backend/BackendChoice.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/PngFile.h"
#include "host/graphics/Region.h"
#include "host/streaming/FormReader.h"
#include "skin/KrSkin.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// The folder of the installed stopwatch form and skins; the build passes it
// from the CMake package or from pkg-config.
const std::string DemoDir = std::string(TARVO_DATA_DIR) + "/demo/";

std::unique_ptr<TForm> LoadStopwatch(const std::string& skinName)
{
    RegisterKrClasses();
    std::unique_ptr<TComponent> root = CreateComponentFromFile(DemoDir + "stopwatch.form");
    std::unique_ptr<TForm> form(dynamic_cast<TForm*>(root.get()));
    if (!form)
        throw Exception("stopwatch.form does not describe a form");
    root.release();
    TKrSkin* skin = nullptr;
    for (int i = 0; i < form->ComponentCount() && !skin; ++i)
        skin = dynamic_cast<TKrSkin*>(form->Components(i));
    if (!skin)
        throw Exception("stopwatch.form has no skin surface");
    skin->ReadSkin(DemoDir + skinName + ".ini");
    return form;
}

// Writes the form's pixels; those outside its window region transparent.
void SaveForm(TForm& form, const std::string& fileName)
{
    form.Show();
    Application().ProcessMessages();
    form.PaintPending();
    const TBitmap& pixels = *form.BackBuffer();
    std::vector<uint8_t> alpha(static_cast<size_t>(pixels.Width()) * pixels.Height(), 255);
    if (const TRegion* region = form.WindowRegion()) {
        std::fill(alpha.begin(), alpha.end(), 0);
        for (const TRect& r : region->Rects()) {
            TRect c = IntersectRect(r, Rect(0, 0, pixels.Width(), pixels.Height()));
            for (int y = c.Top; y < c.Bottom; ++y)
                std::fill_n(alpha.begin() + static_cast<ptrdiff_t>(y) * pixels.Width() + c.Left, c.Width(), 255);
        }
    }
    SavePngToFile(fileName, pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Width(), alpha.data());
    std::printf("%s: %d x %d\n", fileName.c_str(), pixels.Width(), pixels.Height());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: stopwatch-png OUTPUT.png|--window [aurora|ember]\n");
        return 2;
    }
    const std::string target = argv[1];
    const std::string skinName = argc == 3 ? argv[2] : "ember";
    try {
        if (target == "--window") {
            Application().SetBackend(CreateWindowBackend());
            std::unique_ptr<TForm> form = LoadStopwatch(skinName);
            Application().SetMainForm(form.get());
            form->Show();
            Application().Run();
        } else {
            std::unique_ptr<TForm> form = LoadStopwatch(skinName);
            SaveForm(*form, target);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stopwatch-png: %s\n", e.what());
        return 1;
    }
    return 0;
}
