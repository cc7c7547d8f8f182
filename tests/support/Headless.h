#pragma once

#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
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

// A named part of a form (a control, a dialog it owns), of class T.
template<typename T>
T& Part(const TComponent& form, const std::string& name)
{
    T* part = dynamic_cast<T*>(form.FindComponent(name));
    if (!part)
        throw Exception(form.Name() + " has no " + name);
    return *part;
}

// The middle of a control, in its form's coordinates.
inline TPoint Centre(const TControl& control)
{
    TPoint origin = control.FormOrigin();
    return Point(origin.X + control.Width() / 2, origin.Y + control.Height() / 2);
}

// A click in the middle of a control.
inline void ClickOn(TForm& form, const TControl& control)
{
    TPoint p = Centre(control);
    Headless().Click(form, p.X, p.Y);
}

// Clears the modal hooks a failed test may leave behind.
struct TModalHookGuard {
    ~TModalHookGuard() { Application().ClearModalHooks(); }
};

} // namespace tarvo::test
