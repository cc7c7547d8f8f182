/*
 * Holds the application-wide cursor and has every form of the application update its cursor
 * whenever it changes.
 */
#include "host/controls/Screen.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"

namespace tarvo {

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    for (TForm* form : Application().Forms())
        form->UpdateCursor();
}

TScreen& Screen()
{
    static TScreen screen;
    return screen;
}

} // namespace tarvo
