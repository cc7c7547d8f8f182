// skingen OUT_DIR [--sheets | --check]
//
// Draws the sample skins and writes, for each, OUT_DIR/<skin>/<graphic>.bmp
// and OUT_DIR/<skin>-preview.png, then OUT_DIR/LAYOUT.md. Afterwards it reads
// every bitmap back and checks it; a failed check exits with status 1. With
// --sheets it also writes OUT_DIR/<skin>-sheet.png, every strip enlarged four
// times over a chequered ground, for looking at the state images closely.
// With --check it writes nothing and only checks the skins in OUT_DIR.

#include "examples/skingen/Check.h"
#include "examples/skingen/Layout.h"
#include "examples/skingen/Preview.h"
#include "examples/skingen/SkinArt.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace tarvo::skingen {

namespace {

void Generate(const std::string& outDir, bool sheets)
{
    for (const TSkinDesign& skin : SkinDesigns()) {
        std::string folder = outDir + "/" + skin.Folder;
        if (!ForceDirectories(folder))
            throw EFCreateError("Cannot create the folder " + folder);
        TSkinGraphics graphics = DrawSkin(skin);
        for (int i = 0; i < GraphicCount; ++i)
            graphics[i]->SaveToFile(folder + "/" + GraphicInfo(static_cast<TGraphicId>(i)).Name + ".bmp");
        SavePreview(outDir + "/" + skin.Folder + "-preview.png", *ComposePreview(skin, graphics));
        if (sheets)
            SaveSheet(outDir + "/" + skin.Folder + "-sheet.png", graphics);
    }
    std::string layout = LayoutMarkdown();
    SaveFileAtomically(outDir + "/LAYOUT.md",
        [&](TStream& stream) { stream.WriteBuffer(layout.data(), static_cast<int64_t>(layout.size())); });
}

int Check(const std::string& outDir)
{
    int failures = 0;
    for (const TSkinDesign& skin : SkinDesigns())
        for (const std::string& problem : CheckSkin(skin, outDir + "/" + skin.Folder)) {
            std::fprintf(stderr, "skingen: %s\n", problem.c_str());
            ++failures;
        }
    return failures == 0 ? 0 : 1;
}

int Run(const std::vector<std::string>& args)
{
    std::string outDir;
    bool sheets = false;
    bool checkOnly = false;
    bool understood = true;
    for (const std::string& arg : args) {
        if (arg == "--sheets")
            sheets = true;
        else if (arg == "--check")
            checkOnly = true;
        else if (outDir.empty() && !arg.empty() && arg[0] != '-')
            outDir = arg;
        else
            understood = false;
    }
    if (!understood || outDir.empty() || (sheets && checkOnly)) {
        std::fprintf(stderr, "usage: skingen OUT_DIR [--sheets | --check]\n");
        return 2;
    }
    if (!checkOnly)
        Generate(outDir, sheets);
    return Check(outDir);
}

} // namespace

} // namespace tarvo::skingen

int main(int argc, char** argv)
{
    try {
        return tarvo::skingen::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skingen: %s\n", e.what());
        return 1;
    }
}
