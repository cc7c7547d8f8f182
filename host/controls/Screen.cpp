#include "host/controls/Screen.h"

namespace tarvo {

TScreen& Screen()
{
    static TScreen screen;
    return screen;
}

} // namespace tarvo
