/*
 * Checks the widget gallery form that krskin::BuildWidgetGallery builds. The first test writes the
 * form to text, reads that text into a fresh form, and expects the same component count and the
 * same text when written again. The second wires the gallery, then walks focus with Tab and
 * presses Enter. It expects each focusable widget to be visited once and the status bar to report
 * the OK press.
 */
#include "apps/krskin/Gallery.h"
#include "host/controls/Form.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/StandardClasses.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tarvo {
namespace {

using test::Headless;

// Every standard widget is registered and described for form files: the
// gallery writes a form file that reads back into the same text.
TEST(GalleryTest, TheGalleryFormReadsAndWritesBackTheSameText)
{
    RegisterStandardClasses();
    std::unique_ptr<TForm> gallery = krskin::BuildWidgetGallery();
    std::string text = WriteComponentToText(gallery.get());
    TForm copy(nullptr);
    ReadComponentFromText(text, &copy, "gallery.form");
    // A matching count shows the reader created every component rather than skipping unknown
    // classes. The text comparison then covers their properties.
    EXPECT_EQ(copy.ComponentCount(), gallery->ComponentCount());
    EXPECT_EQ(WriteComponentToText(&copy), text);
}

TEST(GalleryTest, TabVisitsEveryFocusableWidgetOnceAndEnterPressesOk)
{
    std::unique_ptr<TForm> gallery = krskin::BuildWidgetGallery();
    krskin::WireWidgetGallery(*gallery);
    gallery->Show();
    std::set<std::string> seen;
    std::string first = gallery->ActiveControl()->Name();
    // The loop stops when focus comes back to the first control. The cap of 50 ends it if focus
    // never returns. A false second from insert marks a widget reached twice, and the message
    // names it.
    do {
        EXPECT_TRUE(seen.insert(gallery->ActiveControl()->Name()).second) << gallery->ActiveControl()->Name();
        Headless().PressKey(*gallery, VK_TAB);
    } while (gallery->ActiveControl()->Name() != first && seen.size() < 50);
    EXPECT_EQ(seen, (std::set<std::string> { "NameEdit", "CountEdit", "ColourCombo", "SecretEdit", "OkButton", "CancelButton", "SizeGroup", "FruitList", "ColourList" }));
    Headless().PressKey(*gallery, VK_RETURN);
    // A missing status bar yields "" so the check fails instead of dereferencing null. The leading
    // space is part of the expected caption.
    EXPECT_EQ(gallery->FindComponent("StatusBar") ? static_cast<TControl*>(gallery->FindComponent("StatusBar"))->Caption()
                                                  : "",
        " OK pressed");
}

} // namespace
} // namespace tarvo
