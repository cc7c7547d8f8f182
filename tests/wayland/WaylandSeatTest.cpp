// The Wayland backend under a compositor with a real seat: weston runs on a
// private X server, the test clicks and types there through XTEST, and our
// forms get that input from weston with weston's own serials. A second
// client (a program of its own, with its own event loop) takes the other
// end of the clipboard.

#include "host/controls/Clipboard.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/PngFile.h"
#include "host/graphics/Region.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "skin/KrSkin.h"
#include "tests/support/TempDir.h"
#include "tests/wayland/WaylandFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo {

// Readable failure messages.
void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << "," << p.Y << ")"; }

// Whether the pointer is over the window (a function of its own here:
// Xlib, included below, has a macro of the accessor's name).
inline bool PointerIsOver(const TWaylandConnection& connection, const TWaylandWindow* window)
{
    return connection.PointerWindow() == window;
}
} // namespace tarvo

// Xlib last: its macros (None, Bool, True, ...) would clash with ours.
#include "tests/wayland/NestedWeston.h"

extern char** environ;

namespace tarvo {
namespace {

using test::TNestedWeston;

// Where weston shows a form: the offset at which every pixel of the form's
// back buffer inside its window region is on the output (sampled on a grid
// first, then checked whole), or nothing.
std::optional<TPoint> FindForm(const std::vector<uint32_t>& screen, int width, int height, const TForm& form)
{
    const TBitmap& pixels = *form.BackBuffer();
    const TRegion* region = form.WindowRegion();
    auto inside = [&](int x, int y) { return !region || region->PtInRegion(x, y); };
    std::vector<TPoint> samples, all;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            if (inside(x, y)) {
                all.push_back(TPoint { x, y });
                if (x % 7 == 3 && y % 7 == 3)
                    samples.push_back(TPoint { x, y });
            }
    auto matches = [&](int ox, int oy, const std::vector<TPoint>& points) {
        for (TPoint p : points)
            if (screen[static_cast<size_t>(oy + p.Y) * width + ox + p.X] != (pixels.ScanLine(p.Y)[p.X] & 0xFFFFFFu))
                return false;
        return true;
    };
    for (int oy = 0; oy + pixels.Height() <= height; ++oy)
        for (int ox = 0; ox + pixels.Width() <= width; ++ox)
            if (matches(ox, oy, samples) && matches(ox, oy, all))
                return TPoint { ox, oy };
    return std::nullopt;
}

// The bounding box of the pixels of one colour on the output.
TRect FindColour(const std::vector<uint32_t>& screen, int width, int height, uint32_t rgb)
{
    TRect box { width, height, 0, 0 };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (screen[static_cast<size_t>(y) * width + x] == rgb) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Right > box.Left ? box : TRect {};
}

TPoint Offset(TPoint p, int dx, int dy) { return TPoint { p.X + dx, p.Y + dy }; }

// Noise, which PNG cannot make much smaller: a large picture is more than
// a pipe holds, and travels in many parts.
void FillNoise(TBitmap& bitmap, int width, int height)
{
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    uint32_t state = 0x12345678u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            bitmap.ScanLine(y)[x] = state & 0xFFFFFFu;
        }
}

// The pixels of a PNG that differ from the bitmap, or -1 for another size.
int WrongPixels(const TPngImage& png, const TBitmap& expected)
{
    if (png.Width != expected.Width() || png.Height != expected.Height())
        return -1;
    int wrong = 0;
    for (int y = 0; y < png.Height; ++y)
        for (int x = 0; x < png.Width; ++x)
            wrong += (png.Pixels[static_cast<size_t>(y) * png.Width + x] & 0xFFFFFFu) != expected.ScanLine(y)[x];
    return wrong;
}

// The second client (peer/WaylandClipboardPeer.cpp): a form of the colour
// PeerColour, started with its arguments, its standard output read line by
// line without blocking. Ended when the test is.
constexpr uint32_t PeerColour = 0x99CC33;

class TPeer {
public:
    TPeer(const std::string& socket, const std::vector<std::string>& arguments)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<std::string> args { WAYLAND_CLIPBOARD_PEER_PATH, socket };
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int failed = posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        FOut = fds[0];
        fcntl(FOut, F_SETFL, O_NONBLOCK);
        if (failed != 0)
            throw std::runtime_error("cannot start " + args[0]);
    }
    ~TPeer()
    {
        kill(FPid, SIGTERM);
        int status = 0;
        while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        close(FOut);
    }
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    // The next whole line the peer printed, if one has come.
    std::optional<std::string> Line()
    {
        char chunk[256];
        ssize_t n;
        while ((n = read(FOut, chunk, sizeof chunk)) > 0)
            FPending.append(chunk, static_cast<size_t>(n));
        size_t end = FPending.find('\n');
        if (end == std::string::npos)
            return std::nullopt;
        std::string line = FPending.substr(0, end);
        FPending.erase(0, end + 1);
        return line;
    }

private:
    pid_t FPid { -1 };
    int FOut { -1 };
    std::string FPending;
};

