#pragma once

#include "host/controls/Control.h"

namespace tarvo {

// Where the text of a label sits down its height.
enum TTextLayout { tlTop,
    tlCenter,
    tlBottom };

// A caption on a form. An '&' in the caption underlines the next character
// (with ShowAccelChar); Alt and that character focus the FocusControl. With
// AutoSize the label takes the size of its text: the width and height of
// its lines, or with WordWrap the height of the text wrapped to the width
// it has. A right-justified label keeps its right edge when it resizes.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);
    static void DescribeProperties(TPropertyList<TLabel>& p);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    // Without it the label fills its area with its Color first.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);

    void Paint() override;

protected:
    void WndProc(TMessage& message) override;
    void CMTextChanged(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

private:
    // The DT_ flags the text is laid out with.
    int TextFlags() const;
    // Sizes the label to its text when AutoSize is on.
    void AdjustBounds();

    TAlignment FAlignment { taLeftJustify };
    TTextLayout FLayout { tlTop };
    bool FAutoSize { true };
    bool FWordWrap { false };
    bool FTransparent { false };
    bool FShowAccelChar { true };
    TWinControl* FFocusControl { nullptr };
};

} // namespace tarvo
