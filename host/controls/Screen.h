#pragma once

#include "host/core/Object.h"
#include "host/platform/Cursors.h"

#include <cstdint>

namespace tarvo {

// The screen the application runs on: the cursor shown over all its windows
// (crDefault lets each control show its own) and the screen resolution.
class TScreen : public TObject {
public:
    TCursor Cursor() const { return FCursor; }
    // Shows cursor over every window of the application at once.
    void SetCursor(TCursor cursor);
    int PixelsPerInch() const { return 96; }

    // Called after the cursor changed; the application sets it to update
    // the windows.
    TNotifyEvent OnCursorChange;

private:
    TCursor FCursor { crDefault };
};

// The process's one screen object.
TScreen& Screen();

} // namespace tarvo
