#pragma once

// What the designer's headless tests share: the classes and palette pages
// a designer session registers, and small steps of a user.

#include "apps/krdesign/PalettePages.h"
#include "controls/KrRegisterClasses.h"
#include "host/controls/Form.h"
#include "tests/support/Headless.h"

#include <string>

namespace tarvo::krdesign::test {

using tarvo::test::Headless;

// Registers what the designer registers at start, once per test program.
inline void RegisterDesignerClasses()
{
    static bool done = [] {
        RegisterKrClasses();
        if (!HasPage(LibraryPage))
            RegisterLibraryPage();
        RegisterStandardPages();
        return true;
    }();
    (void)done;
}

inline void ClickAt(TForm& form, TPoint at) { Headless().Click(form, at.X, at.Y); }

// The centre of a control in its form's coordinates.
inline TPoint Centre(const TControl& control)
{
    TPoint origin = control.FormOrigin();
    return Point(origin.X + control.Width() / 2, origin.Y + control.Height() / 2);
}

inline std::string StopwatchFile() { return std::string(TARVO_SOURCE_DIR) + "/examples/demo/stopwatch.form"; }

} // namespace tarvo::krdesign::test
