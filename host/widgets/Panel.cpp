/*
 * Implements a panel control that paints a filled rectangle framed by an outer bevel, a border gap
 * and an inner bevel, then draws its caption on one line inside that frame. The frame setters
 * check their ranges and call FrameChanged, which realigns children and repaints; a change of
 * alignment only repaints. ClientRect and Paint both inset by the border width plus one bevel
 * width for each bevel that is not bvNone. DescribeProperties registers the streamed properties;
 * the Color default it gives matches what the constructor sets.
 */
#include "host/widgets/Panel.h"

#include "host/core/Exceptions.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Bevel.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo {

namespace {

// The largest bevel or border width, so that the frame's arithmetic stays
// within int for any control size.
constexpr int MaxFrameWidth = 10000;

// Shared by the BevelInner and BevelOuter property registrations.
const TEnumNames BevelCutNames { "bvNone", "bvLowered", "bvRaised", "bvSpace" };

} // namespace

TPanel::TPanel(TComponent* owner)
    : TCustomControl(owner)
{
    // csAcceptsControls lets other controls sit on the panel; csOpaque fits Paint, which fills the
    // whole bounds before drawing anything else.
    SetControlStyle(ControlStyle() + TControlStyle { csAcceptsControls, csOpaque });
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::DescribeProperties(TPropertyList<TPanel>& p)
{
    p.Inherit<TCustomControl>();
    p.Publish("Align");
    p.Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment, taCenter,
        { "taLeftJustify", "taRightJustify", "taCenter" });
    p.Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner, bvNone, BevelCutNames);
    p.Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised, BevelCutNames);
    // These ranges repeat the checks in SetBevelWidth and SetBorderWidth.
    p.Int("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1).Range(1, MaxFrameWidth);
    p.Int("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, 0).Range(0, MaxFrameWidth);
    p.Publish("Caption");
    p.Publish("Color");
    p.Default("Color", clBtnFace);
    p.Publish("Enabled");
    p.Publish("Font");
    p.Publish("ParentColor");
    p.Default("ParentColor", false);
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("PopupMenu");
    p.Publish("ShowHint");
    p.Publish("TabOrder");
    p.Publish("TabStop");
    p.Publish("Visible");
}

void TPanel::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value)
{
    if (value == FBevelInner)
        return;
    FBevelInner = value;
    FrameChanged();
}

void TPanel::SetBevelOuter(TBevelCut value)
{
    if (value == FBevelOuter)
        return;
    FBevelOuter = value;
    FrameChanged();
}

void TPanel::SetBevelWidth(int value)
{
    if (value < 1 || value > MaxFrameWidth)
        throw ERangeError("BevelWidth " + std::to_string(value) + " is outside 1.." + std::to_string(MaxFrameWidth));
    if (value == FBevelWidth)
        return;
    FBevelWidth = value;
    FrameChanged();
}

void TPanel::SetBorderWidth(int value)
{
    if (value < 0 || value > MaxFrameWidth)
        throw ERangeError("BorderWidth " + std::to_string(value) + " is outside 0.." + std::to_string(MaxFrameWidth));
    if (value == FBorderWidth)
        return;
    FBorderWidth = value;
    FrameChanged();
}

void TPanel::FrameChanged()
{
    // Realign comes first because ClientRect shrinks or grows with the frame, so aligned children
    // must be laid out again.
    Realign();
    Invalidate();
}

TRect TPanel::ClientRect() const
{
    // Example: BorderWidth 2, both bevels not bvNone and BevelWidth 3 give an inset of 8, so a
    // 185x41 panel has client rect (8,8,177,33). At width 10 the same frame gives x = min(8,5) = 5
    // and right = max(5,2) = 5, an empty area.
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    // A panel smaller than its frame has an empty client area at its middle.
    int x = std::min(inset, Width() / 2);
    int y = std::min(inset, Height() / 2);
    return Rect(x, y, std::max(x, Width() - inset), std::max(y, Height() - inset));
}

void TPanel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    auto bevel = [&](TBevelCut cut) {
        switch (cut) {
        case bvNone:
            break;
        case bvLowered:
            Frame3D(canvas, r, BevelShadow, BevelLight, FBevelWidth);
            break;
        case bvRaised:
            Frame3D(canvas, r, BevelLight, BevelShadow, FBevelWidth);
            break;
        case bvSpace:
            // A space bevel only shrinks the rectangle, leaving the panel colour showing where a
            // bevel would be.
            r = Rect(r.Left + FBevelWidth, r.Top + FBevelWidth, r.Right - FBevelWidth, r.Bottom - FBevelWidth);
            break;
        }
    };
    bevel(FBevelOuter);
    r = Rect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth);
    bevel(FBevelInner);
    // Nothing is drawn when the caption is empty or the frame has used up the whole area.
    if (Caption().empty() || r.Width() <= 0 || r.Height() <= 0)
        return;
    int flags = DT_VCENTER | DT_SINGLELINE;
    switch (FAlignment) {
    case taLeftJustify:
        // Left and right captions keep a 2-pixel gap from the frame; a centred caption needs none.
        r.Left += 2;
        break;
    case taRightJustify:
        flags |= DT_RIGHT;
        r.Right -= 2;
        break;
    case taCenter:
        flags |= DT_CENTER;
        break;
    }
    // A clear brush draws the text over the filled background without a box behind it.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    // Set after Assign so the disabled colour replaces the control's font colour.
    if (!Enabled())
        canvas->Font()->SetColor(theme::TextDisabled);
    canvas->DrawText(Caption(), r, flags);
}

} // namespace tarvo
