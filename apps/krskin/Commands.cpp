/*
 * Holds krskin's usage text and its dispatcher. Run reads the first argument as the command,
 * answers help and version itself, and hands the remaining arguments to the matching command
 * function. An empty argument list or an unknown command raises UsageError.
 */
#include "apps/krskin/Commands.h"

#include <cstdio>

#ifndef TARVO_VERSION
// The build can define TARVO_VERSION; without it, --version reports 0.0.0.
#    define TARVO_VERSION "0.0.0"
#endif

namespace tarvo::krskin {

std::string UsageText()
{
    return "usage: krskin <command> [options]\n"
           "\n"
           "Commands:\n"
           "  demo [-o FILE.png] [--window|--no-window]  render the stopwatch demo; show it when a display is reachable\n"
           "  widgets [-o FILE.png] [--window|--no-window]\n"
           "                                             render the toolkit's widget gallery; show it when a display is\n"
           "                                             reachable\n"
           "  render FORM [--skin SKIN.ini] -o FILE.png  render a form file to a PNG image\n"
           "  run FORM [--skin SKIN.ini]                 open a form file in a real window\n"
           "  list FILE.krx                              list the graphics of a collection file\n"
           "  pack DIR -o FILE.krx                       make a collection file of the .bmp files of DIR\n"
           "  unpack FILE.krx -o DIR                     write each graphic of a collection to DIR\n"
           "  mask IMAGE.bmp --color R,G,B [--offset X,Y] [--rgndata OUT]\n"
           "                                             print the mask region of an image\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this text\n"
           "  --version      show the version\n";
}

int Run(const std::vector<std::string>& args)
{
    if (args.empty())
        throw UsageError("no command given");
    const std::string& command = args[0];
    // Help and version are recognised only as the first argument. After a command name, -h goes to
    // that command's own argument handling instead.
    if (command == "-h" || command == "--help" || command == "help") {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("krskin %s\n", TARVO_VERSION);
        return 0;
    }
    // rest drops the command name, so each command sees only the arguments that follow it, which
    // is what ParseCommandLine expects.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "list")
        return ListCommand(rest);
    if (command == "pack")
        return PackCommand(rest);
    if (command == "unpack")
        return UnpackCommand(rest);
    if (command == "mask")
        return MaskCommand(rest);
    if (command == "render")
        return RenderCommand(rest);
    if (command == "demo")
        return DemoCommand(rest);
    if (command == "run")
        return RunCommand(rest);
    if (command == "widgets")
        return WidgetsCommand(rest);
    throw UsageError("unknown command '" + command + "'");
}

} // namespace tarvo::krskin
