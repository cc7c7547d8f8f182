// The clipboard of the X11 backend against other programs: xclip reads what
// we put on the CLIPBOARD selection and puts data there for us to read,
// while the test keeps our event loop going. Small raw Xlib clients in
// forked processes play owners and requestors that misbehave.

#include "host/backend/x11/X11Backend.h"
#include "host/controls/Application.h"
#include "host/controls/Clipboard.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/PngFile.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool, True, ...) would clash with ours.
#include "tests/x11/X11Fixture.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::TChild;
using test::Xvfb;

// A pattern in which every pixel differs from its neighbours.
void FillPattern(TBitmap& bitmap, int width, int height)
{
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.ScanLine(y)[x] = static_cast<uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF));
}

// The pixels that differ between an image and the bitmap, or -1 when the
// sizes differ.
int WrongPixels(const TBitmap& expected, int width, int height, const uint32_t* pixels)
{
    if (width != expected.Width() || height != expected.Height())
        return -1;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * width + x] != expected.ScanLine(y)[x])
                ++wrong;
    return wrong;
}

int WrongPixels(const TBitmap& expected, const TBitmap& actual)
{
    if (actual.Empty())
        return -1;
    return WrongPixels(expected, actual.Width(), actual.Height(), actual.ScanLine(0));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A raw X client that takes the CLIPBOARD and then, for each request,
// does what its behaviour says: never answer, or announce an INCR transfer
// and leave without sending any of it.
enum TOwnerBehaviour { obSilent,
    obVanishDuringIncr };

int RawOwner(const std::string& displayName, TOwnerBehaviour behaviour)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return 2;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
    std::printf("owned\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest || behaviour == obSilent)
            continue;
        const XSelectionRequestEvent& r = event.xselectionrequest;
        long size = 1 << 20;
        XChangeProperty(display, r.requestor, r.property, XInternAtom(display, "INCR", False), 32, PropModeReplace,
            reinterpret_cast<unsigned char*>(&size), 1);
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.property = r.property;
        reply.xselection.time = r.time;
        XSendEvent(display, r.requestor, False, NoEventMask, &reply);
        XSync(display, False);
        return 0; // the connection closes: window and selection go
    }
}

// A raw X client that asks for a target, takes the INCR announcement and
// leaves without reading any chunk.
int RawRequestorThatLeaves(const std::string& displayName, const char* target)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return 2;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    Atom property = XInternAtom(display, "DATA", False);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, target, False),
        property, window, CurrentTime);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionNotify)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(
            display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data);
        char* name = type ? XGetAtomName(display, type) : nullptr;
        std::printf("%s\n", name ? name : "None");
        std::fflush(stdout);
        return 0;
    }
}

