/*
 * Implements a spin control of two arrow buttons that steps an integer Position within the range
 * between Min and Max. When an associate is set, the position is written into its text and read
 * back from it. A TEdit associate also reports text changes, exits, moves and arrow keys through
 * its listener, which the up-down sets and clears. Steps come from mouse presses, from a repeat
 * timer while an arrow is held, and from arrow keys; each step rereads the associate first, so
 * typed values count. Range checks and associate updates requested while loading wait for Loaded.
 */
#include "host/widgets/UpDown.h"

#include "host/controls/Timer.h"
#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"
#include "host/widgets/Theme.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace tarvo {

namespace {

// Holding an arrow steps once, again after this pause, then at this pace.
constexpr int RepeatDelay = 400;
constexpr int RepeatInterval = 80;

// The whole number text stands for (blanks around it allowed), saturated
// to what int64_t holds; nothing for any other text.
std::optional<int64_t> ParseNumber(const std::string& text)
{
    // A lone sign or blank text yields nothing.
    std::string s = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i == s.size())
        return std::nullopt;
    int64_t value = 0;
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 10;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        // Once the running value exceeds a tenth of the maximum, it is pinned to the maximum, so a
        // very long negative number gives minus that maximum.
        value = value > limit ? std::numeric_limits<int64_t>::max() : value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace

TUpDown::TUpDown(TComponent* owner)
    : TCustomControl(owner)
{
    // Clicks are reported by Step through OnClick with the button, not through the standard click
    // events.
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque }
        - TControlStyle { csSetCaption, csClickEvents, csDoubleClicks });
    SetBounds(0, 0, 17, 21);
}

TUpDown::~TUpDown()
{
    // Detaches from the edit only if the edit still points at this up-down, so the edit is left
    // without a listener to a destroyed control.
    if (auto* edit = dynamic_cast<TEdit*>(FAssociate); edit && edit->Listener() == this)
        edit->SetListener(nullptr);
}

