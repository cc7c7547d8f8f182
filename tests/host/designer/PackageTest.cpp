/*
 * Loads test modules from the build's package directory and checks what a package does. Loading
 * one registers its page, class, editors and palette bitmap; a second load of the same file is
 * refused; and releasing it removes every registration and unmaps the module. Broken modules are
 * expected to fail with an EPackageError that names the file and the reason, and to leave the
 * registry unchanged.
 */
#include "host/designer/Package.h"

#include "host/graphics/Bitmap.h"
#include "host/streaming/ClassRegistry.h"
#include "tests/host/designer/DesignerTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace tarvo {
namespace {

std::string PackagePath(const std::string& name) { return std::string(TARVO_TEST_PACKAGE_DIR) + "/" + name + ".so"; }

bool HasPage(const std::string& name)
{
    auto pages = ComponentPages();
    return std::any_of(pages.begin(), pages.end(), [&](const TComponentPage& p) { return p.Name == name; });
}

TEST(Package, RegistersWhatItBringsAndTakesItAllAwayWhenUnloaded)
{
    // Two rounds show that after an unload the same package loads and registers again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("loading " + std::to_string(round + 1));
        auto package = LoadPackage(PackagePath("probe_package"));
        EXPECT_EQ(package->FileName(), PackagePath("probe_package"));
        ASSERT_EQ(LoadedPackages().size(), 1u);
        // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
        // EPackageError. The rejected second load leaves one package loaded.
        EXPECT_THROW(
            {
                try {
                    LoadPackage(PackagePath("probe_package"));
                } catch (const EPackageError& e) {
                    EXPECT_NE(std::string(e.what()).find("is already loaded"), std::string::npos) << e.what();
                    throw;
                }
            },
            EPackageError);
        EXPECT_EQ(LoadedPackages().size(), 1u);

        ASSERT_TRUE(HasPage("Probes"));
        const TClassInfo* probeClass = FindClass("TProbeComponent");
        ASSERT_NE(probeClass, nullptr);
        TRegistrationSummary summary = package->Registrations();
        EXPECT_EQ(summary.Components, (std::vector<std::string> { "Probes: TProbeComponent" }));
        EXPECT_EQ(summary.ComponentEditors, (std::vector<std::string> { "TProbeComponent: TProbeEditor" }));
        EXPECT_EQ(summary.PropertyEditors, (std::vector<std::string> { "TProbeCaptionProperty" }));

        {
            // A component of the package's class, with its editors.
            TComponent root(nullptr);
            TDesigner designer(&root);
            // This block ends before package.reset, so no object made from the package's class is
            // left when its module is unloaded.
            TComponent* probe = probeClass->Create(root);
            auto editor = GetComponentEditor(probe, &designer);
            ASSERT_EQ(editor->GetVerbCount(), 1);
            EXPECT_EQ(editor->GetVerb(0), "Probe!");
            // After the verb runs, the package's Caption editor is expected to read probed, and
            // the designer to count that single change.
            editor->ExecuteVerb(0);
            auto caption = test::FindEditor({ probe }, &designer, "Caption");
            EXPECT_EQ(caption->GetValue(), "probed");
            std::vector<std::string> values;
            caption->GetValues([&](const std::string& v) { values.push_back(v); });
            EXPECT_EQ(values, (std::vector<std::string> { "one", "two" }));
            EXPECT_EQ(designer.ModifiedCount(), 1);
        }

        TBitmap palette;
        // A lowercase name finds the package's palette bitmap, while an unknown name returns
        // false.
        ASSERT_TRUE(LoadPackageBitmap("tprobe", palette));
        EXPECT_EQ(palette.Width(), 24);
        EXPECT_EQ(palette.Height(), 24);
        EXPECT_FALSE(LoadPackageBitmap("TNOTHING", palette));

        package.reset();
        // Really gone from the process, not only from the registry.
        EXPECT_EQ(dlopen(PackagePath("probe_package").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
        EXPECT_TRUE(LoadedPackages().empty());
        EXPECT_FALSE(HasPage("Probes"));
        EXPECT_EQ(FindClass("TProbeComponent"), nullptr);
        EXPECT_TRUE(FindPackageResource("TPROBE").empty());
    }
}

TEST(Package, AModuleThatIsNoWorkingPackageIsRefusedAndLeavesNothingBehind)
{
    struct Case {
        const char* module;
        const char* message;
    } cases[] = {
        { "missing_package", "does not exist" },
        { "not_a_package", "is not a package" },
        { "old_interface_package", "package interface 2; this program takes version 1" },
        { "failing_register_package", "failed to register: the licence file is missing" },
    };
    // TComponent's Name editor shows whether a property-editor registration from a failed module
    // is still in effect.
    const TClassInfo& someClass = ClassInfo<TComponent>();
    const TPropInfo& name = *someClass.FindProperty("Name");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        try {
            LoadPackage(PackagePath(c.module));
            ADD_FAILURE() << "loaded";
        } catch (const EPackageError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(PackagePath(c.module)), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        // After each failure the registry is expected to be as it was: no page, no class, the
        // standard Name editor and no loaded package.
        EXPECT_FALSE(HasPage("Broken"));
        EXPECT_EQ(FindClass("TBrokenComponent"), nullptr);
        EXPECT_EQ(GetPropertyEditorClass(name, someClass).ClassName, "TComponentNameProperty");
        EXPECT_TRUE(LoadedPackages().empty());
    }
}

} // namespace
} // namespace tarvo
