/*
 * Binds a canvas to a form's back buffer, offset to a control's origin and clipped to a given
 * rectangle.
 */
#include "host/controls/ControlCanvas.h"

#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"

namespace tarvo {

void BindControlCanvas(TCanvas& canvas, TBitmap& buffer, TPoint origin, const TRect& clip)
{
    canvas.SetSurface(buffer.Bits(), buffer.Width(), buffer.Height(), buffer.Width());
    canvas.SetOrigin(origin);
    canvas.SetClipRect(clip);
}

} // namespace tarvo
