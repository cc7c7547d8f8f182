#pragma once

// What the design dialogs' tests share: finding a dialog's parts by name,
// clicking them as a user would, answering message boxes, a private
// krxd.ini, and pictures of the dialogs for the documentation.

#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/StandardClasses.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/PngFile.h"
#include "host/widgets/Button.h"
#include "host/widgets/Label.h"
#include "skin/KrSkin.h"
#include "tests/host/widgets/WidgetTesting.h"
#include "tests/support/Headless.h"
#include "tests/support/SkinFixture.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tarvo::test {

inline void ClickButton(TForm& form, const std::string& name) { ClickOn(form, Part<TButton>(form, name)); }

// The skinned form of the dialogs' tests: a 200 x 120 background.
struct TDialogSkinForm : TSkinForm {
    TDialogSkinForm()
        : TSkinForm(200, 120)
    {
    }
};

// Queues the answer to the next message box: remembers its text and
// clicks the named button.
inline void AnswerMessage(std::string& text, const std::string& button = "OK")
{
    Application().AddModalHook([&text, button](TForm& box) {
        text = Part<TControl>(box, "Message").Caption();
        ClickButton(box, button);
    });
}

// Points KRXD_INI at a file in a private folder for the test's lifetime.
class TKrxdIniGuard {
public:
    TKrxdIniGuard()
    {
        const char* old = std::getenv("KRXD_INI");
        if (old)
            FOld = old;
        setenv("KRXD_INI", FileName().c_str(), 1);
    }
    ~TKrxdIniGuard()
    {
        if (FOld)
            setenv("KRXD_INI", FOld->c_str(), 1);
        else
            unsetenv("KRXD_INI");
    }
    TKrxdIniGuard(const TKrxdIniGuard&) = delete;
    TKrxdIniGuard& operator=(const TKrxdIniGuard&) = delete;

    std::string FileName() const { return FDir.File("krxd.ini"); }
    const TempDir& Dir() const { return FDir; }

private:
    TempDir FDir;
    std::optional<std::string> FOld;
};

// Waits, in real time, for a program started by the code under test to
// leave a file behind.
inline bool WaitForFile(const std::string& fileName, int timeoutMs = 10000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::filesystem::exists(fileName)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Writes what a dialog shows once its pending paints are done, at its own size, to
// $TARVO_DIALOG_PNG_DIR/dialog-<name>.png when that variable is set.
inline void SaveDialogPng(const TForm& form, const std::string& name)
{
    const char* dir = std::getenv("TARVO_DIALOG_PNG_DIR");
    if (!dir)
        return;
    Application().ProcessMessages();
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    SavePngToFile(std::string(dir) + "/dialog-" + name + ".png", pixels.Bits(), pixels.Width(), pixels.Height(),
        pixels.Width());
}

} // namespace tarvo::test