class X11ClipboardTest : public test::X11Fixture {
protected:
    // Runs xclip on the CLIPBOARD selection with args and returns what it
    // printed; fails the test when it does not end well.
    std::string Xclip(const std::vector<std::string>& args)
    {
        TChild child;
        child.StartProgram(Command(args));
        int status = child.WaitPumping();
        EXPECT_EQ(status, 0) << "xclip " << args.back();
        return child.Output;
    }
    std::vector<std::string> Command(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv { "xclip", "-display", Xvfb->Server.Display(), "-selection", "clipboard" };
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    // Starts xclip in the foreground owning the selection with data.
    void XclipOwns(TChild& child, const std::string& data, const std::vector<std::string>& args = {})
    {
        std::vector<std::string> all { "-i", "-quiet" };
        all.insert(all.end(), args.begin(), args.end());
        // In the foreground xclip tells of every request on standard error.
        child.StartProgram(Command(all), data, false);
        Atom clipboard = XInternAtom(Dpy(), "CLIPBOARD", False);
        Window before = XGetSelectionOwner(Dpy(), clipboard);
        ASSERT_TRUE(PumpUntil([&] {
            child.Service();
            Window owner = XGetSelectionOwner(Dpy(), clipboard);
            return owner != None && owner != before;
        }));
    }
};

TEST_F(X11ClipboardTest, BitmapIsReadByAnotherProgramAsPngAndBmp)
{
    TBitmap small;
    FillPattern(small, 37, 23);
    Clipboard().Assign(&small);
    EXPECT_TRUE(Backend->OwnsClipboard());

    std::vector<std::string> targets = Lines(Xclip({ "-o", "-t", "TARGETS" }));
    for (const char* expected : { "TARGETS", "TIMESTAMP", "image/png", "image/bmp" })
        EXPECT_TRUE(Contains(targets, expected)) << expected;
    EXPECT_FALSE(Contains(targets, "UTF8_STRING"));

    std::string png = Xclip({ "-o", "-t", "image/png" });
    TPngImage image = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    EXPECT_EQ(WrongPixels(small, image.Width, image.Height, image.Pixels.data()), 0);

    // A BMP larger than one request travels in INCR chunks, to two readers
    // at once.
    TBitmap large;
    FillPattern(large, 420, 300);
    Clipboard().Assign(&large);
    TChild first, second;
    first.StartProgram(Command({ "-o", "-t", "image/bmp" }));
    second.StartProgram(Command({ "-o", "-t", "image/bmp" }));
    std::vector<int> statuses = TChild::WaitAllPumping({ &first, &second });
    EXPECT_EQ(statuses, (std::vector<int> { 0, 0 }));
    for (TChild* reader : { &first, &second }) {
        ASSERT_GT(reader->Output.size(), size_t { 256 * 1024 });
        TMemoryStream stream(std::vector<uint8_t>(reader->Output.begin(), reader->Output.end()));
        TBitmap read;
        read.LoadFromStream(stream);
        EXPECT_EQ(WrongPixels(large, read), 0);
    }
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11ClipboardTest, TextGoesBothWays)
{
    const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x98\xBA, line\nand another";
    Clipboard().SetAsText(text);
    EXPECT_EQ(Xclip({ "-o" }), text);
    EXPECT_EQ(Xclip({ "-o", "-t", "UTF8_STRING" }), text);
    EXPECT_EQ(Xclip({ "-o", "-t", "STRING" }), "Gr\xFC\xDF\x65 ?, line\nand another");
    std::vector<std::string> targets = Lines(Xclip({ "-o", "-t", "TARGETS" }));
    for (const char* expected : { "UTF8_STRING", "STRING", "TEXT", "text/plain", "text/plain;charset=utf-8" })
        EXPECT_TRUE(Contains(targets, expected)) << expected;

    // Another program takes the clipboard: it is ours no longer, and its
    // text is what we read.
    const std::string theirs = "from another program \xE2\x98\xBA";
    {
        TChild owner;
        XclipOwns(owner, theirs);
        ASSERT_TRUE(PumpUntil([&] { return !Backend->OwnsClipboard(); }));
        EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
        EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
        EXPECT_EQ(Clipboard().AsText(), theirs);
    }
    // Text larger than xclip sends in one piece comes in INCR chunks.
    std::string large;
    for (int i = 0; large.size() < 3'000'000; ++i)
        large += "line " + std::to_string(i) + " \xC3\xA4\xC3\xB6\xC3\xBC\n";
    {
        TChild owner;
        XclipOwns(owner, large);
        EXPECT_EQ(Clipboard().AsText(), large);
    }
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11ClipboardTest, PictureOfAnotherProgramPastes)
{
    TBitmap expected;
    FillPattern(expected, 29, 17);
    std::vector<uint8_t> png = EncodePng(expected.ScanLine(0), expected.Width(), expected.Height(), expected.Width());
    TChild owner;
    XclipOwns(owner, std::string(png.begin(), png.end()), { "-t", "image/png" });
    EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
    TBitmap pasted;
    pasted.Assign(&Clipboard());
    EXPECT_EQ(WrongPixels(expected, pasted), 0);
}

TEST_F(X11ClipboardTest, OwnerThatDoesNotDeliverRaisesInTime)
{
    struct Case {
        const char* name;
        TOwnerBehaviour behaviour;
    } cases[] = {
        { "never answers", obSilent },
        { "vanishes in the middle of an INCR transfer", obVanishDuringIncr },
    };
    Backend->SetClipboardTimeout(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChild owner;
        std::string display = Xvfb->Server.Display();
        TOwnerBehaviour behaviour = c.behaviour;
        owner.StartFunction([display, behaviour] { return RawOwner(display, behaviour); });
        ASSERT_TRUE(owner.WaitForOutput("owned\n"));
        auto start = std::chrono::steady_clock::now();
        try {
            Clipboard().AsText();
            ADD_FAILURE() << "the read did not fail";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("clipboard owner did not answer"), std::string::npos) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    // Events that came meanwhile still reach the event loop.
    Pump();
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11ClipboardTest, RequestorThatLeavesDuringATransferHoldsNothingUp)
{
    TBitmap large;
    FillPattern(large, 420, 300);
    Clipboard().Assign(&large);
    TChild requestor;
    std::string display = Xvfb->Server.Display();
    requestor.StartFunction([display] { return RawRequestorThatLeaves(display, "image/bmp"); });
    ASSERT_EQ(requestor.WaitPumping(), 0);
    EXPECT_EQ(requestor.Output, "INCR\n");
    Pump();

    // The transfer to the window that went is dropped without errors, and
    // the next reader gets the whole picture.
    std::string bmp = Xclip({ "-o", "-t", "image/bmp" });
    TMemoryStream stream(std::vector<uint8_t>(bmp.begin(), bmp.end()));
    TBitmap read;
    read.LoadFromStream(stream);
    EXPECT_EQ(WrongPixels(large, read), 0);
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11ClipboardTest, EmptyDataGivesTheClipboardUp)
{
    Clipboard().SetAsText("kept");
    Atom clipboard = XInternAtom(Dpy(), "CLIPBOARD", False);
    EXPECT_NE(XGetSelectionOwner(Dpy(), clipboard), static_cast<Window>(None));
    Clipboard().Clear();
    EXPECT_FALSE(Backend->OwnsClipboard());
    EXPECT_EQ(XGetSelectionOwner(Dpy(), clipboard), static_cast<Window>(None));
    EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard().AsText(), "");
}

} // namespace
} // namespace tarvo
