#pragma once

#include "host/controls/Control.h"
#include "host/core/Types.h"

#include <memory>
#include <string>

namespace tarvo {

class TForm;
class TRegion;

// What a form needs of a window system: one native window per form.
// Coordinates are screen pixels; a form's client area is the whole window.
class TNativeWindow {
public:
    virtual ~TNativeWindow() = default;

    virtual void SetBounds(const TRect& screenRect) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Borderless when false.
    virtual void SetDecorated(bool decorated) = 0;
    virtual void SetVisible(bool visible) = 0;
    // The window's shape for drawing and input; nil restores the rectangle.
    virtual void SetRegion(const TRegion* region) = 0;
    // Shows the area (client coordinates) of the form's back buffer.
    virtual void Present(const TRect& area) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    // Keeps pointer events coming to this window while a button is held.
    virtual void SetCapture(bool capture) = 0;
    // Starts the interactive move: the window follows the pointer until the
    // button is released.
    virtual void BeginMove() = 0;
};

// A window system: makes native windows and delivers their events to the
// forms' input dispatch (TForm::HandlePointer and friends).
class TBackend {
public:
    virtual ~TBackend() = default;

    virtual std::string Name() const = 0;
    virtual std::unique_ptr<TNativeWindow> CreateWindow(TForm* form) = 0;
    // Handles pending events; with wait, blocks until at least one arrives.
    // Returns false when there was nothing to handle.
    virtual bool ProcessEvents(bool wait) = 0;
    // Wakes a ProcessEvents that waits.
    virtual void Wake() { }
};

} // namespace tarvo
