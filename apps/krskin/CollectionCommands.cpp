// krskin list, pack and unpack: graphics collection files (.krx).

#include "apps/krskin/CommandLine.h"
#include "apps/krskin/Commands.h"
#include "graphics/KrGraphics.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/graphics/Bitmap.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace tarvo::krskin {

namespace {

// Gives the pixel-format word that list prints. The return after the switch covers values that
// match no enumerator, so the caller always gets a string.
const char* FormatName(TPixelFormat format)
{
    switch (format) {
    case pfDevice:
        return "device";
    case pf1bit:
        return "1bit";
    case pf4bit:
        return "4bit";
    case pf8bit:
        return "8bit";
    case pf15bit:
        return "15bit";
    case pf16bit:
        return "16bit";
    case pf24bit:
        return "24bit";
    case pf32bit:
        return "32bit";
    case pfCustom:
        return "custom";
    }
    return "custom";
}

// ".bmp" in any letter case; only ASCII letters fold.
bool HasBmpExtension(const std::string& name)
{
    // A name shorter than four characters cannot end in ".bmp". This test also keeps name.size() -
    // 4 from wrapping around, which would make substr throw.
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return ext == ".bmp";
}

} // namespace

// Prints one tab-separated line per graphic: its index, its name, then width, height and format. A
// bitmap with no image gets the word empty instead, e.g. "3\tLogo\t32\t16\t24bit" or
// "4\tBlank\tempty".
int ListCommand(const std::vector<std::string>& args)
{
    // This command takes no value options and one plain argument, so any argument starting with
    // '-' raises UsageError.
    TCommandLine line = ParseCommandLine("list", args, {}, 1);
    TKrGraphics graphics;
    graphics.LoadFromFile(line.Positional[0]);
    std::string out;
    for (int i = 0; i < graphics.Count(); ++i) {
        const TKrGraphic* graphic = graphics.Graphic(i);
        const TBitmap* bitmap = graphic->Bitmap();
        out += std::to_string(i) + "\t" + graphic->Name() + "\t";
        if (bitmap->Empty())
            out += "empty";
        else
            out += std::to_string(bitmap->Width()) + "\t" + std::to_string(bitmap->Height()) + "\t"
                + FormatName(bitmap->PixelFormat());
        out += "\n";
    }
    // The listing is built in full first. A load failure therefore prints nothing, and the text
    // goes out in a single checked write.
    WriteOutput(out);
    return 0;
}

// Packs the .bmp files of folder into one collection, in sorted name order. Each graphic is named
// after its file name, extension included.
int PackCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("pack", args, { "-o" }, 1);
    const std::string& folder = line.Positional[0];
    const std::string& output = RequireOption("pack", line, "-o");
    if (!DirectoryExists(folder))
        throw EFOpenError("Folder \"" + folder + "\" does not exist");

    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms report a listing failure through error instead of throwing. The loop
    // stops at the first failure, and the check after it raises EFOpenError.
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // Only a name ending in .bmp, in any case, whose full path FileExists accepts is kept.
        if (HasBmpExtension(name) && FileExists(IncludeTrailingPathDelimiter(folder) + name))
            names.push_back(name);
    }
    if (error)
        throw EFOpenError("Cannot list folder \"" + folder + "\": " + error.message());
    // std::string compares as unsigned bytes.
    std::sort(names.begin(), names.end());

    // Graphics are added in the sorted order, so the collection's order does not depend on the
    // order the directory listed its entries.
    TKrGraphics graphics;
    for (const std::string& name : names) {
        TKrGraphic graphic;
        graphic.SetName(name);
        graphic.Bitmap()->LoadFromFile(IncludeTrailingPathDelimiter(folder) + name);
        graphics.Add(&graphic);
    }
    graphics.SaveToFile(output);
    return 0;
}

// Writes each graphic of the collection into the output folder. Both name checks run before the
// folder is created, so a rejected collection makes no new folder.
int UnpackCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("unpack", args, { "-o" }, 1);
    const std::string& input = line.Positional[0];
    // The trailing delimiter is added once here, so CheckFolderNames, the folder tests and
    // SaveToFolder all get the same folder string.
    const std::string folder = IncludeTrailingPathDelimiter(RequireOption("unpack", line, "-o"));

    TKrGraphics graphics;
    graphics.LoadFromFile(input);
    graphics.CheckFolderNames(folder);
    // Two graphics of one name would go to one file, the second over the first.
    std::map<std::string, int> seen;
    for (int i = 0; i < graphics.Count(); ++i) {
        // seen maps each name to the first index that holds it, and emplace reports a repeat. For
        // example, names A, B, A stop at index 2 with a message naming graphics 0 and 2.
        auto [at, fresh] = seen.emplace(graphics.Graphic(i)->Name(), i);
        if (!fresh)
            throw EInvalidOperation("Graphics " + std::to_string(at->second) + " and " + std::to_string(i)
                + " of \"" + input + "\" are both named \"" + at->first
                + "\"; unpacking would write one over the other");
    }
    // ForceDirectories is tried only when the folder is missing, and its failure raises
    // EFCreateError.
    if (!DirectoryExists(folder) && !ForceDirectories(folder))
        throw EFCreateError("Cannot create folder \"" + folder + "\"");
    graphics.SaveToFolder(folder);
    return 0;
}

} // namespace tarvo::krskin
