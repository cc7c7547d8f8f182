// A second Wayland client for the clipboard tests: a plain form of one
// colour (0x99CC33, so the test finds it on the output) that, when it is
// clicked, either puts data on the clipboard or reads it.
//
//   peer SOCKET copy MIME FILE [MIME FILE]...
//       A click offers the contents of the files as the MIME types, then
//       prints "copied". Serves the data until it is ended.
//   peer SOCKET paste MIME FILE
//       A click gives the form the keyboard and so the selection; once MIME
//       is offered (at most 5 s), its data goes to FILE and "pasted" is
//       printed, else "none" and the types offered. Then it exits.
//
// Before anything else it prints "ready" once its form is shown, and
// "over" when the pointer first comes over it.

#include "host/backend/wayland/WaylandBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace tarvo;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Exception("cannot read " + path);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Run(int argc, char** argv)
{
    if (argc < 5 || (std::string(argv[2]) != "copy" && std::string(argv[2]) != "paste"))
        throw Exception("usage: peer SOCKET copy MIME FILE [MIME FILE]... | peer SOCKET paste MIME FILE");
    const std::string mode = argv[2];
    std::unique_ptr<TBackend> created = CreateWaylandBackend(argv[1]);
    if (!created)
        throw Exception(WaylandConnectError());
    Application().SetBackend(std::move(created));
    TBackend& backend = Application().Backend();

    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 160, 100);
    form.SetColor(0x0033CC99);
    bool clicked = false, over = false;
    form.OnMouseMove = [&](TObject*, TShiftState, int, int) {
        if (!over)
            Say("over");
        over = true;
    };
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { clicked = true; };
    form.Show();
    Application().ProcessMessages();
    Say("ready");

    bool done = false;
    while (!done) {
        backend.ProcessEvents(20);
        Application().ProcessMessages();
        if (!clicked)
            continue;
        clicked = false;
        if (mode == "copy") {
            TClipboardData data;
            for (int i = 3; i + 1 < argc; i += 2)
                data.emplace_back(argv[i], ReadFile(argv[i + 1]));
            backend.SetClipboard(std::move(data));
            Say("copied");
            continue;
        }
        // The selection comes with the keyboard focus that the click gave.
        const std::string wanted = argv[3];
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> formats;
        for (;;) {
            formats = backend.ClipboardFormats();
            bool offered = false;
            for (const std::string& f : formats)
                offered = offered || f == wanted;
            if (offered || std::chrono::steady_clock::now() >= deadline)
                break;
            backend.ProcessEvents(20);
        }
        std::optional<std::string> bytes = backend.ClipboardData(wanted);
        if (bytes) {
            std::ofstream(argv[4], std::ios::binary) << *bytes;
            Say("pasted");
        } else {
            std::string list;
            for (const std::string& f : formats)
                list += " " + f;
            Say("none" + list);
        }
        done = true;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "peer: %s\n", e.what());
        return 2;
    }
}
