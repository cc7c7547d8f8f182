#pragma once

#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/PngFile.h"

#include <string>

namespace tarvo::test {

// The headless backend the tests run on (the application's default).
inline THeadlessBackend& Headless() { return dynamic_cast<THeadlessBackend&>(Application().Backend()); }

// Writes what a form's window shows to a PNG file, to look at.
inline void SavePresented(const TForm& form, const std::string& fileName)
{
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    SavePngToFile(fileName, pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Width());
}

// Clears the modal hooks a failed test may leave behind.
struct TModalHookGuard {
    ~TModalHookGuard() { Application().ClearModalHooks(); }
};

} // namespace tarvo::test
