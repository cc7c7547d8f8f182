#pragma once

#include "foundation/KrClasses.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TKrGraphic;

// Text drawn with a bitmap font: the clip rectangle of a named graphic holds
// a row of equally wide character cells, and Layout lists which character
// each cell shows, left to right. Characters are code points; Layout and
// Text are UTF-8.
//
// Cell width = ClipRect.Width div max(1, characters in Layout), cell height
// = ClipRect.Height; cell n starts at (ClipRect.Left + n * cell width,
// ClipRect.Top). Columns left over at the right of the clip rectangle are
// never drawn. The control keeps the size it is given.
class TKrImageText : public TKrSkinGraphicControl {
public:
    explicit TKrImageText(TComponent* owner);
    ~TKrImageText() override;
    static void DescribeProperties(TPropertyList<TKrImageText>& p);

    const std::string& GraphicName() const { return FGraphicName; }
    void SetGraphicName(const std::string& value);
    TKrClipRect* ClipRect() const { return FClipRect.get(); }
    void SetClipRect(TKrClipRect* value);
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor value);
    const std::string& Layout() const { return FLayout; }
    void SetLayout(const std::string& value);
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t value);
    bool FormDrag() const { return FFormDrag; }
    void SetFormDrag(bool value) { FFormDrag = value; }

    // The graphic found under GraphicName, or nil.
    TKrGraphic* Graphic() const { return FGraphic; }
    // The cell width of the last paint.
    int32_t CharWidth() const { return FCharWidth; }

    void Paint() override;
    void UpdateGraphic(bool resetClip) override;
    void GetGraphicBitmap(TBitmap& bitmap) override;
    void WriteConfig(TKrIni& ini) override;
    void ReadConfig(TKrIni& ini) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    // Draws the cell of ch (its first occurrence in Layout) at (x, y) of the
    // paint buffer; nothing when Layout does not hold ch.
    void PaintChar(int32_t x, int32_t y, char32_t ch);

protected:
    void CMTextChanged(TMessage& message) override;

private:
    void ClipRectChanged(TObject* sender);

    std::u32string FLayoutChars; // Layout decoded, kept in step with it
    std::string FLayout;
    TColor FMaskColor { clNone };
    int32_t FCharWidth { 0 };
    int32_t FSpacing { 2 };
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    std::unique_ptr<TKrClipRect> FClipRect;
    bool FFormDrag { true };
};

} // namespace tarvo
