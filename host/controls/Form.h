#pragma once

#include "host/controls/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace tarvo {

class TBitmap;
class TCanvas;
class TNativeWindow;
class TRegion;

// What a form designer puts between a form it edits and the user. While a
// form has a design hook, every pointer event and key stroke meant for the
// form's controls reaches the hook first; what it takes, the controls never
// see. After each paint of the controls the hook draws over them (selection
// handles, a rubber band) before the area is presented. A designed form
// also keeps its place when shown (Position does not move it), gives no
// control the focus, and repaints controls through the form's paint so the
// hook's drawing stays on top.
class IDesignHook {
public:
    virtual ~IDesignHook() = default;
    // Pointer input at form coordinates; true when the hook took it. A
    // press reaches the hook after it closed the popups of other forms.
    virtual bool DesignPointer(const TPointerEvent& event) = 0;
    // A key going down or up; true when the hook took it (a key taken going
    // down types no text).
    virtual bool DesignKey(const TKeyStroke& stroke) = 0;
    // Draws over the painted controls; canvas draws on the form's back
    // buffer in form coordinates, clipped to area.
    virtual void PaintDesign(TCanvas& canvas, const TRect& area) = 0;
    // The cursor to show at a point of the form; crDefault leaves it to the
    // control under the pointer.
    virtual TCursor DesignCursor(TPoint point) = 0;
};

enum TFormBorderStyle { bsNone,
    bsSingle,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin };

enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrTryAgain = 10,
    mrContinue = 11,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

enum TCloseAction { caNone,
    caHide,
    caFree,
    caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// Where a form appears when it is shown.
enum TPosition {
    poDesigned, // at Left and Top
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter, // centred on the work area
    poDesktopCenter,
    poMainFormCenter,  // centred over the main form
    poOwnerFormCenter, // centred over the form that owns it
};

// A top-level window. Left and Top are its position on the screen; its
// window is all of it (a window manager adds its frame outside). Its client
// area (ClientRect) is the window below the bar of its main menu, if it has
// one; child controls are placed in window coordinates, so aligned ones sit
// below the bar.
//
// Painting: the form owns a back buffer the size of its window. An
// invalidated area is painted into it before the next event is handled
// (TApplication::ProcessMessages) or when Update/Repaint asks; the painted
// area is then presented through the native window.
//
// Input: pointer events reach the control that captured the pointer,
// otherwise the topmost control under the point that takes input. Points
// outside the window region reach nothing. Keys go to the ActiveControl
// (the form itself when there is none); with KeyPreview the form's own key
// events see them first. Keys that the focused control does not want act
// on the dialog: Tab and Shift+Tab move the focus, Enter clicks the Default
// button, Escape the Cancel button, Alt and a letter the control whose
// caption marks that letter with '&'. While a modal form runs, the other
// forms take no input.
class TForm : public TCustomControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;
    static void DescribeProperties(TPropertyList<TForm>& p);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    void SetClientWidth(int value) { SetBounds(Left(), Top(), value + Width() - ClientWidth(), Height()); }
    void SetClientHeight(int value) { SetBounds(Left(), Top(), Width(), value + Height() - ClientHeight()); }
    TRect ClientRect() const override;

    // The main menu whose bar runs across the top of the form. Setting one
    // keeps the client area's size: the form grows by the bar. Raises
    // EInvalidOperation for a menu that shows no bar.
    TMenuBase* Menu() const { return FMenu; }
    void SetMenu(TMenuBase* menu);

    void Show();
    void Hide();
    void Close();
    // Shows the form and runs events until ModalResult is set or the form
    // is closed; returns the result.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    // True while ShowModal runs for this form.
    bool Modal() const { return FModal; }
    // Whether the form takes user input now: no modal form runs, or this
    // is the innermost modal form or a popup of it.
    bool AcceptsUserInput() const;

    // The focused control. Setting one that cannot take the focus raises
    // EInvalidOperation while the form shows; before that it is kept and
    // focused when the form is shown.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the next (or previous) control in tab order after
    // current, depth first and wrapping; with checkTabStop only TabStop
    // controls count. Returns false when there is none.
    bool SelectNext(TWinControl* current, bool forward, bool checkTabStop);
    // The next control in tab order after current (nil: from the start).
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
    // Whether the form has the keyboard (the window system's active window).
    bool Active() const { return FActive; }
    // Raises the form's window and gives it the keyboard.
    void SetFocus() override;
    // The window system activated or deactivated the form's window.
    void WindowActivated(bool active);

    // A popup form (a drop-down list, a menu) belongs to another form: it
    // takes input while that form does, and closes at a press outside it.
    TForm* PopupParent() const { return FPopupParent; }
    void SetPopupParent(TForm* parent);
    bool IsPopup() const { return FPopupParent != nullptr; }
    // Shows a popup at a screen position.
    void ShowPopup(int screenX, int screenY);
    // A popup that takes the keys (an open menu) gets the keys and the text
    // that reach its popup parent while it shows.
    bool PopupTakesKeys() const { return FPopupTakesKeys; }
    void SetPopupTakesKeys(bool value) { FPopupTakesKeys = value; }

    // The window's shape. Nil (or no call) keeps the full rectangle.
    void SetWindowRgn(const TRegion* region);
    const TRegion* WindowRegion() const { return FWindowRegion.get(); }