class WaylandSeatTest : public test::WaylandFixture {
protected:
    static void SetUpTestSuite()
    {
        Seat = std::make_unique<TNestedWeston>();
        try {
            Seat->Start(800, 600);
        } catch (const test::TNestedWestonMissing& e) {
            Missing = e.what();
        } catch (const std::exception& e) {
            Error = e.what();
        }
    }
    static void TearDownTestSuite()
    {
        // Connections go before their compositor does.
        Application().SetBackend(nullptr);
        Seat.reset();
    }

    void SetUp() override
    {
        if (!Missing.empty())
            GTEST_SKIP() << Missing;
        ASSERT_TRUE(Error.empty()) << Error;
        InstallBackend(Seat->SocketPath());
        Seat->EnterPointer(Seat->Width() - 1, Seat->Height() - 1);
    }

    // Waits until weston shows the form fully drawn, and returns where.
    // The pointer waits in the bottom right corner meanwhile: weston draws
    // its image over whatever is under it.
    TPoint WhereIs(TForm& form)
    {
        Seat->MovePointer(Seat->Width() - 1, Seat->Height() - 1);
        std::optional<TPoint> at;
        PumpUntil([&] {
            at = FindForm(Seat->Capture(), Seat->Width(), Seat->Height(), form);
            return at.has_value();
        });
        EXPECT_TRUE(at.has_value()) << "the form never showed on weston's output";
        return at.value_or(TPoint { 0, 0 });
    }

    // A click on the peer's form, once the pointer is over it; our loop
    // keeps running.
    void ClickPeer(TPeer& peer, TPoint at)
    {
        Seat->MovePointer(at.X, at.Y);
        EXPECT_EQ(PeerSays(peer), "over");
        Seat->Button(1, true);
        Seat->Button(1, false);
        PumpSettled();
    }

    // A press of the left button on a form of ours, once the pointer is
    // over it; handled before this returns.
    void Press(const TForm& form, TPoint at)
    {
        uint32_t before = Connection().PressSerial();
        Seat->MovePointer(at.X, at.Y);
        EXPECT_TRUE(PumpUntil([&] { return PointerIsOver(Connection(), WindowOf(form)); }))
            << "the pointer never came over the form";
        Seat->Button(1, true);
        EXPECT_TRUE(PumpUntil([&] { return Connection().PressSerial() != before; })) << "the press never came";
    }

    // A click on a form of ours, each event handled before the next.
    void Click(const TForm& form, TPoint at)
    {
        Press(form, at);
        Seat->Button(1, false);
        PumpSettled();
    }

