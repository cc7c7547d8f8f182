#pragma once

#include "host/core/Types.h"

namespace tarvo {

class TBitmap;
class TCanvas;

// Points canvas at a control's part of its form's back buffer: the
// canvas's (0, 0) is origin of the buffer, and drawing is clipped to clip
// (in buffer coordinates).
void BindControlCanvas(TCanvas& canvas, TBitmap& buffer, TPoint origin, const TRect& clip);

} // namespace tarvo
