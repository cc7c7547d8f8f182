#pragma once

#include "host/controls/Messages.h"
#include "host/controls/Screen.h"
#include "host/core/Color.h"
#include "host/core/Component.h"
#include "host/core/Types.h"
#include "host/platform/Input.h"

#include <functional>
#include <span>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

class TCanvas;
class TFont;
class TForm;
class TMenuBase;
class TWinControl;
template<typename T>
class TPropertyList;

enum TControlStyleItem {
    csAcceptsControls, // other controls may be placed on it
    csCaptureMouse, // a left press captures the pointer until release
    csClickEvents, // a left release inside calls Click
    csSetCaption, // the caption follows the component name in the designer
    csOpaque, // paints all of its area; Repaint does not repaint the parent under it
    csDoubleClicks, // a second left press in time calls DblClick
    csReplicatable, // may be drawn as an image of itself
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
};
using TControlStyle = TSet<TControlStyleItem>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Where a line of text sits across its area (a panel's or a label's caption).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
// Handlers set handled to stop the wheel from reaching the parent.
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int delta, TPoint mousePos, bool& handled)>;
// Key handlers may set key to 0 to discard the key.
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char32_t& key)>;

// Drag and drop between controls of a form. The source is the control
// being dragged.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// The handler sets accept to say whether a drop here would be taken; it
// starts true (a control without the handler takes no drop).
using TDragOverEvent = std::function<void(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
// Target is the control that took the drop, or nil when the drag ended
// without one.
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;

// A visual element of a form: a rectangle inside its parent that paints
// itself and receives pointer input.
//
// Coordinates: Left and Top are relative to the parent's client area;
// ClientRect and the X, Y of mouse handlers are relative to the control.
// A control is owned by its Owner (usually the form); its Parent only
// shows it. Deleting a control removes it from its parent.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // Publishes Left, Top, Width, Height, Cursor and Hint, and describes the
    // rest (Align, Caption, Color, Enabled, Font, ParentColor, ParentFont,
    // ParentShowHint, ShowHint, Visible) for descendants to publish.
    static void DescribeProperties(TPropertyList<TControl>& p);

    TWinControl* Parent() const { return FParent; }
    // Places the control on parent (nil takes it off). Descendants check the
    // parent's class here and raise before calling the inherited version.
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }
    // The area inside the control's border where aligned children go, in
    // the control's coordinates; all of it unless a descendant keeps a
    // border, a bevel or a bar for itself.
    virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to the form visible too.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& value) { SetText(value); }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    // The menu that a right click on the control (or on a child without a
    // menu of its own) opens at the pointer.
    TMenuBase* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TMenuBase* value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle value) { FControlStyle = value; }

    // Drag and drop. With dmAutomatic a left press starts a drag once the
    // pointer has moved a few pixels; BeginDrag starts one by hand (at once,
    // or after threshold pixels of movement).
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode value) { FDragMode = value; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor value) { FDragCursor = value; }
    void BeginDrag(bool immediate, int threshold = -1);
    // A left press on a control with dmAutomatic calls this to start a
    // drag that waits for the pointer to move. A control whose press was
    // on a part that does not drag (a scroll bar) leaves it out.
    virtual void BeginAutoDrag();
    // Ends this control's drag, dropping on the current target when drop
    // is true and the target accepts.
    void EndDrag(bool drop);
    bool Dragging() const;
    // Asks whether a drop of source at (x, y) would be taken (OnDragOver).
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    // Takes a drop (OnDragDrop).
    virtual void DragDrop(TObject* source, int x, int y);
    // The drag of this control ended (OnEndDrag).
    virtual void DoEndDrag(TObject* target, int x, int y);

    // Marks the control's area to be painted before the next event is
    // handled (or by Update/Repaint).
    virtual void Invalidate();
    // Paints what is marked now.
    void Update();
    // Paints the control now. With csOpaque a non-windowed control is
    // painted alone, with the controls above it, without the parent under it.
    virtual void Repaint();
    void Refresh() { Repaint(); }

    // Sends a message to the control and returns its result.
    intptr_t Perform(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    virtual void WndProc(TMessage& message);

    // The canvas that draws on the control's area of its form's back buffer:
    // origin at the control's top-left, clipped to the control (and while
    // painting, to the area being painted).
    TCanvas* Canvas();

    // The form the control is on, or nil.
    TForm* GetParentForm() const;
    // True for a TWinControl; input dispatch and painting ask it of every
    // child, and it needs no cast.
    bool Windowed() const { return FWindowed; }
    // The control's origin in its form's client coordinates.
    TPoint FormOrigin() const;
    TPoint ClientToParent(TPoint p, const TWinControl* ancestor) const;

    // Pointer input, called by the form's input dispatch. The inherited
    // versions fire the user events.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The wheel turned over the control; returns true when it was used.
    // Unused turns go to the parent.
    virtual bool MouseWheel(TShiftState shift, int delta, TPoint mousePos);
    virtual void Click();
    virtual void DblClick();
    // True when the control takes pointer input at all: visible and enabled.
    virtual bool AcceptsInput() const { return FVisible && FEnabled; }

    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    // Form-file support: a control nested inside another in a form file is
    // placed on it.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TMouseWheelEvent OnMouseWheel;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // Called by the parent while it paints; canvas is set up for this
    // control. Non-windowed controls draw here.
    virtual void Paint() { }

protected:
    // Message handlers, reached through WndProc. Each inherited version does
    // the toolkit's default work.
    virtual void CMEnabledChanged(TMessage& message);
    virtual void CMVisibleChanged(TMessage& message);
    virtual void CMFontChanged(TMessage& message);
    virtual void CMColorChanged(TMessage& message);
    virtual void CMTextChanged(TMessage& message);
    virtual void CMCursorChanged(TMessage& message);
    virtual void CMMouseEnter(TMessage& message);
    virtual void CMMouseLeave(TMessage& message);
    virtual void CMParentFontChanged(TMessage& message);
    virtual void CMParentColorChanged(TMessage& message);
    virtual void CMParentShowHintChanged(TMessage& message);
    virtual void WMSysCommand(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    // Size or position changed (after the fields are stored).
    virtual void BoundsChanged() { }
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TWinControl;
    void FontChanged(TObject* sender);
    // The part of the control that its parents' client areas show, in form
    // coordinates.
    TRect VisibleFormRect() const;

    TWinControl* FParent { nullptr };
    int FLeft { 0 };
    int FTop { 0 };
    int FWidth { 0 };
    int FHeight { 0 };
    bool FVisible { true };
    bool FEnabled { true };
    std::string FText;
    std::unique_ptr<TFont> FFont;
    bool FParentFont { true };
    bool FSettingParentFont { false };
    TColor FColor { clWindow };
    bool FParentColor { true };
    std::string FHint;
    bool FShowHint { false };
    bool FParentShowHint { true };
    TCursor FCursor { crDefault };
    TAlign FAlign { alNone };
    TMenuBase* FPopupMenu { nullptr };
    TDragMode FDragMode { dmManual };
    TCursor FDragCursor { crDrag };
    TControlStyle FControlStyle { csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks };
    std::unique_ptr<TCanvas> FCanvas;
    // Set while the parent's paint has bound the canvas for Paint: Canvas()
    // keeps that binding and its clip.
    bool FPaintBound { false };
    bool FWindowed { false }; // set by TWinControl
};

// A control without a window of its own: it draws on its parent's area.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    static void DescribeProperties(TPropertyList<TGraphicControl>& p);
};

