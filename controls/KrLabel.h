#pragma once

#include "skin/KrSkin.h"

#include <cstdint>

namespace tarvo {

enum TKrAlignment : uint8_t { kaLeftJustify,
    kaRightJustify,
    kaCenter };

enum TKrTextLayout : uint8_t { klTop,
    klCenter,
    klBottom };

// Caption text drawn in the control's font straight onto the skin
// background under it: the label has no background of its own. It aligns
// the text horizontally and vertically, wraps it at word boundaries when
// asked, sizes itself to the text, draws an embossed look when disabled and
// drags the form on a left press.
//
// The text goes through DrawText with DT_EXPANDTABS, the alignment flag and
// DT_WORDBREAK when wrapping; never DT_SINGLELINE (line breaks start new
// lines) nor DT_NOPREFIX ("&" underlines the next character, "&&" draws
// one "&").
class TKrLabel : public TKrSkinGraphicControl {
public:
    explicit TKrLabel(TComponent* owner);
    static void DescribeProperties(TPropertyList<TKrLabel>& p);

    TKrAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TKrAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TKrTextLayout Layout() const { return FLayout; }
    void SetLayout(TKrTextLayout value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool FormDrag() const { return FFormDrag; }
    void SetFormDrag(bool value) { FFormDrag = value; }

    void Loaded() override;
    void Paint() override;
    void WriteConfig(TKrIni& ini) override;
    void ReadConfig(TKrIni& ini) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    // With AutoSize, gives the control the size of its text (laid out at
    // the current width when wrapping); a right-justified label keeps its
    // right edge. Nothing while the form file is being read.
    virtual void AdjustBounds();
    // Draws the caption on the paint buffer in rect with the DT_ flags, or
    // with DT_CALCRECT only measures it and moves rect's right and bottom
    // edges to the text's extent.
    virtual void DoDrawText(TRect& rect, int flags);

protected:
    void CMTextChanged(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;

private:
    int DrawFlags() const;

    TKrAlignment FAlignment { kaLeftJustify };
    bool FAutoSize { true };
    TKrTextLayout FLayout { klTop };
    bool FWordWrap { false };
    bool FFormDrag { true };
};

} // namespace tarvo