    // The designer's hook on the form (see IDesignHook), or nil. The form
    // does not own it; the designer clears it before the hook goes.
    IDesignHook* DesignHook() const { return FDesignHook; }
    void SetDesignHook(IDesignHook* hook);

    TBitmap* BackBuffer() const { return FBackBuffer.get(); }
    TNativeWindow* NativeWindow() const { return FWindow.get(); }

    // Marks an area (client coordinates) to be painted.
    void InvalidateArea(const TRect& area);
    // Paints what is marked now and presents it.
    void PaintPending();
    bool HasPendingPaint() const;
    // Presents an area of the back buffer that was drawn outside a paint.
    void PresentArea(const TRect& area);

    // Input dispatch, called by the backend.
    void HandlePointer(const TPointerEvent& event);
    void HandleKey(const TKeyStroke& stroke);
    // Typed text, one code point at a time (control characters excluded:
    // Backspace, Tab, Enter and Escape reach OnKeyPress from their keys).
    void HandleText(char32_t codePoint);

    // The drag in progress on this form, if any.
    TControl* DragSource() const { return FDragSource; }
    bool DragActive() const { return FDragActive; }
    TControl* DragTarget() const { return FDragTarget; }
    // Starts a drag of source, pending until the pointer moves threshold
    // pixels unless immediate.
    void BeginDrag(TControl* source, bool immediate, int threshold);
    // Ends the drag, dropping on the target when drop and it accepts.
    void EndDrag(bool drop);
    TControl* CaptureControl() const { return FCaptureControl; }
    void SetCaptureControl(TControl* control);
    TControl* HoverControl() const { return FHoverControl; }
    // Shows the cursor of the control under the pointer (or the screen's).
    void UpdateCursor();
    // Clears references to a control that leaves the form.
    void ForgetControl(TControl* control);
    // True while a pointer button is down on this form.
    bool PointerDown() const { return FButtonsDown != 0; }

    // Moves the form on the screen, as the window system reports it.
    void WindowMoved(int left, int top);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TNotifyEvent OnPaint;
    // The form gained or lost the keyboard.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    void Paint() override;

protected:
    void WMSysCommand(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void CMTextChanged(TMessage& message) override;
    void BoundsChanged() override;
    void SetParent(TWinControl* parent) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool Decorated() const;
    bool Resizable() const;
    void EnsureWindow();
    void PlaceOnShow();
    void FocusFirst();
    void SetFocusedControl(TWinControl* control);
    // The focused control, or one holding it, can no longer take the focus
    // (hidden, disabled or leaving the form).
    void FocusLost(TControl* control);
    bool DialogKey(uint16_t key, TShiftState shift);
    void DispatchKeyPress(char32_t key);
    void StartDrag();
    void DragMoveTo(int x, int y);
    void ResizeBackBuffer();
    void UpdateHover(TControl* target);
    TControl* FindTarget(int x, int y) const;
    TCursor EffectiveCursor() const;
    bool InsideRegion(int x, int y) const;
    // The popup showing for this form that takes its keys, or nil.
    TForm* KeyPopup() const;
    TRect WindowRect() const { return Rect(0, 0, Width(), Height()); }
    void OpenPopupMenu(TControl* control, int screenX, int screenY);

    TFormBorderStyle FBorderStyle { bsSizeable };
    TPosition FPosition { poDesigned };
    bool FKeyPreview { false };
    int FModalResult { mrNone };
    bool FModal { false };
    bool FActive { false };
    TWinControl* FActiveControl { nullptr };
    TForm* FPopupParent { nullptr };
    bool FPopupTakesKeys { false };
    TMenuBase* FMenu { nullptr };
    IDesignHook* FDesignHook { nullptr };
    // The control that draws the menu's bar, placed on this form.
    TControl* FMenuBar { nullptr };
    // The key going down was discarded or acted on the dialog, so the text
    // it types is dropped.
    bool FDiscardText { false };
    TPoint FPointerPos;
    // Drag and drop: the source, whether the drag has started (or waits
    // for the pointer to move), where it began, the target under the
    // pointer and whether it accepts.
    TControl* FDragSource { nullptr };
    bool FDragActive { false };
    TPoint FDragStart;
    int FDragThreshold { 5 };
    TControl* FDragTarget { nullptr };
    bool FDragAccepted { false };
    TPoint FDragPoint;
    std::unique_ptr<TBitmap> FBackBuffer;
    // What waits to be painted: one rectangle around every invalidated area,
    // as the paint covers the bounds of the damage in one pass.
    TRect FInvalid {};
    std::unique_ptr<TRegion> FWindowRegion;
    std::unique_ptr<TNativeWindow> FWindow;
    TControl* FCaptureControl { nullptr };
    TControl* FHoverControl { nullptr };
    TControl* FPressedControl { nullptr };
    int FButtonsDown { 0 };
    uint64_t FLastPressTime { 0 };
    TControl* FLastPressControl { nullptr };
    // The control an input handler is running for; cleared when it goes.
    TControl* FDispatchTarget { nullptr };
    bool FPainting { false };
    // False once the form is destroyed; input dispatch holds a copy to
    // learn whether a handler deleted the form.
    std::shared_ptr<bool> FAlive { std::make_shared<bool>(true) };
};

} // namespace tarvo