// A control that holds other controls. Children are painted and hit in
// list order: non-windowed children first, then windowed ones above them,
// each group in the order it was placed (the last on top).
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    static void DescribeProperties(TPropertyList<TWinControl>& p);

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // Raises EListError outside 0..ControlCount-1.
    TControl* Controls(int index) const;
    int IndexOfControl(const TControl* control) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // The topmost child under point (client coordinates) that takes input,
    // or nil.
    TControl* ControlAtPos(TPoint point, bool allowDisabled = false) const;
    bool ContainsControl(const TControl* control) const;
    void BringToFront(TControl* control);
    void SendToBack(TControl* control);

    // Where the children show and take the pointer: all of the control,
    // unless it keeps part of its area for itself (a scroll box its border
    // and scroll bars, under which its children scroll). ClientRect, the
    // area that aligned children share, may be smaller without clipping
    // them.
    virtual TRect ChildClipRect() const;

    // A child moved, resized, showed or hid, changed its Align, or was
    // placed on or taken off this control. The inherited version realigns
    // when the child is aligned; a control that scrolls its children
    // updates its range here.
    virtual void ControlChanged(TControl* child);

    // Lays out the children that have an Align other than alNone: first
    // the alTop ones from the top down (in the order of their Top), then
    // alBottom from the bottom up, alLeft, alRight, and alClient in what
    // is left.
    void Realign();

    // Keyboard focus. A control can take the focus when it is showing and
    // enabled along with every parent, on a form. TabOrder is the place in
    // the parent's tab list (Tab walks the TabStop controls in it, depth
    // first); setting it moves the control, clamped to the list.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    int TabOrder() const;
    void SetTabOrder(int value);
    virtual bool CanFocus() const;
    bool Focused() const;
    // Makes this control the form's ActiveControl. Raises
    // EInvalidOperation when it cannot take the focus.
    virtual void SetFocus();
    // The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }

    // Keyboard input, called by the form's key dispatch for its
    // ActiveControl after the user events (OnKeyDown, OnKeyPress, OnKeyUp)
    // kept the key: what the control itself does with it. The inherited
    // versions do nothing.
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    // Whether the control handles a key that would otherwise act on the
    // dialog (Tab, Enter, Escape, arrows): a multi-line text, an open list.
    virtual bool WantsKey(uint16_t key, TShiftState shift) const;
    // The focus arrived or left (OnEnter, OnExit).
    virtual void DoEnter();
    virtual void DoExit();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

    // Paints this control and its children into the area (in this control's
    // coordinates) of the form's back buffer. The control's own Paint may
    // draw anywhere on it (a frame, scroll bars); the children are clipped
    // to its ChildClipRect.
    void PaintWindow(const TRect& area);
    // Paints the non-windowed children from first (or from first itself)
    // onward that meet the area, each clipped to itself, the area and this
    // control's ChildClipRect.
    void PaintControls(const TRect& area, TControl* first);
    // Whether a visible, opaque windowed child covers all of area (client
    // coordinates) within ChildClipRect.
    bool CoveredByOpaqueChild(const TRect& area) const;