    // Types one key, with Shift held for "Shift+" keys.
    void Type(const std::string& key)
    {
        bool shift = key.starts_with("Shift+");
        std::string name = shift ? key.substr(6) : key;
        if (shift)
            Seat->Key("Shift_L", true);
        Seat->Key(name, true);
        Seat->Key(name, false);
        if (shift)
            Seat->Key("Shift_L", false);
    }

    // Runs the event loop until weston has handled everything sent so far.
    void PumpSettled()
    {
        for (int i = 0; i < 3; ++i) {
            Connection().Roundtrip();
            Application().ProcessMessages();
            Application().Backend().ProcessEvents(10);
        }
    }

    // Starts the peer and waits for its form on the output (the newest
    // window, so on top of ours).
    std::unique_ptr<TPeer> StartPeer(const std::vector<std::string>& arguments, TRect& where)
    {
        auto peer = std::make_unique<TPeer>(Seat->SocketPath(), arguments);
        std::optional<std::string> line;
        EXPECT_TRUE(PumpUntil([&] { return (line = peer->Line()).has_value(); })) << "the peer never started";
        EXPECT_EQ(line.value_or(""), "ready");
        Seat->MovePointer(Seat->Width() - 1, Seat->Height() - 1);
        EXPECT_TRUE(PumpUntil([&] {
            where = FindColour(Seat->Capture(), Seat->Width(), Seat->Height(), PeerColour);
            return where.Width() == 160 && where.Height() == 100;
        })) << "the peer's form never showed whole";
        return peer;
    }

    std::string PeerSays(TPeer& peer)
    {
        std::optional<std::string> line;
        EXPECT_TRUE(PumpUntil([&] { return (line = peer.Line()).has_value(); })) << "the peer said nothing";
        return line.value_or("");
    }

    // One compositor for all the tests here.
    static inline std::unique_ptr<TNestedWeston> Seat;
    static inline std::string Missing;
    static inline std::string Error;
};

// A form with a button that counts its clicks and an edit. Each has a
// colour of its own, so that a form just closed, which weston may still
// show for a moment, is never taken for the next one.
struct TButtonAndEdit {
    std::unique_ptr<TForm> Form;
    TButton* Button { nullptr };
    TEdit* Edit { nullptr };
    int Clicks { 0 };

    TButtonAndEdit()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 220, 110);
        static int made = 0;
        Form->SetColor(0x00D0E0F0 + 0x000B0503 * (made++ % 16));
        Button = new TButton(Form.get());
        Button->SetParent(Form.get());
        Button->SetBounds(20, 15, 90, 28);
        Button->SetCaption("Press");
        Button->OnClick = [this](TObject*) { ++Clicks; };
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(20, 60, 170, 24);
    }
};

TEST_F(WaylandSeatTest, ARealClickReachesTheButtonAndRealKeysLandInTheEdit)
{
    TButtonAndEdit form;
    ShowForm(*form.Form);
    TPoint at = WhereIs(*form.Form);
    ASSERT_FALSE(HasFailure());

    Click(*form.Form, Offset(at, 60, 29));
    EXPECT_EQ(form.Clicks, 1);
    EXPECT_NE(Connection().PressSerial(), 0u);
    // A press beside the button clicks nothing.
    Click(*form.Form, Offset(at, 150, 29));
    EXPECT_EQ(form.Clicks, 1);

    struct TCase {
        const char* Name;
        std::vector<std::string> Keys;
        std::string Expected;
    };
    const TCase cases[] = {
        { "letters and digits", { "t", "a", "r", "v", "o", "2" }, "tarvo2" },
        { "Shift makes capitals and the shifted digit", { "Shift+h", "i", "Shift+1" }, "Hi!" },
        { "BackSpace deletes before the caret", { "a", "b", "c", "BackSpace", "d" }, "abd" },
        { "space and punctuation", { "a", "space", "period", "minus" }, "a .-" },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        form.Edit->SetText("");
        Click(*form.Form, Offset(at, 100, 72));
        ASSERT_TRUE(form.Edit->Focused());
        for (const std::string& key : t.Keys)
            Type(key);
        PumpUntil([&] { return form.Edit->Text() == t.Expected; });
        EXPECT_EQ(form.Edit->Text(), t.Expected);
    }
}