void TUpDown::DescribeProperties(TPropertyList<TUpDown>& p)
{
    p.Inherit<TCustomControl>();
    p.Component("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
    p.Bool("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys, true);
    p.Publish("Enabled");
    p.Int("Min", &TUpDown::Min, &TUpDown::SetMin, 0);
    p.Int("Max", &TUpDown::Max, &TUpDown::SetMax, 100);
    p.Int("Increment", &TUpDown::Increment, &TUpDown::SetIncrement, 1);
    p.Enum("Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation, udVertical,
        { "udHorizontal", "udVertical" });
    p.Publish("ParentShowHint");
    p.Int("Position", &TUpDown::Position, &TUpDown::SetPosition, 0);
    p.Publish("ShowHint");
    p.Publish("TabOrder");
    p.Publish("TabStop");
    p.Publish("Visible");
    p.Bool("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap, false);
}

int TUpDown::Clamp(int64_t value) const
{
    // Min above Max is a range that counts down; it still holds the values
    // between the two.
    int64_t low = std::min(FMin, FMax);
    int64_t high = std::max(FMin, FMax);
    // Example: Min 10 and Max 0 clamp 15 to 10 and -3 to 0. The int64_t parameter lets parsed text
    // beyond int range clamp instead of wrapping.
    return static_cast<int>(std::clamp(value, low, high));
}

void TUpDown::SetMin(int value)
{
    FMin = value;
    // Re-setting the current position applies the new bound at once and rewrites the associate.
    if (!Loading())
        SetPosition(FPosition);
}

void TUpDown::SetMax(int value)
{
    FMax = value;
    if (!Loading())
        SetPosition(FPosition);
}

void TUpDown::SetPosition(int value)
{
    // While a form file is read the range may come after the position; it
    // is clamped in Loaded.
    if (Loading()) {
        FPosition = value;
        return;
    }
    FPosition = Clamp(value);
    WriteAssociate();
}

void TUpDown::SetOrientation(TUDOrientation value)
{
    if (value == FOrientation)
        return;
    FOrientation = value;
    Invalidate();
}

void TUpDown::SetAssociate(TWinControl* value)
{
    if (value == this)
        throw EInvalidOperation("An up-down cannot be associated with itself");
    if (value == FAssociate)
        return;
    // The old edit's listener is cleared only if it is this up-down.
    if (auto* old = dynamic_cast<TEdit*>(FAssociate); old && old->Listener() == this)
        old->SetListener(nullptr);
    FAssociate = value;
    if (!value)
        return;
    // FreeNotification makes Notification clear FAssociate when the associate is removed.
    value->FreeNotification(this);
    if (auto* edit = dynamic_cast<TEdit*>(value))
        edit->SetListener(this);
    // While loading, placing and writing wait for Loaded, which does both once every property is
    // read.
    if (!Loading()) {
        PlaceBesideAssociate();
        WriteAssociate();
    }
}

void TUpDown::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation == opRemove && component == FAssociate)
        FAssociate = nullptr;
}

void TUpDown::Loaded()
{
    TCustomControl::Loaded();
    // Position may have been read before Min and Max, so it is clamped now with the final range.
    FPosition = Clamp(FPosition);
    PlaceBesideAssociate();
    WriteAssociate();
}

void TUpDown::PlaceBesideAssociate()
{
    if (!FAssociate || !FAssociate->Parent() || Loading())
        return;
    // Moves to the associate's parent, then sits flush against its right edge with the same top
    // and height, keeping its own width.
    if (Parent() != FAssociate->Parent())
        SetParent(FAssociate->Parent());
    SetBounds(FAssociate->Left() + FAssociate->Width(), FAssociate->Top(), Width(), FAssociate->Height());
}

void TUpDown::WriteAssociate()
{
    if (!FAssociate || Loading())
        return;
    // FWriting tells EditChanged that the text change comes from here, so it is not read back.
    // TReset clears the flag even if SetText throws.
    FWriting = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset { FWriting };
    FAssociate->SetText(std::to_string(FPosition));
}

void TUpDown::ReadAssociate()
{
    if (!FAssociate)
        return;
    // Unparseable text leaves the position unchanged; a number out of range is clamped.
    if (std::optional<int64_t> number = ParseNumber(FAssociate->Text()))
        FPosition = Clamp(*number);
}

void TUpDown::EditChanged(TEdit&)
{
    if (!FWriting)
        ReadAssociate();
}

void TUpDown::EditExit(TEdit&)
{
    // Leaving the edit normalises its text: read, clamp, and write back as the plain number.
    ReadAssociate();
    WriteAssociate();
}

void TUpDown::EditMoved(TEdit&) { PlaceBesideAssociate(); }

bool TUpDown::EditKeyDown(TEdit&, uint16_t key, TShiftState shift)
{
    // Alt or Ctrl combinations and other keys are left to the edit by returning false; Up and Down
    // are consumed.
    if (!FArrowKeys || !Enabled() || shift.Contains(ssAlt) || shift.Contains(ssCtrl))
        return false;
    if (key != VK_UP && key != VK_DOWN)
        return false;
    Step(key == VK_UP ? btNext : btPrev);
    return true;
}

void TUpDown::Step(TUDBtnType button)
{
    ReadAssociate();
    int64_t delta = button == btNext ? FIncrement : -int64_t { FIncrement };
    // With Min above Max the range counts down, so Next moves toward Min. Example: Min 10, Max 0,
    // position 5 and Increment 1 give 4.
    if (FMin > FMax)
        delta = -delta;
    int64_t low = std::min(FMin, FMax);
    int64_t high = std::max(FMin, FMax);
    int64_t target = FPosition + delta;
    // Past an end, Wrap jumps to the opposite end; otherwise the step stops at the end. Example:
    // range 0..100, position 99 and Increment 5 give 100, or 0 with Wrap.
    if (target > high)
        target = FWrap ? low : high;
    else if (target < low)
        target = FWrap ? high : low;
    if (target != FPosition) {
        bool allow = true;
        // OnChanging may veto by clearing allow, and the associate is then rewritten with the
        // unchanged position.
        if (OnChanging)
            OnChanging(this, allow);
        if (allow)
            FPosition = static_cast<int>(target);
    }
    // Also brings a typed value that was out of range back into it.
    WriteAssociate();
    if (OnClick)
        OnClick(this, button);
}

TRect TUpDown::ButtonRect(TUDBtnType button) const
{
    int w = Width();
    int h = Height();
    switch (FOrientation) {
    case udVertical:
        // In vertical orientation Next is the top half; in horizontal orientation it is the right
        // half. A 17 by 21 control splits at y 10.
        return button == btNext ? Rect(0, 0, w, h / 2) : Rect(0, h / 2, w, h);
    case udHorizontal:
        return button == btNext ? Rect(w / 2, 0, w, h) : Rect(0, 0, w / 2, h);
    }
    return Rect(0, 0, w, h);
}

TUDBtnType TUpDown::ButtonAt(int x, int y) const
{
    // Any point outside the Next rectangle counts as Prev, even outside the control; MouseMove
    // pairs this with its own inside test.
    return PtInRect(ButtonRect(btNext), Point(x, y)) ? btNext : btPrev;
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        FHolding = true;
        FHeld = ButtonAt(x, y);
        FHeldOver = true;
        Invalidate();
        // Steps at once. The timer first fires after RepeatDelay, and RepeatTimer then shortens
        // its interval to RepeatInterval.
        Step(FHeld);
        if (!FRepeat) {
            // The timer is created on the first press with no owner; the unique_ptr owns it.
            FRepeat = std::make_unique<TTimer>(nullptr);
            FRepeat->OnTimer = [this](TObject*) { RepeatTimer(); };
        }
        // Disabling before setting the interval restarts the countdown from this press.
        FRepeat->SetEnabled(false);
        FRepeat->SetInterval(RepeatDelay);
        FRepeat->SetEnabled(true);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TUpDown::RepeatTimer()
{
    FRepeat->SetInterval(RepeatInterval);
    // Steps only while the pointer is still over the held arrow; moving off pauses the repeats
    // without stopping the timer.
    if (FHolding && FHeldOver && Enabled())
        Step(FHeld);
}

void TUpDown::MouseMove(TShiftState shift, int x, int y)
{
    bool inside = PtInRect(ClientRect(), Point(x, y));
    TUDBtnType under = ButtonAt(x, y);
    if (FHolding) {
        // The held arrow shows pressed only while the pointer is over that same arrow.
        bool over = inside && under == FHeld;
        if (over != FHeldOver) {
            FHeldOver = over;
            Invalidate();
        }
    }
    if (inside != FHot || under != FHotButton) {
        FHot = inside;
        FHotButton = under;
        Invalidate();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        StopRepeat();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TUpDown::StopRepeat()
{
    if (FRepeat)
        FRepeat->SetEnabled(false);
    if (FHolding) {
        FHolding = false;
        Invalidate();
    }
}

void TUpDown::KeyDown(uint16_t& key, TShiftState shift)
{
    if (!FArrowKeys || shift.Contains(ssAlt) || shift.Contains(ssCtrl))
        return;
    // Right and Left step too, unlike the keys forwarded by an associated edit, which uses only Up
    // and Down.
    if (key == VK_UP || key == VK_RIGHT)
        Step(btNext);
    else if (key == VK_DOWN || key == VK_LEFT)
        Step(btPrev);
}

void TUpDown::CMMouseLeave(TMessage& message)
{
    FHot = false;
    Invalidate();
    TCustomControl::CMMouseLeave(message);
}

void TUpDown::CMEnabledChanged(TMessage& message)
{
    // Stops a running repeat so a disabled control no longer steps.
    StopRepeat();
    FHot = false;
    TCustomControl::CMEnabledChanged(message);
}

void TUpDown::Paint()
{
    TCanvas* canvas = Canvas();
    for (TUDBtnType button : { btNext, btPrev }) {
        TRect r = ButtonRect(button);
        theme::TFaceState state;
        state.Enabled = Enabled();
        state.Hot = Enabled() && FHot && FHotButton == button;
        // Hot and pressed looks apply only to an enabled control, and pressed only while the
        // pointer stays over the held arrow.
        state.Pressed = Enabled() && FHolding && FHeldOver && FHeld == button;
        theme::DrawButtonFace(canvas, r, state);
        theme::TArrowDirection direction = theme::adUp;
        switch (FOrientation) {
        case udVertical:
            // Arrow directions match ButtonRect's halves: up for the top Next half, right for the
            // right Next half.
            direction = button == btNext ? theme::adUp : theme::adDown;
            break;
        case udHorizontal:
            direction = button == btNext ? theme::adRight : theme::adLeft;
            break;
        }
        theme::DrawArrow(canvas, r, direction, Enabled() ? theme::Text : theme::TextDisabled);
    }
}

} // namespace tarvo
