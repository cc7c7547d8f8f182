#include "apps/krdesign/DesignerWindow.h"

#include "apps/krdesign/ComponentPalette.h"
#include "apps/krdesign/DesignSurface.h"
#include "apps/krdesign/DesignedForm.h"
#include "host/designer/ObjectInspector.h"
#include "host/widgets/SpeedButton.h"
#include "tests/apps/krdesign/DesignerTesting.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tarvo::krdesign {
namespace {

using namespace test;

TEST(DesignerWindowTest, Look)
{
    RegisterDesignerClasses();
    TDesignerWindow window(nullptr);
    window.ShowDesigner();
    ASSERT_TRUE(window.OpenFile(StopwatchFile()));
    TForm& form = *window.Document().Form();
    ClickAt(form, Centre(*dynamic_cast<TControl*>(form.FindComponent("PlayButton"))));
    tarvo::test::SavePresented(window, "/tmp/krd/window.png");
    tarvo::test::SavePresented(form, "/tmp/krd/form.png");
}

} // namespace
} // namespace tarvo::krdesign