TEST_F(WaylandSeatTest, DraggingASkinnedFormByItsFaceMovesItsWindow)
{
    std::unique_ptr<TForm> form = test::LoadStopwatch();
    ShowForm(*form);
    TPoint at = WhereIs(*form);
    ASSERT_FALSE(HasFailure());
    // A point of the skin's face that no other control covers.
    TPoint face { -1, -1 };
    const TRegion* region = form->WindowRegion();
    for (int y = 10; y < form->Height() && face.X < 0; y += 4)
        for (int x = 10; x < form->Width() && face.X < 0; x += 4)
            if (region->PtInRegion(x, y) && dynamic_cast<TKrSkin*>(form->ControlAtPos(TPoint { x, y })))
                face = TPoint { x, y };
    ASSERT_GE(face.X, 0) << "the stopwatch shows no face to drag by";

    Press(*form, Offset(at, face.X, face.Y));
    ASSERT_FALSE(HasFailure());
    // weston now moves the window with the pointer, until the release:
    // towards the side with room, the form kept whole on the output.
    const TPoint moved { at.X + form->Width() + 37 <= Seat->Width() ? 37 : -37,
        at.Y + form->Height() + 23 <= Seat->Height() ? 23 : -23 };
    for (int step = 1; step <= 4; ++step) {
        Seat->MovePointer(at.X + face.X + moved.X * step / 4, at.Y + face.Y + moved.Y * step / 4);
        PumpSettled();
    }
    Seat->Button(1, false);
    PumpSettled();
    EXPECT_EQ(WhereIs(*form), Offset(at, moved.X, moved.Y));
}

TEST_F(WaylandSeatTest, APopupOpenedByAClickStaysUntilAPressOutsideOurWindows)
{
    // The popup's grab takes the serial of the click that opened it; with
    // any other weston dismisses the popup at once.
    TButtonAndEdit form;
    TForm popup(nullptr);
    popup.SetBorderStyle(bsNone);
    popup.SetBounds(0, 0, 90, 50);
    popup.SetColor(0x00203040);
    popup.SetPopupParent(form.Form.get());
    form.Button->OnClick = [&](TObject*) { popup.ShowPopup(form.Form->Left() + 20, form.Form->Top() + 45); };
    ShowForm(*form.Form);
    TPoint at = WhereIs(*form.Form);
    ASSERT_FALSE(HasFailure());
    Click(*form.Form, Offset(at, 60, 29));
    ASSERT_TRUE(PumpUntil([&] { return WindowOf(popup) && WindowOf(popup)->Commits() > 0; }));
    ASSERT_TRUE(WindowOf(popup)->ShownAsPopup());
    // Shown where asked, relative to the form, and still open a while on.
    EXPECT_EQ(WhereIs(popup), Offset(at, 20, 45));
    PumpSettled();
    EXPECT_TRUE(popup.Visible());

    // A press on the desktop, outside both windows, dismisses it.
    TPoint outside { at.X > 150 ? 10 : Seat->Width() - 10, Seat->Height() - 10 };
    Seat->MovePointer(outside.X, outside.Y);
    Seat->Button(1, true);
    Seat->Button(1, false);
    EXPECT_TRUE(PumpUntil([&] { return !popup.Visible(); })) << "the popup stayed open";
    EXPECT_EQ(form.Clicks, 0);
}

