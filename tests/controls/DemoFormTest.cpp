#include "controls/KrRegisterClasses.h"
#include "host/controls/Form.h"
#include "host/core/Strings.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "skin/KrSkin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarvo {
namespace {

// The stopwatch demo's form holds a composer, a skin and every kind of
// skinned control but the image clip; it reads and writes back the same.
TEST(DemoFormTest, TheStopwatchFormReadsAndWritesBackTheSameText)
{
    RegisterKrClasses();
    std::string fileName = TARVO_SOURCE_DIR "/examples/demo/stopwatch.form";
    std::ifstream in(fileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    TForm form(nullptr);
    ReadComponentFromText(text, &form, fileName);
    EXPECT_EQ(form.ComponentCount(), 17);
    auto* skin = dynamic_cast<TKrSkin*>(form.FindComponent("Skin"));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->ControlCount(), 15);
    EXPECT_NE(form.WindowRegion(), nullptr);
    EXPECT_EQ(WriteComponentToText(&form), text);
}

} // namespace
} // namespace tarvo
