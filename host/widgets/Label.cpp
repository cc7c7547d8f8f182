/*
 * Implements a static text control whose setters store a property, return early on an unchanged
 * value, and then repaint, resize through AdjustBounds, or do both. AdjustBounds measures the
 * caption with the same flags that TextFlags gives Paint, so the measured size matches what is
 * drawn. WndProc turns a matching accelerator keystroke into focus on FocusControl. Notification
 * clears that pointer when the control it names is removed. Resizing is skipped while the
 * component is loading, and Loaded runs it once streaming ends.
 */
#include "host/widgets/Label.h"

#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

namespace tarvo {

TLabel::TLabel(TComponent* owner)
    : TGraphicControl(owner)
{
    // The label starts opaque because Transparent defaults to false; SetTransparent keeps csOpaque
    // in step with that property afterwards.
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque, csReplicatable });
    SetBounds(0, 0, 65, 17);
    // With AutoSize on by default, the 65x17 bounds are replaced at once by the caption's measured
    // size, unless the component is loading.
    AdjustBounds();
}

void TLabel::DescribeProperties(TPropertyList<TLabel>& p)
{
    // The defaults given to Enum and Bool match the field initializers in the class, so a freshly
    // built label already holds each default.
    p.Inherit<TGraphicControl>();
    p.Publish("Align");
    p.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, taLeftJustify,
        { "taLeftJustify", "taRightJustify", "taCenter" });
    p.Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true);
    p.Publish("Caption");
    p.Publish("Color");
    p.Publish("Enabled");
    p.Component("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
    p.Publish("Font");
    p.Enum("Layout", &TLabel::Layout, &TLabel::SetLayout, tlTop, { "tlTop", "tlCenter", "tlBottom" });
    p.Publish("ParentColor");
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Bool("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar, true);
    p.Publish("ShowHint");
    p.Bool("Transparent", &TLabel::Transparent, &TLabel::SetTransparent, false);
    p.Publish("Visible");
    p.Bool("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false);
}

void TLabel::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    Invalidate();
}

void TLabel::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    // Turning AutoSize on resizes at once; turning it off keeps the current bounds, because
    // AdjustBounds returns early.
    AdjustBounds();
}

void TLabel::SetWordWrap(bool value)
{
    if (value == FWordWrap)
        return;
    FWordWrap = value;
    // Wrapping changes where lines break, so both the size and the drawn text change.
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    // A transparent label shows its parent, so it is not opaque.
    if (value)
        SetControlStyle(ControlStyle() - TControlStyle { csOpaque });
    else
        SetControlStyle(ControlStyle() + TControlStyle { csOpaque });
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value)
{
    if (value == FShowAccelChar)
        return;
    FShowAccelChar = value;
    // ShowAccelChar decides whether DT_NOPREFIX is set, and so whether each '&' takes width and
    // the next character is underlined.
    AdjustBounds();
    Invalidate();
}

void TLabel::SetFocusControl(TWinControl* value)
{
    if (value == FFocusControl)
        return;
    FFocusControl = value;
    // FreeNotification makes the focus control report its removal, which Notification uses to drop
    // the pointer.
    if (value)
        value->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

void TLabel::Loaded()
{
    // AdjustBounds returned early throughout loading, so the size is worked out here once all
    // properties have been read.
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::WndProc(TMessage& message)
{
    // The accelerator is handled only when there is a target, the label is enabled, prefixes are
    // shown, the character matches the caption's accelerator, and the target can take focus;
    // otherwise the message goes to the base class.
    if (message.Msg == CM_DIALOGCHAR && FFocusControl && Enabled() && FShowAccelChar
        && theme::IsAccel(static_cast<char32_t>(message.WParam), Caption()) && FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        message.Result = 1;
        return;
    }
    TGraphicControl::WndProc(message);
}

void TLabel::CMTextChanged(TMessage& message)
{
    TGraphicControl::CMTextChanged(message);
    AdjustBounds();
}

void TLabel::CMFontChanged(TMessage& message)
{
    TGraphicControl::CMFontChanged(message);
    AdjustBounds();
}

int TLabel::TextFlags() const
{
    // DT_EXPANDTABS is always set. For example, WordWrap on, ShowAccelChar off and taCenter give
    // DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER.
    int flags = DT_EXPANDTABS;
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    switch (FAlignment) {
    case taLeftJustify:
        flags |= DT_LEFT;
        break;
    case taRightJustify:
        flags |= DT_RIGHT;
        break;
    case taCenter:
        flags |= DT_CENTER;
        break;
    }
    return flags;
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize || ComponentState().Contains(csLoading))
        return;
    // An empty caption still takes the height of a line.
    std::string text = Caption();
    // A caption of only "&" draws no character while prefixes are shown, so a space is added to
    // give it a measurable line.
    if (text.empty() || (FShowAccelChar && text == "&"))
        text += ' ';
    // With WordWrap, the current width is passed so that DT_CALCRECT wraps within it and returns
    // the height. Without it, a zero width lets the text set its own width.
    TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
    TTextRenderer().DrawText(*Font(), TTextTarget {}, text, r, TextFlags() | DT_CALCRECT);
    int width = FWordWrap ? Width() : r.Width();
    // A right-justified label keeps its right edge. For example, Left 10, Width 65 and a text
    // width of 40 give a left of 35, so the right edge stays at 75.
    int left = FAlignment == taRightJustify && !FWordWrap ? Left() + Width() - width : Left();
    SetBounds(left, Top(), width, r.Height());
}

void TLabel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
    }
    canvas->Font()->Assign(Font());
    // The font is copied first and then recoloured, so only the colour differs when the label is
    // disabled.
    if (!Enabled())
        canvas->Font()->SetColor(theme::TextDisabled);
    // A clear brush draws the text without a background of its own, over the fill or over the
    // parent when transparent.
    canvas->Brush()->SetStyle(bsClear);
    int flags = TextFlags();
    // The text is measured on a copy of the rectangle. tlBottom moves it down by the whole spare
    // height and tlCenter by half. For example, a client height of 17 and a text height of 13 give
    // a spare of 4, so centring moves the text down 2.
    if (FLayout != tlTop) {
        TRect calc = r;
        canvas->DrawText(Caption(), calc, flags | DT_CALCRECT);
        int spare = r.Height() - calc.Height();
        r.Top += FLayout == tlBottom ? spare : spare / 2;
    }
    canvas->DrawText(Caption(), r, flags);
}

} // namespace tarvo
