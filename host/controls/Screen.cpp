#include "host/controls/Screen.h"

namespace tarvo {

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    if (OnCursorChange)
        OnCursorChange(this);
}

TScreen& Screen()
{
    static TScreen screen;
    return screen;
}

} // namespace tarvo
