#pragma once

// What the designer's headless tests share: the classes and palette pages
// a designer session registers, and small steps of a user.

#include "apps/krdesign/PackageLoader.h"
#include "apps/krdesign/PalettePages.h"
#include "controls/KrRegisterClasses.h"
#include "host/controls/Form.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarvo::krdesign::test {

using tarvo::test::Headless;

// Registers what the designer registers at start, the library's package
// loaded (after a probe by the built program) included; once per test
// program, which keeps the package loaded to its end.
inline void RegisterDesignerClasses()
{
    static std::unique_ptr<TPackageLoader> loader = [] {
        RegisterKrClasses();
        auto packages = std::make_unique<TPackageLoader>(KRDESIGN_PATH, 20000);
        packages->Load(TARVO_KRXD2009);
        if (!HasPage(LibraryPage))
            RegisterLibraryPage();
        RegisterStandardPages();
        return packages;
    }();
    ASSERT_TRUE(loader->Records().front().Loaded) << loader->Report();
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
