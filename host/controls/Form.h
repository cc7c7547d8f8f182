#pragma once

#include "host/controls/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace tarvo {

class TBitmap;
class TNativeWindow;
class TRegion;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8 };

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// A pointer event as a backend delivers it, in form client coordinates.
struct TPointerEvent {
    enum TKind { Press, Move, Release, Leave } Kind { Move };
    int X { 0 };
    int Y { 0 };
    TMouseButton Button { mbLeft };
    TShiftState Shift;
    // Milliseconds of a steady clock; decides double clicks.
    uint64_t Time { 0 };
};

// A top-level window. Left and Top are its position on the screen; its
// client area is all of it (a window manager adds its frame outside).
//
// Painting: the form owns a back buffer the size of its client area. An
// invalidated area is painted into it before the next event is handled
// (TApplication::ProcessMessages) or when Update/Repaint asks; the painted
// area is then presented through the native window.
//
// Input: pointer events reach the control that captured the pointer,
// otherwise the topmost control under the point that takes input. Points
// outside the window region reach nothing.
class TForm : public TCustomControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    void SetClientWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetClientHeight(int value) { SetBounds(Left(), Top(), Width(), value); }

    void Show();
    void Hide();
    void Close();
    // Shows the form and runs events until ModalResult is set or the form
    // is closed; returns the result.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }

    // The window's shape. Nil (or no call) keeps the full rectangle.
    void SetWindowRgn(const TRegion* region);
    const TRegion* WindowRegion() const { return FWindowRegion.get(); }

    TBitmap* BackBuffer() const { return FBackBuffer.get(); }
    TNativeWindow* NativeWindow() const { return FWindow.get(); }

    // Marks an area (client coordinates) to be painted.
    void InvalidateArea(const TRect& area);
    // Paints what is marked now and presents it.
    void PaintPending();
    bool HasPendingPaint() const;
    // Presents an area of the back buffer that was drawn outside a paint.
    void PresentArea(const TRect& area);

    // Input dispatch, called by the backend.
    void HandlePointer(const TPointerEvent& event);
    TControl* CaptureControl() const { return FCaptureControl; }
    void SetCaptureControl(TControl* control);
    TControl* HoverControl() const { return FHoverControl; }
    // Clears references to a control that leaves the form.
    void ForgetControl(TControl* control);
    // True while a pointer button is down on this form.
    bool PointerDown() const { return FButtonsDown != 0; }

    // Gives the window the cursor the pointer should show now.
    void UpdateCursor();

    // Moves the form on the screen, as the window system reports it.
    void WindowMoved(int left, int top);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TNotifyEvent OnPaint;

    void Paint() override;

protected:
    void WMSysCommand(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void CMTextChanged(TMessage& message) override;
    void BoundsChanged() override;
    void SetParent(TWinControl* parent) override;

private:
    void EnsureWindow();
    void ResizeBackBuffer();
    void UpdateHover(TControl* target);
    TControl* FindTarget(int x, int y) const;
    TCursor EffectiveCursor() const;
    bool InsideRegion(int x, int y) const;

    TFormBorderStyle FBorderStyle { bsSizeable };
    int FModalResult { mrNone };
    std::unique_ptr<TBitmap> FBackBuffer;
    std::unique_ptr<TRegion> FInvalid;
    std::unique_ptr<TRegion> FWindowRegion;
    std::unique_ptr<TNativeWindow> FWindow;
    TControl* FCaptureControl { nullptr };
    TControl* FHoverControl { nullptr };
    TControl* FPressedControl { nullptr };
    int FButtonsDown { 0 };
    uint64_t FLastPressTime { 0 };
    TControl* FLastPressControl { nullptr };
    // The control an input handler is running for; cleared when it goes.
    TControl* FDispatchTarget { nullptr };
    bool FPainting { false };
};

} // namespace tarvo
