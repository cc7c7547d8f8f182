/*
 * Keeps objects from firing OnChange on every edit: EndUpdate lowers an update count and calls
 * Changed, and Changed fires OnChange only when that count is zero. Clip and outline rects call
 * Changed only when a value actually differs, and their Assign copies each field inside a
 * TKrUpdateGuard scope.
 */
#include "foundation/KrClasses.h"

#include "host/streaming/TypInfo.h"

namespace tarvo {

void TKrPersistent::EndUpdate()
{
    // The check keeps the count from going negative; an unmatched EndUpdate still reaches Changed
    // and notifies.
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed();
}

void TKrPersistent::Changed()
{
    // Changes made while the count is above zero are dropped, not queued; the closing EndUpdate's
    // call reports them once.
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

void TKrClipRect::DescribeProperties(TPropertyList<TKrClipRect>& p)
{
    p.Inherit<TPersistent>();
    p.Int("Left", &TKrClipRect::Left, &TKrClipRect::SetLeft, 0);
    p.Int("Top", &TKrClipRect::Top, &TKrClipRect::SetTop, 0);
    p.Int("Width", &TKrClipRect::Width, &TKrClipRect::SetWidth, 0);
    p.Int("Height", &TKrClipRect::Height, &TKrClipRect::SetHeight, 0);
}

void TKrClipRect::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Setting identical bounds returns early, so no OnChange fires.
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Changed();
}

void TKrClipRect::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TKrClipRect*>(source)) {
        TKrUpdateGuard update(*this);
        SetLeft(other->Left());
        SetTop(other->Top());
        SetWidth(other->Width());
        SetHeight(other->Height());
        return;
    }
    // A source that is not a clip rect is passed to the base Assign.
    TKrPersistent::Assign(source);
}

void TKrOutlineRect::SetField(int32_t& field, int32_t value)
{
    if (field == value)
        return;
    field = value;
    Changed();
}

void TKrOutlineRect::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TKrOutlineRect*>(source)) {
        TKrUpdateGuard update(*this);
        SetLeftWidth(other->LeftWidth());
        SetTopHeight(other->TopHeight());
        SetRightWidth(other->RightWidth());
        SetBottomHeight(other->BottomHeight());
        return;
    }
    TKrPersistent::Assign(source);
}

} // namespace tarvo
