#pragma once

#include "host/controls/Control.h"
#include "host/widgets/Edit.h"

#include <functional>
#include <memory>

namespace tarvo {

class TTimer;

enum TUDBtnType { btNext,
    btPrev };
enum TUDOrientation { udHorizontal,
    udVertical };

using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;
// Asked before a click changes Position; clearing allowChange keeps it.
using TUDChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

// Two arrow buttons that step a Position between Min and Max by
// Increment; holding an arrow repeats the step, first after a pause, then
// quickly. With Wrap a step past one end goes to the other. Min may be
// greater than Max: the next arrow then counts down.
//
// Associated with a control it sits at that control's right edge and
// writes Position into its text. With an edit the two follow each other:
// a number typed into the edit becomes Position (brought into range; the
// edit shows the value in range when it loses the focus or on the next
// step), other text leaves Position alone, and with ArrowKeys the Up and
// Down keys in the edit step it.
class TUpDown : public TCustomControl
    , private IEditListener {
public:
    explicit TUpDown(TComponent* owner);
    ~TUpDown() override;
    static void DescribeProperties(TPropertyList<TUpDown>& p);

    TWinControl* Associate() const { return FAssociate; }
    void SetAssociate(TWinControl* value);
    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    // Clamped to the range.
    void SetPosition(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool value) { FWrap = value; }
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool value) { FArrowKeys = value; }
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation value);

    // Steps as a click on that arrow does (OnChanging, then OnClick).
    void Step(TUDBtnType button);

    TUDChangingEvent OnChanging;
    // Hides the inherited OnClick: an up-down reports which arrow.
    TUDClickEvent OnClick;

    void Click() override { }
    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void CMMouseLeave(TMessage& message) override;
    void CMEnabledChanged(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

private:
    void EditChanged(TEdit& edit) override;
    void EditExit(TEdit& edit) override;
    void EditMoved(TEdit& edit) override;
    bool EditKeyDown(TEdit& edit, uint16_t key, TShiftState shift) override;

    int Clamp(int64_t value) const;
    bool Loading() const { return ComponentState().Contains(csLoading); }
    // Which arrow is at (x, y).
    TUDBtnType ButtonAt(int x, int y) const;
    TRect ButtonRect(TUDBtnType button) const;
    // Takes a number typed into the associate as Position.
    void ReadAssociate();
    // Shows Position in the associate.
    void WriteAssociate();
    // Sits at the associate's right edge.
    void PlaceBesideAssociate();
    void StopRepeat();
    void RepeatTimer();

    TWinControl* FAssociate { nullptr };
    int FMin { 0 };
    int FMax { 100 };
    int FPosition { 0 };
    int FIncrement { 1 };
    bool FWrap { false };
    bool FArrowKeys { true };
    TUDOrientation FOrientation { udVertical };
    // The arrow held down, and whether the pointer is still over it.
    bool FHolding { false };
    TUDBtnType FHeld { btNext };
    bool FHeldOver { false };
    // The arrow under the pointer.
    bool FHot { false };
    TUDBtnType FHotButton { btNext };
    // Set while the up-down writes the associate's text itself.
    bool FWriting { false };
    std::unique_ptr<TTimer> FRepeat;
};

} // namespace tarvo
