#pragma once

#include "host/controls/Control.h"

namespace tarvo {

// A push button. A click (pointer, Space, Enter while it has the focus, or
// Alt and its accelerator) fires OnClick and sets the form's ModalResult to
// the button's. Enter clicks the Default button when the focus is not on
// another button; Escape clicks the Cancel button.
class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* owner);
    static void DescribeProperties(TPropertyList<TButton>& p);

    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }

    void Click() override;
    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void DoExit() override;

private:
    // Whether Enter clicks this button now.
    bool ActsOnEnter() const;
    void SetPressed(bool value);

    bool FDefault { false };
    bool FCancel { false };
    int FModalResult { 0 };
    bool FHot { false };
    bool FPressed { false };
    bool FSpaceDown { false };
};

} // namespace tarvo
