#pragma once

#include "host/core/Types.h"
#include "host/platform/Backend.h"

#include <memory>

union _XEvent;
struct _XGC;

namespace tarvo {

class TX11Connection;
class TX11Image;

// A form's top-level X window. Its client area is the whole window (no
// border of its own); the window's position is the form's Left and Top.
//
// Input: pointer events and keys go to the form of the window they happen
// in (keys to the window with the keyboard focus), focus changes to
// TForm::WindowActivated. The wheel (buttons 4 and 5) turns as wheel
// events, never as presses.
//
// A popup is an override-redirect window that no window manager frames or
// moves. While one shows it holds the pointer grab, with events over our
// other windows reported to them as usual, so that a press anywhere else
// reaches the popup's form as a press outside it.
//
// The interactive move: a window manager that announces _NET_WM_MOVERESIZE
// moves the window itself. Otherwise the window grabs the pointer and
// follows its motion in root coordinates until a button is released; the
// form sees none of these events, the release included.
class TX11Window : public TNativeWindow {
public:
    TX11Window(std::shared_ptr<TX11Connection> connection, TForm* form);
    ~TX11Window() override;

    void SetBounds(const TRect& screenRect) override;
    void SetTitle(const std::string& title) override;
    void SetDecorated(bool decorated) override;
    void SetResizable(bool resizable) override;
    void SetPopup(bool popup) override;
    void SetTransientFor(TNativeWindow* owner) override;
    void SetVisible(bool visible) override;
    // Raises the window and gives it the keyboard: through the window
    // manager when one announces _NET_ACTIVE_WINDOW, by itself otherwise.
    // A window that is not mapped yet is activated once it is.
    void Activate() override;
    void SetRegion(const TRegion* region) override;
    void Present(const TRect& area) override;
    void SetCursor(TCursor cursor) override;
    void SetCapture(bool capture) override;
    void BeginMove() override;

    TForm* Form() const { return FForm; }
    unsigned long WindowId() const { return FWindow; }
    TCursor ShownCursor() const { return FCursor; }
    bool Moving() const { return FMoving; }
    bool UsesSharedMemory() const;
    bool Popup() const { return FPopup; }
    bool Resizable() const { return FResizable; }
    // Takes the pointer for the popup this window is.
    void GrabForPopup();
    // Whether the form captured the pointer (and the window shows).
    bool HoldsPointer() const { return FCaptured && FMapped && !FMoving; }
    // Takes the pointer again for the form's capture.
    void GrabForCapture() { Grab(); }

    // Handles an event of this window. The form, and with it this window,
    // may be deleted inside.
    void HandleEvent(_XEvent& event);
    // The server has read the shared image up to the request serial.
    void ImageCompleted(unsigned long serial);

private:
    void HandlePointerEvent(_XEvent& event);
    void HandleKeyEvent(_XEvent& event);
    void HandleFocusEvent(_XEvent& event);
    void HandleConfigure(_XEvent& event);
    void SetSizeHints(const TRect& screenRect);
    void SetWindowType();
    void ActivateNow();
    bool Grab();
    void MoveTo(int rootX, int rootY);
    void EndMove();

    std::shared_ptr<TX11Connection> FConnection;
    TForm* FForm;
    unsigned long FWindow { 0 };
    _XGC* FGC { nullptr };
    std::unique_ptr<TX11Image> FImage;
    TCursor FCursor { crDefault };
    bool FMapped { false };
    bool FParentIsRoot { true };
    bool FCaptured { false };
    bool FMoving { false };
    bool FResizable { true };
    bool FPopup { false };
    unsigned long FTransientFor { 0 };
    bool FActivateOnMap { false };
    // Set while the form follows a size the server reports, so that the
    // form's new bounds are not sent back as a request.
    bool FFollowing { false };
    // Where the pointer and the window were when the move began.
    TPoint FMoveAnchor;
    TPoint FMoveOrigin;
};

} // namespace tarvo
