#pragma once

#include "host/platform/Backend.h"
#include "host/core/Types.h"

#include <memory>

union _XEvent;
struct _XGC;

namespace tarvo {

class TX11Connection;
class TX11Image;

// A form's top-level X window. Its client area is the whole window (no
// border of its own); the window's position is the form's Left and Top.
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
    void SetVisible(bool visible) override;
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

    // Handles an event of this window. The form, and with it this window,
    // may be deleted inside.
    void HandleEvent(_XEvent& event);
    // The server has read the shared image up to the request serial.
    void ImageCompleted(unsigned long serial);

private:
    void HandlePointerEvent(_XEvent& event);
    void SetSizeHints(const TRect& screenRect);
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
    // Where the pointer and the window were when the move began.
    TPoint FMoveAnchor;
    TPoint FMoveOrigin;
};

} // namespace tarvo
