// krskin render: a form file, optionally in a skin read from files, drawn
// headless to a PNG image.

#include "apps/krskin/CommandLine.h"
#include "apps/krskin/Commands.h"
#include "apps/krskin/Render.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "skin/KrSkin.h"

namespace tarvo::krskin {

int RenderCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("render", args, { "--skin", "-o" }, 1);
    const std::string& output = RequireOption("render", line, "-o");
    std::unique_ptr<TForm> form = LoadForm(line.Positional[0]);
    if (line.Has("--skin")) {
        TKrSkin* skin = FindSkin(*form);
        if (!skin)
            throw Exception("\"" + line.Positional[0] + "\" holds no skin to read \"" + line.Option("--skin") + "\" into");
        skin->ReadSkin(line.Option("--skin"));
    }
    RenderFormToPng(*form, output);
    WriteOutput(output + "\n");
    return 0;
}

} // namespace tarvo::krskin
