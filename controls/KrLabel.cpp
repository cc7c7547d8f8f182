#include "controls/KrLabel.h"

#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"

namespace tarvo {

namespace {

int AlignmentFlag(TKrAlignment alignment)
{
    switch (alignment) {
    case kaLeftJustify:
        return DT_LEFT;
    case kaRightJustify:
        return DT_RIGHT;
    case kaCenter:
        return DT_CENTER;
    }
    return DT_LEFT;
}

int WordWrapFlag(bool wordWrap) { return wordWrap ? DT_WORDBREAK : 0; }

} // namespace

TKrLabel::TKrLabel(TComponent* owner)
    : TKrSkinGraphicControl(owner)
{
    SetControlStyle(ControlStyle() + TControlStyle { csReplicatable });
    SetWidth(65);
    SetHeight(17);
}

void TKrLabel::DescribeProperties(TPropertyList<TKrLabel>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.Enum("Alignment", &TKrLabel::Alignment, &TKrLabel::SetAlignment, kaLeftJustify,
        { "kaLeftJustify", "kaRightJustify", "kaCenter" });
    p.Bool("AutoSize", &TKrLabel::AutoSize, &TKrLabel::SetAutoSize, true);
    p.Enum("Layout", &TKrLabel::Layout, &TKrLabel::SetLayout, klTop, { "klTop", "klCenter", "klBottom" });
    p.Bool("WordWrap", &TKrLabel::WordWrap, &TKrLabel::SetWordWrap, false);
    p.Bool("FormDrag", &TKrLabel::FormDrag, &TKrLabel::SetFormDrag, true);
    p.Publish("Align");
    p.Publish("Caption");
    p.Publish("Enabled");
    p.Publish("Font");
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrLabel::SetAlignment(TKrAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    RepaintControl();
}

void TKrLabel::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    AdjustBounds();
}

void TKrLabel::SetLayout(TKrTextLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    RepaintControl();
}

void TKrLabel::SetWordWrap(bool value)
{
    if (value == FWordWrap)
        return;
    FWordWrap = value;
    AdjustBounds();
    RepaintControl();
}

int TKrLabel::DrawFlags() const { return WordWrapFlag(FWordWrap) | DT_EXPANDTABS | AlignmentFlag(FAlignment); }

void TKrLabel::Loaded()
{
    TKrSkinGraphicControl::Loaded();
    AdjustBounds();
}

void TKrLabel::DoDrawText(TRect& rect, int flags)
{
    TCanvas* canvas = GetBitmapCanvas();
    canvas->Font()->Assign(Font());
    if (Enabled()) {
        canvas->DrawText(Caption(), rect, flags);
        return;
    }
    // Embossed: a highlight copy one pixel right and down, under the text
    // in the shadow colour at its own place.
    rect = OffsetRect(rect, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawText(Caption(), rect, flags);
    rect = OffsetRect(rect, -1, -1);
    canvas->Font()->SetColor(clBtnShadow);
    canvas->DrawText(Caption(), rect, flags);
}

void TKrLabel::Paint()
{
    PaintBackImage();
    GetBitmapCanvas()->Brush()->SetStyle(bsClear);
    TRect r = ClientRect();
    int flags = DrawFlags();
    if (FLayout != klTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        int dy = 0;
        switch (FLayout) {
        case klTop:
            break;
        case klCenter:
            dy = (Height() - calc.Bottom) / 2;
            break;
        case klBottom:
            dy = Height() - calc.Bottom;
            break;
        }
        r = OffsetRect(r, 0, dy);
    }
    DoDrawText(r, flags);
    TKrSkinGraphicControl::Paint();
}

// Text metrics do not depend on the surface here (every canvas has 96
// pixels per inch), so the paint buffer's canvas measures as the screen
// would.
void TKrLabel::AdjustBounds()
{
    if (ComponentState().Contains(csReading) || !FAutoSize)
        return;
    TRect r = ClientRect();
    DoDrawText(r, WordWrapFlag(FWordWrap) | DT_EXPANDTABS | DT_CALCRECT);
    int x = Left();
    if (FAlignment == kaRightJustify)
        x += Width() - r.Right;
    SetBounds(x, Top(), r.Right, r.Bottom);
}

void TKrLabel::CMTextChanged(TMessage&)
{
    AdjustBounds();
    RepaintControl();
}

void TKrLabel::CMFontChanged(TMessage& message)
{
    TKrSkinGraphicControl::CMFontChanged(message);
    AdjustBounds();
}

void TKrLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && FFormDrag)
        DragParentForm(*this);
}

// The stored colour replaces the font's (black when there is none); the
// stored font is laid over the current one and assigned as one change. The
// generic keys come last, so a stored rectangle wins over the automatic
// size until the next caption or font change.
void TKrLabel::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    Font()->SetColor(ini.ReadColor(section, "FontColor", clBlack));
    TFont font;
    font.Assign(Font());
    SetFont(&ini.ReadFont(section, "Font", font));
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrLabel::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    const std::string& section = Name();
    ini.WriteFont(section, "Font", *Font());
    ini.WriteColor(section, "FontColor", Font()->Color());
}

} // namespace tarvo
