#include "host/widgets/Panel.h"

#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"

namespace tarvo {

TPanel::TPanel(TComponent* owner)
    : TCustomControl(owner)
{
    SetControlStyle(ControlStyle() + TControlStyle { csAcceptsControls, csOpaque });
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::DescribeProperties(TPropertyList<TPanel>& p)
{
    p.Inherit<TCustomControl>();
    p.Publish("Align");
    p.Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised, { "bvNone", "bvLowered", "bvRaised" });
    p.Publish("Caption");
    p.Publish("Color");
    p.Default("Color", clBtnFace);
    p.Publish("Enabled");
    p.Publish("Font");
    p.Publish("ParentColor");
    p.Default("ParentColor", false);
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TPanel::SetBevelOuter(TBevelCut value)
{
    if (value == FBevelOuter)
        return;
    FBevelOuter = value;
    Invalidate();
}

void TPanel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    if (FBevelOuter != bvNone) {
        TColor topLeft = FBevelOuter == bvRaised ? clBtnHighlight : clBtnShadow;
        TColor bottomRight = FBevelOuter == bvRaised ? clBtnShadow : clBtnHighlight;
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetColor(topLeft);
        canvas->MoveTo(r.Left, r.Bottom - 1);
        canvas->LineTo(r.Left, r.Top);
        canvas->LineTo(r.Right - 1, r.Top);
        canvas->Pen()->SetColor(bottomRight);
        canvas->LineTo(r.Right - 1, r.Bottom - 1);
        canvas->LineTo(r.Left, r.Bottom - 1);
    }
    if (!Caption().empty()) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->Assign(Font());
        if (!Enabled())
            canvas->Font()->SetColor(clGrayText);
        canvas->DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

} // namespace tarvo
