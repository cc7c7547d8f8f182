// Reads arbitrary bytes as a skin description file and asks it for every
// kind of value the skin readers ask for. Malformed values may raise the
// conversion and range errors; nothing else may happen. A store that reads
// must write text that reads back to the same store.

#include "foundation/KrSysUtils.h"
#include "host/core/Exceptions.h"
#include "host/core/Strings.h"
#include "host/graphics/Font.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tarvo::fuzz {
namespace {

void AskEverything(TKrIni& ini)
{
    TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        TStringList keys;
        ini.ReadSection(sections.Strings(s), keys);
        for (int k = 0; k < keys.Count(); ++k) {
            const std::string& section = sections.Strings(s);
            const std::string& key = keys.Strings(k);
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            TFont font;
            ini.ReadFont(section, key, font);
            try {
                ini.ReadRect(section, key, EmptyRect());
            } catch (const EConvertError&) {
            } catch (const ERangeError&) {
            }
            try {
                ini.ReadColor(section, key, clNone);
            } catch (const EConvertError&) {
            } catch (const ERangeError&) {
            }
        }
    }
}

} // namespace
} // namespace tarvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvo;
    TKrIni ini("");
    ini.SetText(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::AskEverything(ini);

    std::string text = ini.Text();
    TKrIni again("");
    again.SetText(text);
    if (again.Text() != text)
        std::abort();
    return 0;
}
