/*
 * Tests the library's registration. Register() puts the library's 13 classes on the "Tarvo
 * Surfaces" palette page in a fixed order and maps properties and components to editor classes.
 * Removing the registrations, by owner or by unloading the package, empties the page and brings
 * back the default component editor. The fixture registers the classes themselves first; these
 * stay findable after the editors are gone.
 */
#include "design/KrRegister.h"

#include "controls/KrButtons.h"
#include "controls/KrHotSpot.h"
#include "controls/KrImageClip.h"
#include "controls/KrLabel.h"
#include "controls/KrRegisterClasses.h"
#include "graphics/KrComposer.h"
#include "host/core/Unicode.h"
#include "host/designer/Package.h"
#include "host/graphics/Bitmap.h"
#include "host/streaming/ClassRegistry.h"
#include "skin/KrSkin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

// Returns the class names of the named page in palette order; an unknown page gives an empty list,
// just like an empty page.
std::vector<std::string> PageClasses(const std::string& page)
{
    for (const TComponentPage& p : ComponentPages())
        if (p.Name == page) {
            std::vector<std::string> names;
            for (const TClassInfo* info : p.Classes)
                names.push_back(info->ClassName());
            return names;
        }
    return {};
}

// The exact order the palette page must show.
const std::vector<std::string> PaletteOrder { "TKrComposer", "TKrSkin", "TKrImageClip", "TKrButton", "TKrLabel",
    "TKrCheckBox", "TKrRadioButton", "TKrSlider", "TKrImage", "TKrProgressBar", "TKrLed", "TKrImageText",
    "TKrHotSpot" };

// Registrations in the test's own name, removed however the test ends.
struct KrRegister : testing::Test {
    // Owner tag under which Register() files its entries, removed again by the destructor even
    // when an assertion stops the test early.
    static constexpr TRegistrationOwner Owner = 7001;
    KrRegister() { RegisterKrClasses(); }
    ~KrRegister() override { UnregisterOwner(Owner); }
};

TEST_F(KrRegister, PutsTheComponentsOnTheirPageAndGivesEachPropertyItsEditor)
{
    {
        TRegistrationScope scope(Owner);
        Register();
    }
    EXPECT_EQ(PageClasses("Tarvo Surfaces"), PaletteOrder);

    // Each case names a class, one of its properties and the editor class name the lookup must
    // pick.
    struct Case {
        const TClassInfo& componentClass;
        const char* property;
        const char* editor;
    } cases[] = {
        { ClassInfo<TKrComposer>(), "Graphics", "TKrGraphicsProperty" },
        { ClassInfo<TKrButton>(), "ClipRect", "TKrClipRectProperty" },
        { ClassInfo<TKrHotSpot>(), "ClipRect", "TKrClipRectProperty" },
        { ClassInfo<TKrSkin>(), "AutoSave", "TKrAutoSaveProperty" },
        { ClassInfo<TKrButton>(), "GraphicName", "TKrFileNameProperty" },
        { ClassInfo<TKrSkin>(), "GraphicName", "TKrFileNameProperty" },
        { ClassInfo<TKrLabel>(), "Caption", "TKrFileNameProperty" },
        { ClassInfo<TKrButton>(), "Name", "TComponentNameProperty" },
        { ClassInfo<TKrButton>(), "Enabled", "TBoolProperty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.componentClass.ClassName() + "." + c.property);
        const TPropInfo* prop = c.componentClass.FindProperty(c.property);
        ASSERT_NE(prop, nullptr);
        // The editor depends on the component class as well as on the property, so both are
        // passed.
        EXPECT_EQ(GetPropertyEditorClass(*prop, c.componentClass).ClassName, c.editor);
    }
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TKrSkin>()).ClassName, "TKrSkinEditor");
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TKrComposer>()).ClassName, "TKrComposerEditor");
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TKrImageClip>()).ClassName, "TKrImageClipEditor");
    // A class with no editor of its own falls back to TDefaultEditor.
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TKrButton>()).ClassName, "TDefaultEditor");

    // Removing by owner alone must clear the page.
    UnregisterOwner(Owner);
    EXPECT_TRUE(PageClasses("Tarvo Surfaces").empty());
    // The classes stay readable from form files: the program registered them.
    EXPECT_NE(FindClass("TKrSkin"), nullptr);
}

TEST_F(KrRegister, ThePackageRegistersTheLibraryAndCarriesItsPaletteBitmaps)
{
    // Loading the package runs its registration with no TRegistrationScope here.
    auto package = LoadPackage(TARVO_KRXD2009);
    EXPECT_EQ(PageClasses("Tarvo Surfaces"), PaletteOrder);
    // The package registers four property editor entries.
    EXPECT_EQ(package->Registrations().PropertyEditors.size(), 4u);
    for (const std::string& name : PaletteOrder) {
        SCOPED_TRACE(name);
        TBitmap bitmap;
        // Palette bitmaps are stored under the upper-cased class name, for example "TKRSKIN".
        ASSERT_TRUE(LoadPackageBitmap(AnsiUpperCase(name), bitmap));
        EXPECT_EQ(bitmap.Width(), 24);
        EXPECT_EQ(bitmap.Height(), 24);
        EXPECT_EQ(bitmap.PixelFormat(), pf4bit);
    }
    package.reset();
    EXPECT_TRUE(PageClasses("Tarvo Surfaces").empty());
    EXPECT_EQ(GetComponentEditorClass(ClassInfo<TKrSkin>()).ClassName, "TDefaultEditor");
}

} // namespace
} // namespace tarvo