TEST_F(WaylandSeatTest, WhatWeCopyAfterAClickAnotherClientPastes)
{
    TBitmap small, large;
    FillNoise(small, 23, 17);
    FillNoise(large, 300, 200);
    const std::string longText(300000, 'x');
    struct TCase {
        const char* Name;
        std::function<void()> Copy;
        std::string Type;
        std::function<void(const std::string&)> Check;
    };
    auto decoded = [](const std::string& bytes) {
        return DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    const TCase cases[] = {
        { "text", [] { Clipboard().SetAsText("Grüße, tarvo"); }, MimeText,
            [](const std::string& bytes) { EXPECT_EQ(bytes, "Grüße, tarvo"); } },
        { "text larger than a pipe holds", [&] { Clipboard().SetAsText(longText); }, MimeText,
            [&](const std::string& bytes) { EXPECT_TRUE(bytes == longText) << bytes.size() << " bytes"; } },
        { "a bitmap, as PNG", [&] { Clipboard().Assign(&small); }, MimePng,
            [&](const std::string& bytes) { EXPECT_EQ(WrongPixels(decoded(bytes), small), 0); } },
        { "a large bitmap, as PNG", [&] { Clipboard().Assign(&large); }, MimePng,
            [&](const std::string& bytes) {
                EXPECT_GT(bytes.size(), 65536u);
                EXPECT_EQ(WrongPixels(decoded(bytes), large), 0);
            } },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        TButtonAndEdit form;
        form.Button->OnClick = [&](TObject*) { t.Copy(); };
        ShowForm(*form.Form);
        Click(*form.Form, Offset(WhereIs(*form.Form), 60, 29));
        ASSERT_TRUE(Backend->OwnsClipboard());

        test::TempDir dir;
        std::string file = dir.File("pasted");
        TRect peerAt;
        std::unique_ptr<TPeer> peer = StartPeer({ "paste", t.Type, file }, peerAt);
        ASSERT_FALSE(HasFailure());
        ClickPeer(*peer, TPoint { peerAt.Left + 80, peerAt.Top + 50 });
        // The peer reads from us while we keep serving.
        EXPECT_EQ(PeerSays(*peer), "pasted");
        t.Check(dir.Read("pasted"));
    }
}

TEST_F(WaylandSeatTest, WhatAnotherClientCopiesWePasteOnceWeHaveTheKeyboard)
{
    TBitmap picture;
    FillNoise(picture, 250, 160);
    std::vector<uint8_t> png = EncodePng(picture.ScanLine(0), 250, 160, 250);
    test::TempDir dir;
    dir.Write("text", "from the peer: ¡hola!");
    dir.Write("png", std::string(png.begin(), png.end()));
    TRect peerAt;
    std::unique_ptr<TPeer> peer
        = StartPeer({ "copy", MimeText, dir.File("text"), MimePng, dir.File("png") }, peerAt);
    ASSERT_FALSE(HasFailure());
    ClickPeer(*peer, TPoint { peerAt.Left + 80, peerAt.Top + 50 });
    ASSERT_EQ(PeerSays(*peer), "copied");

    // Our form, shown now, comes on top; a click gives it the keyboard and
    // with it the peer's selection.
    TButtonAndEdit form;
    ShowForm(*form.Form);
    Click(*form.Form, Offset(WhereIs(*form.Form), 150, 29));
    ASSERT_TRUE(PumpUntil([&] { return !Application().Backend().ClipboardFormats().empty(); }));
    EXPECT_FALSE(Backend->OwnsClipboard());
    EXPECT_EQ(Application().Backend().ClipboardFormats(), (std::vector<std::string> { MimeText, MimePng }));
    EXPECT_EQ(Clipboard().AsText(), "from the peer: ¡hola!");
    ASSERT_TRUE(Clipboard().HasFormat(CF_BITMAP));
    TBitmap pasted;
    pasted.Assign(&Clipboard());
    TPngImage back { pasted.Width(), pasted.Height(), {} };
    for (int y = 0; y < pasted.Height(); ++y)
        back.Pixels.insert(back.Pixels.end(), pasted.ScanLine(y), pasted.ScanLine(y) + pasted.Width());
    EXPECT_EQ(WrongPixels(back, picture), 0);
}

} // namespace
} // namespace tarvo
