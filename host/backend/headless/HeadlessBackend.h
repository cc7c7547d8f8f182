#pragma once

#include "host/platform/Backend.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class THeadlessBackend;

// A window in memory: it keeps what was presented, where it is, whether it
// shows and its shape.
class THeadlessWindow : public TNativeWindow {
public:
    THeadlessWindow(THeadlessBackend& backend, TForm* form);
    ~THeadlessWindow() override;

    void SetBounds(const TRect& screenRect) override { FBounds = screenRect; }
    void SetTitle(const std::string& title) override { FTitle = title; }
    void SetDecorated(bool decorated) override { FDecorated = decorated; }
    void SetResizable(bool resizable) override { FResizable = resizable; }
    void SetPopup(bool popup) override { FPopup = popup; }
    void SetTransientFor(TNativeWindow* owner) override { FTransientFor = owner; }
    void SetVisible(bool visible) override { FVisible = visible; }
    void SetRegion(const TRegion* region) override;
    void Present(const TRect& area) override;
    void SetCursor(TCursor cursor) override { FCursor = cursor; }
    void SetCapture(bool capture) override { FCapture = capture; }
    void BeginMove() override;

    TForm* Form() const { return FForm; }
    const TRect& ScreenBounds() const { return FBounds; }
    const std::string& Title() const { return FTitle; }
    bool Decorated() const { return FDecorated; }
    bool Resizable() const { return FResizable; }
    bool Popup() const { return FPopup; }
    TNativeWindow* TransientFor() const { return FTransientFor; }
    bool IsVisible() const { return FVisible; }
    const TRegion* Region() const { return FRegion ? &*FRegion : nullptr; }
    TCursor ShownCursor() const { return FCursor; }
    bool Captured() const { return FCapture; }
    // The pixels as last presented, 0x00RRGGBB words like a TBitmap.
    const TBitmap& Presented() const { return FPresented; }
    int PresentCount() const { return FPresentCount; }

private:
    THeadlessBackend& FBackend;
    TForm* FForm;
    TRect FBounds;
    std::string FTitle;
    bool FDecorated { true };
    bool FResizable { true };
    bool FPopup { false };
    TNativeWindow* FTransientFor { nullptr };
    bool FVisible { false };
    std::optional<TRegion> FRegion;
    TCursor FCursor { crDefault };
    bool FCapture { false };
    TBitmap FPresented;
    int FPresentCount { 0 };
};

// A window system in memory, for tests and for rendering without a
// display. Input is injected at form client coordinates and goes through
// the same dispatch as real input; pending paints run after each event, as
// they would before the next real event is handled. The clock is virtual:
// it stands still until a test advances it, which runs the timers that
// fall due on the way. The clipboard is the process's own. Input for a
// form that a handler has deleted meanwhile (a press whose click closed and
// freed it) is dropped. The work area
// is 1280 x 1024 pixels.
class THeadlessBackend : public TBackend {
public:
    std::string Name() const override { return "headless"; }
    std::unique_ptr<TNativeWindow> CreateWindow(TForm* form) override;
    // Runs one queued task (see Post). Waiting with nothing queued raises,
    // because nothing would ever arrive (timers wait for AdvanceClock).
    bool ProcessEvents(int timeoutMs) override;
    uint64_t Now() override { return FClock; }
    void SetClipboard(TClipboardData data) override { FClipboard = std::move(data); }
    std::vector<std::string> ClipboardFormats() override;
    std::optional<std::string> ClipboardData(const std::string& mimeType) override;

    // Pointer input at (x, y) of the form's client area. During an
    // interactive move, moves and the release carry the window along
    // instead, with points taken relative to where the window was when the
    // move began.
    void PointerPress(TForm& form, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
    void PointerMove(TForm& form, int x, int y, TShiftState shift = {});
    void PointerRelease(TForm& form, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
    void PointerLeave(TForm& form);
    // A left press and release at one point.
    void Click(TForm& form, int x, int y);
    // Two clicks in quick succession.
    void DoubleClick(TForm& form, int x, int y);
    // A press, moves in steps to (toX, toY), and a release there.
    void Drag(TForm& form, int fromX, int fromY, int toX, int toY, TShiftState shift = {});
    // The wheel turned by notches (positive away from the user).
    void Wheel(TForm& form, int x, int y, int notches, TShiftState shift = {});
    // Lets the clock run on, running every timer that falls due on the way
    // at its time; also keeps the next press from being part of a double
    // click.
    void AdvanceClock(uint64_t milliseconds);

    // Keyboard input to a form, as a keyboard would deliver it.
    void KeyDown(TForm& form, uint16_t key, TShiftState shift = {});
    void KeyUp(TForm& form, uint16_t key, TShiftState shift = {});
    // A key going down and up.
    void PressKey(TForm& form, uint16_t key, TShiftState shift = {});
    // Types UTF-8 text: each character as its key going down (letters,
    // digits and space have one), the character, and the key going up.
    void TypeText(TForm& form, std::string_view text);

    // Work for the event loop, run by ProcessEvents in order; lets tests
    // answer a modal dialog.
    void Post(std::function<void()> task) { FTasks.push_back(std::move(task)); }

    THeadlessWindow* WindowOf(const TForm& form) const;
    bool Moving() const { return FMoving != nullptr; }

private:
    friend class THeadlessWindow;
    void Deliver(TForm& form, TPointerEvent event);
    void DeliverKey(TForm& form, TKeyStroke stroke);

    std::vector<THeadlessWindow*> FWindows;
    TClipboardData FClipboard;
    std::deque<std::function<void()>> FTasks;
    uint64_t FClock { 1000000 };
    // The window an interactive move carries, where it was when the move
    // began, and the pointer's last screen position before it.
    THeadlessWindow* FMoving { nullptr };
    TRect FMoveStart;
    TPoint FPointer;
};

} // namespace tarvo
