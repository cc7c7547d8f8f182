#include "host/widgets/GroupBox.h"

#include "host/controls/Form.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo {

namespace {

// Where the caption starts from the left edge, and the space kept clear
// of the frame line on each side of it.
constexpr int CaptionIndent = 8;
constexpr int CaptionGap = 2;

// The first control inside parent, depth first in tab order, that can take
// the focus with Tab.
TWinControl* FirstTabStop(const TWinControl* parent)
{
    for (TWinControl* c : parent->TabList()) {
        if (c->TabStop() && c->CanFocus())
            return c;
        if (TWinControl* inner = FirstTabStop(c))
            return inner;
    }
    return nullptr;
}

} // namespace

TGroupBox::TGroupBox(TComponent* owner)
    : TCustomControl(owner)
{
    SetControlStyle(ControlStyle() + TControlStyle { csAcceptsControls, csOpaque });
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::DescribeProperties(TPropertyList<TGroupBox>& p)
{
    p.Inherit<TCustomControl>();
    p.Publish("Align");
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

int TGroupBox::CaptionHeight() const { return TTextRenderer().TextHeight(*Font(), "0"); }

TRect TGroupBox::ClientRect() const
{
    // Inside the one-pixel frame with a pixel to spare, and below the
    // caption that sits on the top edge.
    int top = std::min(CaptionHeight() + 2, Height());
    int x = std::min(2, Width() / 2);
    return Rect(x, top, std::max(x, Width() - 2), std::max(top, Height() - 2));
}

void TGroupBox::PaintFrame(TCanvas* canvas)
{
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(Rect(0, 0, Width(), Height()));
    canvas->Font()->Assign(Font());
    int textHeight = CaptionHeight();
    theme::DrawFrame(canvas, Rect(0, textHeight / 2, Width(), Height()), Enabled() ? theme::Border : theme::BorderDisabled);
    if (Caption().empty())
        return;
    TRect text = Rect(CaptionIndent, 0, CaptionIndent, textHeight);
    canvas->DrawText(Caption(), text, DT_SINGLELINE | DT_CALCRECT);
    text.Right = std::min(text.Right, Width() - CaptionIndent);
    if (text.Right <= text.Left)
        return;
    // The frame line stops short of the caption.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(Rect(text.Left - CaptionGap, 0, text.Right + CaptionGap, textHeight));
    canvas->Brush()->SetStyle(bsClear);
    if (!Enabled())
        canvas->Font()->SetColor(theme::TextDisabled);
    canvas->DrawText(Caption(), text, DT_SINGLELINE);
}

void TGroupBox::Paint() { PaintFrame(Canvas()); }

void TGroupBox::CMFontChanged(TMessage& message)
{
    TCustomControl::CMFontChanged(message);
    Realign();
}

void TGroupBox::WndProc(TMessage& message)
{
    if (message.Msg == CM_DIALOGCHAR && theme::IsAccel(static_cast<char32_t>(message.WParam), Caption())) {
        TWinControl* target = TabStop() && CanFocus() ? this : FirstTabStop(this);
        if (target) {
            target->SetFocus();
            message.Result = 1;
            return;
        }
    }
    TCustomControl::WndProc(message);
}

} // namespace tarvo
