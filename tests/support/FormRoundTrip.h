#pragma once

#include "host/controls/Form.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/streaming/TypInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarvo::test {

// Expects every published property of a and b (both of one described
// class) to be equal, sub-objects compared property by property.
inline void ExpectSameProperties(TPersistent* a, TPersistent* b, const TClassInfo& info, const std::string& path)
{
    for (const TPropInfo* prop : info.Properties()) {
        std::string name = path + prop->Name();
        if (prop->Kind() == pkPersistent) {
            const TClassInfo* sub = prop->ObjectClass();
            if (sub)
                ExpectSameProperties(prop->GetObject(a), prop->GetObject(b), *sub, name + ".");
            continue;
        }
        EXPECT_EQ(prop->GetAsText(a), prop->GetAsText(b)) << name;
    }
}

// Writes form to text, reads the text into a fresh form, expects every
// component's published properties to have come back, and expects the
// fresh form to write the same text again. Returns the fresh form.
inline std::unique_ptr<TForm> ExpectFormRoundTrip(TForm& form)
{
    std::string text = WriteComponentToText(&form);
    auto copy = std::make_unique<TForm>(nullptr);
    ReadComponentFromText(text, copy.get());
    EXPECT_EQ(copy->ComponentCount(), form.ComponentCount());
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent* original = form.Components(i);
        TComponent* read = copy->FindComponent(original->Name());
        const TClassInfo* info = FindClassInfo(*original);
        if (!read || !info) {
            ADD_FAILURE() << original->Name() << " did not come back";
            continue;
        }
        ExpectSameProperties(original, read, *info, original->Name() + ".");
    }
    EXPECT_EQ(WriteComponentToText(copy.get()), text);
    return copy;
}

} // namespace tarvo::test
