#pragma once

#include "host/controls/Control.h"

#include <memory>

namespace tarvo {

class TBitmap;

// A tool button that never takes the focus. It shows a glyph, a caption
// or both (the glyph left of the caption, the two centred together).
//
// With a GroupIndex other than 0 it stays down when clicked: the buttons
// of one group on one parent act as radio buttons, pressing one raises the
// others; with AllowAllUp (shared by the group) a click on the button that
// is down raises it. A Flat button shows its frame only under the pointer
// or while down.
//
// The glyph may hold NumGlyphs images side by side: up, disabled, pressed,
// down. Pixels of the colour of its bottom-left pixel are transparent.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;
    static void DescribeProperties(TPropertyList<TSpeedButton>& p);

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool Down() const { return FDown; }
    // A button of group 0 is never down; the only button down in a group
    // without AllowAllUp stays down.
    void SetDown(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* value);
    int NumGlyphs() const { return FNumGlyphs; }
    // 1 to 4.
    void SetNumGlyphs(int value);

    // A click of the user (or of code): a grouped button goes down (or up),
    // then OnClick fires.
    void Click() override;
    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void CMEnabledChanged(TMessage& message) override;

private:
    // Calls action for every other button of the group on the same parent.
    template<typename F>
    void ForGroup(F action);
    void SetPressed(bool value);
    void GlyphChanged(TObject* sender);
    void DrawGlyph(TCanvas* canvas, int x, int y, bool pressed);

    bool FAllowAllUp { false };
    bool FDown { false };
    bool FFlat { false };
    int FGroupIndex { 0 };
    int FNumGlyphs { 1 };
    std::unique_ptr<TBitmap> FGlyph;
    bool FHot { false };
    bool FPressed { false };
};

} // namespace tarvo