protected:
    void BoundsChanged() override;
    void CMFontChanged(TMessage& message) override;
    void CMColorChanged(TMessage& message) override;
    void CMShowHintChanged(TMessage& message);
    void WndProc(TMessage& message) override;

    // Draws the focus rectangle (a dotted frame) inside rect.
    void DrawFocusRect(TCanvas* canvas, const TRect& rect);

private:
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop { false };
};

// A windowed control that draws itself on its canvas in Paint.
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    static void DescribeProperties(TPropertyList<TCustomControl>& p);
};

// A component that acts on key combinations of its form (a menu and its
// shortcuts). The form asks the components it owns before it treats a key
// as a dialog key.
class IShortCutHandler {
public:
    virtual ~IShortCutHandler() = default;
    virtual bool IsShortCut(uint16_t key, TShiftState shift) = 0;
};

// A menu as controls and forms use it; the menus themselves (TPopupMenu,
// TMainMenu) are in host/widgets/Menus.h.
class TMenuBase : public TComponent {
public:
    using TComponent::TComponent;
    static void DescribeProperties(TPropertyList<TMenuBase>& p);

    // Opens the menu at a screen point for a right click on control.
    virtual void ContextPopup(TControl* control, int screenX, int screenY) = 0;
    // Shows the menu as a bar across the top of form: places the control
    // that draws the bar on the form and returns it; nil for a menu that
    // shows no bar. DetachBar takes the bar off the form again.
    virtual TControl* AttachBar(TForm* form) = 0;
    virtual void DetachBar(TForm* form) = 0;
};

// The names of the standard cursors, for form files and the inspector.
std::span<const struct TIdentMapEntry> CursorIdents();

} // namespace tarvo
