/*
 * Implements the base visual control and its windowed container: bounds, visibility, inherited
 * font, colour and hint, painting, focus and tab order, and drag and capture, which are handed to
 * the parent form. A property setter stores its value and sends itself a CM_ message through
 * Perform. WndProc sends the message to a handler, and a container's handler passes the change on
 * to its children as the matching CM_PARENT message. A TWinControl keeps its children in paint (z)
 * order in FControls and its windowed children in FTabList. Painting walks down the tree into the
 * form's back buffer. PaintWindow paints the control itself, then its non-windowed children, then
 * its windowed children. Realign lays out aligned children after any change of bounds or
 * alignment.
 */
#include "host/controls/Control.h"

#include "host/controls/ControlCanvas.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"

#include <algorithm>
#include <limits>

namespace tarvo {

TControl::TControl(TComponent* owner)
    : TComponent(owner)
    , FFont(std::make_unique<TFont>())
{
    // Every change to the font, including one made through Assign, comes back here as FontChanged.
    FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
}

TControl::~TControl()
{
    // Destroying runs before the control leaves its parent, so code reached from RemoveControl can
    // see that the control is on its way out.
    Destroying();
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    // Setting the same parent again does nothing, so the control keeps its place in the z and tab
    // order.
    if (parent == FParent)
        return;
    if (parent == this)
        throw EInvalidOperation("A control cannot be its own parent");
    // Leaving the old parent comes before joining the new one; InsertControl is what sets FParent,
    // and it also pulls in any inherited font, colour and hint.
    if (FParent)
        FParent->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* parent)
{
    // A null parent detaches the control; a component that is not a TWinControl is refused by
    // name.
    auto* winControl = dynamic_cast<TWinControl*>(parent);
    if (parent && !winControl)
        throw EInvalidOperation(parent->Name() + " cannot hold controls");
    SetParent(winControl);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // The far edges must be numbers too: a control at the end of the range
    // (a skin file may put it there) is narrowed rather than overflow.
    width = std::clamp(width, 0, std::numeric_limits<int>::max() - std::max(left, 0));
    // Example: with left = INT_MAX - 10 and width = 50, the width becomes 10, so left + width is
    // exactly INT_MAX. A negative left gives no extra room; the width is still capped at INT_MAX.
    height = std::clamp(height, 0, std::numeric_limits<int>::max() - std::max(top, 0));
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    bool resized = width != FWidth || height != FHeight;
    // Invalidating both before and after the move repaints the old area, which is uncovered, and
    // the new area, which is now covered.
    Invalidate();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    BoundsChanged();
    Invalidate();
    if (FParent)
        FParent->ControlChanged(this);
    // OnResize fires only when the size changes, not for a move alone.
    if (resized && OnResize)
        OnResize(this);
}

void TControl::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    // On hiding, the old area is invalidated now, because once FVisible is false Showing fails and
    // Invalidate does nothing.
    if (!value)
        Invalidate();
    FVisible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
}

bool TControl::Showing() const
{
    // The control shows only when it and every ancestor are visible; a control with no parent is
    // judged by its own flag.
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible)
            return false;
    return true;
}

void TControl::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::string& value)
{
    if (value == FText)
        return;
    FText = value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetFont(TFont* value)
{
    if (value)
        FFont->Assign(value);
}

void TControl::FontChanged(TObject*)
{
    // A font change that did not come from copying the parent's font counts as the user's choice,
    // so the control stops following its parent's font.
    if (!FSettingParentFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value)
{
    if (value == FParentFont)
        return;
    FParentFont = value;
    // Turning inheritance off keeps the current font; only turning it on pulls in the parent's.
    if (value && FParent)
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    // An explicit colour ends inheritance from the parent.
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value)
{
    if (value == FParentColor)
        return;
    FParentColor = value;
    if (value && FParent)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetShowHint(bool value)
{
    // Inheritance is turned off even when the value is unchanged, so an explicit call always pins
    // the hint setting.
    FParentShowHint = false;
    if (value == FShowHint)
        return;
    FShowHint = value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value)
{
    if (value == FParentShowHint)
        return;
    FParentShowHint = value;
    if (value && FParent)
        Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor value)
{
    if (value == FCursor)
        return;
    FCursor = value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetAlign(TAlign value)
{
    if (value == FAlign)
        return;
    // The old alignment is kept to tell whether the remaining aligned controls need to close a
    // gap.
    bool wasAligned = FAlign != alNone;
    FAlign = value;
    if (!FParent)
        return;
    // The aligned controls that remain close the gap this one leaves.
    if (wasAligned && value == alNone)
        FParent->Realign();
    // ControlChanged realigns the parent again if the new alignment is not alNone.
    FParent->ControlChanged(this);
}

void TControl::SetPopupMenu(TMenuBase* value)
{
    if (value == FPopupMenu)
        return;
    // The old menu's free notification is removed, so its destruction no longer reaches this
    // control.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = value;
    // The free notification makes Notification clear FPopupMenu when the menu is destroyed, so the
    // pointer is never left dangling.
    if (value)
        value->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FPopupMenu)
        FPopupMenu = nullptr;
}

TForm* TControl::GetParentForm() const
{
    const TControl* c = this;
    // Walks to the root of the parent chain; the result is null when that root is not a TForm.
    while (c->FParent)
        c = c->FParent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

TPoint TControl::FormOrigin() const
{
    TPoint p;
    // The loop stops at the control with no parent, so the form's own Left and Top are not added
    // and the result is in the form's client coordinates.
    for (const TControl* c = this; c->FParent; c = c->FParent) {
        p.X += c->FLeft;
        p.Y += c->FTop;
    }
    return p;
}

TPoint TControl::ClientToParent(TPoint p, const TWinControl* ancestor) const
{
    // Unlike FormOrigin, this adds the offset of every control up to the ancestor but not the
    // ancestor's own; with a null ancestor the root's position is included as well.
    for (const TControl* c = this; c && c != ancestor; c = c->FParent) {
        p.X += c->FLeft;
        p.Y += c->FTop;
    }
    return p;
}

void TControl::Invalidate()
{
    TForm* form = GetParentForm();
    // Nothing is invalidated while the control, or any of its parents, is hidden, or when it has
    // no form.
    if (!form || !Showing())
        return;
    TPoint origin = FormOrigin();
    form->InvalidateArea(Bounds(origin.X, origin.Y, FWidth, FHeight));
}

void TControl::Update()
{
    if (TForm* form = GetParentForm())
        form->PaintPending();
}

void TControl::Repaint()
{
    TForm* form = GetParentForm();
    if (!form || !Showing())
        return;
    // On a designed form the whole paint runs, so that the designer's
    // drawing over the controls is drawn again.
    if (FParent && FControlStyle.Contains(csOpaque) && !FWindowed && !form->DesignHook()) {
        // Paint this control and those above it straight into the back
        // buffer; the parent under it is left as it is.
        TRect area = Bounds(FLeft, FTop, FWidth, FHeight);
        // PaintControls starts at this control and goes on through every later sibling, so the
        // siblings that overlap it on top are drawn over it again.
        FParent->PaintControls(area, this);
        TPoint origin = FormOrigin();
        // Only this control's rectangle goes from the back buffer to the screen; no invalid area
        // is queued.
        form->PresentArea(Bounds(origin.X, origin.Y, FWidth, FHeight));
        return;
    }
    Invalidate();
    Update();
}

intptr_t TControl::Perform(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // Result starts at 0, so a handler that does not set it makes Perform return 0.
    TMessage message { msg, wParam, lParam, 0 };
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(message);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(message);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(message);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(message);
        break;
    case CM_TEXTCHANGED:
        CMTextChanged(message);
        break;
    case CM_CURSORCHANGED:
        CMCursorChanged(message);
        break;
    case CM_MOUSEENTER:
        CMMouseEnter(message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(message);
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(message);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(message);
        break;
    case WM_SYSCOMMAND:
        WMSysCommand(message);
        break;
    default:
        // Any message without a case here goes to DefaultHandler, which does nothing at this
        // level.
        DefaultHandler(message);
        break;
    }
}

void TControl::CMEnabledChanged(TMessage&)
{
    // A control that becomes disabled is passed to the form's ForgetControl.
    if (!FEnabled)
        if (TForm* form = GetParentForm())
            form->ForgetControl(this);
    Invalidate();
}

void TControl::CMVisibleChanged(TMessage&)
{
    // A control that becomes hidden is passed to ForgetControl as well, and its parent is told so
    // aligned siblings can close up.
    if (!FVisible)
        if (TForm* form = GetParentForm())
            form->ForgetControl(this);
    Invalidate();
    if (FParent)
        FParent->ControlChanged(this);
}

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMTextChanged(TMessage&) { Invalidate(); }

void TControl::CMCursorChanged(TMessage&)
{
    if (TForm* form = GetParentForm())
        form->UpdateCursor();
}

void TControl::CMMouseEnter(TMessage&)
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage&)
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::CMParentFontChanged(TMessage&)
{
    if (!FParentFont || !FParent)
        return;
    // The flag makes FontChanged, which this Assign triggers, keep FParentFont on. It is cleared
    // on both the normal path and the exception path.
    FSettingParentFont = true;
    try {
        FFont->Assign(FParent->Font());
    } catch (...) {
        FSettingParentFont = false;
        throw;
    }
    FSettingParentFont = false;
}

void TControl::CMParentColorChanged(TMessage&)
{
    if (FParentColor && FParent && FColor != FParent->Color()) {
        // FColor is set directly rather than through SetColor, because SetColor would turn
        // FParentColor off.
        FColor = FParent->Color();
        Perform(CM_COLORCHANGED);
        FParentColor = true;
    }
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    if (FParentShowHint && FParent)
        FShowHint = FParent->ShowHint();
}

void TControl::WMSysCommand(TMessage& message) { DefaultHandler(message); }

void TControl::DefaultHandler(TMessage&) { }

TRect TControl::VisibleFormRect() const
{
    TPoint origin = FormOrigin();
    TRect visible = Bounds(origin.X, origin.Y, FWidth, FHeight);
    for (const TWinControl* c = FParent; c; c = c->Parent()) {
        TPoint parentOrigin = c->FormOrigin();
        visible = IntersectRect(visible, OffsetRect(c->ChildClipRect(), parentOrigin.X, parentOrigin.Y));
    }
    return visible;
}

TCanvas* TControl::Canvas()
{
    // The canvas is created on first use and kept for the life of the control.
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    // While the control paints, the canvas stays as the paint set it up:
    // clipped to the area being painted, with the font and colours Paint
    // (or an owner-draw handler) has chosen. Otherwise it covers what the
    // parents show of the control, in the control's font.
    if (FPaintBound)
        return FCanvas.get();
    // Without a form, or before the form has a back buffer, the canvas keeps whatever binding it
    // had last.
    if (TForm* form = GetParentForm(); form && form->BackBuffer())
        BindControlCanvas(*FCanvas, *form->BackBuffer(), FormOrigin(), VisibleFormRect());
    FCanvas->Font()->Assign(FFont.get());
    return FCanvas.get();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::Click()
{
    // A copy runs, so that a handler may delete this control (and with it
    // OnClick) while it runs.
    if (TNotifyEvent handler = OnClick)
        handler(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TControl::MouseWheel(TShiftState shift, int delta, TPoint mousePos)
{
    bool handled = false;
    // The handler decides through its handled argument; with no handler the wheel event is
    // reported as not handled.
    if (OnMouseWheel)
        OnMouseWheel(this, shift, delta, mousePos, handled);
    return handled;
}

void TControl::BeginDrag(bool immediate, int threshold)
{
    // A drag starts only on a visible form; the form keeps track of the drag source.
    if (TForm* form = GetParentForm(); form && form->Visible())
        form->BeginDrag(this, immediate, threshold);
}

void TControl::BeginAutoDrag() { BeginDrag(false); }

void TControl::EndDrag(bool drop)
{
    // Only the current drag source can end the drag; for any other control this does nothing.
    if (TForm* form = GetParentForm(); form && form->DragSource() == this)
        form->EndDrag(drop);
}

bool TControl::Dragging() const
{
    TForm* form = GetParentForm();
    return form && form->DragSource() == this;
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    // With no handler, the target refuses the drop; a handler is called with accept already true
    // and may clear it.
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y)
{
    if (OnEndDrag)
        OnEndDrag(this, target, x, y);
}

bool TControl::MouseCapture() const
{
    TForm* form = GetParentForm();
    return form && form->CaptureControl() == this;
}

void TControl::SetMouseCapture(bool value)
{
    TForm* form = GetParentForm();
    if (!form)
        return;
    // Releasing capture only clears it when this control holds it, so it never takes capture away
    // from another control.
    if (value)
        form->SetCaptureControl(this);
    else if (form->CaptureControl() == this)
        form->SetCaptureControl(nullptr);
}

// TWinControl

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner)
{
    // Marks the object as windowed, which is what ControlAtPos, PaintWindow and PaintControls
    // check before treating it as a TWinControl.
    FWindowed = true;
}

TWinControl::~TWinControl()
{
    Destroying();
    // Children belong to their owner; they are only taken off this control.
    for (TControl* child : FControls)
        child->FParent = nullptr;
    FControls.clear();
    FTabList.clear();
    // What remains of the object is a TControl, as a cast would see it.
    FWindowed = false;
}

TControl* TWinControl::Controls(int index) const
{
    // Indexes outside 0..ControlCount()-1 raise EListError rather than reading past the vector.
    if (index < 0 || index >= ControlCount())
        throw EListError(msg::ListIndexError(index));
    return FControls[static_cast<size_t>(index)];
}

int TWinControl::IndexOfControl(const TControl* control) const
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    // Returns -1 when the control is not a child of this one.
    return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

void TWinControl::InsertControl(TControl* control)
{
    // A new child goes last in FControls, so it is painted on top of its siblings and is found
    // first by hit tests.
    FControls.push_back(control);
    control->FParent = this;
    // Only windowed children join the tab order, and they join at its end.
    if (auto* w = dynamic_cast<TWinControl*>(control))
        FTabList.push_back(w);
    if (control->FParentFont)
        control->Perform(CM_PARENTFONTCHANGED);
    if (control->FParentColor)
        control->Perform(CM_PARENTCOLORCHANGED);
    if (control->FParentShowHint)
        control->Perform(CM_PARENTSHOWHINTCHANGED);
    // ControlChanged realigns when the new child is aligned; the child is then invalidated so it
    // shows at its place.
    ControlChanged(control);
    control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control)
{
    int index = IndexOfControl(control);
    // Removing a control that is not a child of this one does nothing.
    if (index < 0)
        return;
    control->Invalidate();
    // Out of the tab order first: the form looks for the next control to
    // focus there, and the one leaving may be half destroyed.
    std::erase(FTabList, control);
    // The form forgets the control while it is still in FControls and can still be reached from
    // the form.
    if (TForm* form = GetParentForm())
        form->ForgetControl(control);
    FControls.erase(FControls.begin() + index);
    control->FParent = nullptr;
    ControlChanged(control);
}

// By default children may paint over the whole control, borders included; a subclass can narrow
// this.
TRect TWinControl::ChildClipRect() const { return Rect(0, 0, Width(), Height()); }

void TWinControl::ControlChanged(TControl* child)
{
    // Only aligned children trigger a new layout; a control with alNone moves without disturbing
    // its siblings.
    if (child->FAlign != alNone)
        Realign();
}

bool TWinControl::ContainsControl(const TControl* control) const
{
    // A control counts as contained in itself; the walk follows parents upward.
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled) const
{
    auto hit = [&](const TControl* c) {
        return c->Visible() && (allowDisabled || c->Enabled()) && PtInRect(c->BoundsRect(), point);
    };
    // Windowed children lie above the others; the last placed is on top.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if ((*it)->Windowed() && hit(*it))
            return *it;
    // A non-windowed child is reported only when no windowed child covers the point. Hidden
    // children never match, and disabled ones match only when allowDisabled is set.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (!(*it)->Windowed() && hit(*it))
            return *it;
    return nullptr;
}

void TWinControl::BringToFront(TControl* control)
{
    int index = IndexOfControl(control);
    if (index < 0)
        return;
    FControls.erase(FControls.begin() + index);
    FControls.push_back(control);
    // Only the moved control is invalidated, since its area now shows it on top.
    control->Invalidate();
}

void TWinControl::SendToBack(TControl* control)
{
    int index = IndexOfControl(control);
    if (index < 0)
        return;
    FControls.erase(FControls.begin() + index);
    FControls.insert(FControls.begin(), control);
    // The whole parent is invalidated, because any sibling may now cover the control.
    Invalidate();
}

void TWinControl::Realign()
{
    TRect client = ClientRect();
    // Each side's controls in order of where they stand now, so that the
    // one nearest the edge stays there; list order breaks ties.
    auto side = [this](TAlign align, auto before) {
        // Hidden children are left out of the layout and keep their bounds.
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FAlign == align && c->FVisible)
                list.push_back(c);
        std::stable_sort(list.begin(), list.end(), before);
        return list;
    };
    // Example: with a client area of 0,0,200,100 and a top-aligned control 20 high, the control
    // gets 0,0,200,20 and client.Top becomes 20 for the controls that follow.
    for (TControl* c : side(alTop, [](TControl* a, TControl* b) { return a->FTop < b->FTop; })) {
        c->SetBounds(client.Left, client.Top, std::max(0, client.Width()), c->Height());
        client.Top += c->Height();
    }
    // Bottom-aligned controls are ordered by their lower edge, lowest first, so the lowest one
    // stays against the bottom edge.
    for (TControl* c : side(alBottom, [](TControl* a, TControl* b) { return a->FTop + a->FHeight > b->FTop + b->FHeight; })) {
        c->SetBounds(client.Left, client.Bottom - c->Height(), std::max(0, client.Width()), c->Height());
        client.Bottom -= c->Height();
    }
    for (TControl* c : side(alLeft, [](TControl* a, TControl* b) { return a->FLeft < b->FLeft; })) {
        // Left and right controls fill the height left between the top and bottom bands. A width
        // or height below 0 is raised to 0 when the bands overlap.
        c->SetBounds(client.Left, client.Top, c->Width(), std::max(0, client.Height()));
        client.Left += c->Width();
    }
    for (TControl* c : side(alRight, [](TControl* a, TControl* b) { return a->FLeft + a->FWidth > b->FLeft + b->FWidth; })) {
        c->SetBounds(client.Right - c->Width(), client.Top, c->Width(), std::max(0, client.Height()));
        client.Right -= c->Width();
    }
    // The comparator keeps list order. Every client-aligned control gets the same remaining
    // rectangle.
    for (TControl* c : side(alClient, [](TControl*, TControl*) { return false; }))
        c->SetBounds(client.Left, client.Top, std::max(0, client.Width()), std::max(0, client.Height()));
}

void TWinControl::BoundsChanged() { Realign(); }

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root)
{
    // The root lists first what it owns that is not a control (a
    // composer), then its controls.
    if (root == this)
        TComponent::GetChildren(proc, root);
    // Only the controls this root owns are listed; a child owned by another component is left to
    // that component.
    for (TControl* c : FControls)
        if (c->Owner() == root)
            proc(c);
}

namespace {

// Marks a control's canvas as bound by its parent's paint while it paints.
class TPaintBinding {
public:
    explicit TPaintBinding(bool& flag)
        : FFlag(flag)
    {
        // The flag is cleared by the destructor, so it is reset even when Paint throws.
        FFlag = true;
    }
    ~TPaintBinding() { FFlag = false; }
    TPaintBinding(const TPaintBinding&) = delete;
    TPaintBinding& operator=(const TPaintBinding&) = delete;

private:
    bool& FFlag;
};

} // namespace

void TWinControl::PaintWindow(const TRect& area)
{
    // All of the control paints, its border outside ClientRect too; its
    // children only inside ChildClipRect.
    TRect own = IntersectRect(area, Rect(0, 0, Width(), Height()));
    // The area arrives in this control's own coordinates and is first cut to the control.
    if (own.IsEmpty() || !Visible())
        return;
    TForm* form = GetParentForm();
    // Without a form or a back buffer there is nothing to draw into.
    if (!form || !form->BackBuffer())
        return;
    TPoint origin = FormOrigin();
    TCanvas* canvas = Canvas();
    // The canvas is clipped to the painted area in form coordinates, so Paint may draw over the
    // whole control and only that area changes.
    BindControlCanvas(*canvas, *form->BackBuffer(), origin, OffsetRect(own, origin.X, origin.Y));
    // Under an opaque child that covers the whole area nothing of the
    // control's own picture would show.
    if (!CoveredByOpaqueChild(own)) {
        // A control that is not opaque gets its background filled with its colour first; an opaque
        // one is left to cover itself in Paint.
        if (!ControlStyle().Contains(csOpaque)) {
            canvas->Brush()->SetColor(Color());
            canvas->Brush()->SetStyle(bsSolid);
            canvas->FillRect(own);
        }
        TPaintBinding binding(FPaintBound);
        Paint();
    }
    TRect clip = IntersectRect(own, ChildClipRect());
    if (clip.IsEmpty())
        return;
    // Non-windowed children are painted before any windowed child, so windowed children always end
    // up on top, as ControlAtPos assumes.
    PaintControls(clip, nullptr);
    for (TControl* c : FControls)
        if (auto* w = c->Windowed() ? static_cast<TWinControl*>(c) : nullptr; w && w->Visible()) {
            // A child outside the clip paints nothing; skipping it also keeps
            // a child placed at the far end of the number range from
            // overflowing the shift into its own coordinates.
            TRect area = IntersectRect(clip, w->BoundsRect());
            // The area is shifted into the child's coordinates before the recursive call, which
            // cuts it again to the child.
            if (!area.IsEmpty())
                w->PaintWindow(OffsetRect(area, -w->Left(), -w->Top()));
        }
}

bool TWinControl::CoveredByOpaqueChild(const TRect& area) const
{
    TRect clip = ChildClipRect();
    // Only visible, windowed, opaque children count, and each only where ChildClipRect shows it;
    // two children that together cover the area do not.
    for (TControl* c : FControls)
        if (c->Windowed() && c->Visible() && c->ControlStyle().Contains(csOpaque)) {
            TRect shown = IntersectRect(clip, c->BoundsRect());
            if (area.Left >= shown.Left && area.Top >= shown.Top && area.Right <= shown.Right
                && area.Bottom <= shown.Bottom)
                return true;
        }
    return false;
}

void TWinControl::PaintControls(const TRect& area, TControl* first)
{
    TForm* form = GetParentForm();
    if (!form || !form->BackBuffer())
        return;
    auto start = FControls.begin();
    if (first) {
        // A control that is not a child here paints nothing.
        start = std::find(FControls.begin(), FControls.end(), first);
        if (start == FControls.end())
            return;
    }
    // Only non-windowed children are painted here; windowed ones are painted by PaintWindow.
    TPoint origin = FormOrigin();
    TRect inside = IntersectRect(area, ChildClipRect());
    for (auto it = start; it != FControls.end(); ++it) {
        TControl* c = *it;
        if (c->Windowed() || !c->Visible())
            continue;
        // Most children of a large form lie outside a small area.
        const int64_t left = c->Left(), top = c->Top();
        // The edges are added in 64 bits, so a child placed near INT_MAX cannot overflow left +
        // width.
        if (left >= inside.Right || top >= inside.Bottom || left + c->Width() <= inside.Left
            || top + c->Height() <= inside.Top)
            continue;
        TRect clip = IntersectRect(inside, c->BoundsRect());
        if (clip.IsEmpty())
            continue;
        TPoint childOrigin { origin.X + c->Left(), origin.Y + c->Top() };
        TCanvas* canvas = c->Canvas();
        // The clip is moved from this control's coordinates into form coordinates, to match the
        // back buffer.
        BindControlCanvas(*canvas, *form->BackBuffer(), childOrigin, OffsetRect(clip, origin.X, origin.Y));
        TPaintBinding binding(c->FPaintBound);
        c->Paint();
    }
}

void TWinControl::CMFontChanged(TMessage& message)
{
    TControl::CMFontChanged(message);
    // Each child decides for itself, in its handler, whether it follows the parent's font.
    for (TControl* c : FControls)
        c->Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& message)
{
    TControl::CMColorChanged(message);
    for (TControl* c : FControls)
        c->Perform(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&)
{
    for (TControl* c : FControls)
        c->Perform(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::WndProc(TMessage& message)
{
    // CM_SHOWHINTCHANGED is handled only at this level; the base class's WndProc does not handle
    // it.
    if (message.Msg == CM_SHOWHINTCHANGED) {
        CMShowHintChanged(message);
        return;
    }
    TControl::WndProc(message);
}

void TWinControl::SetTabStop(bool value) { FTabStop = value; }

int TWinControl::TabOrder() const
{
    // A control with no parent has no tab order and answers -1.
    if (!Parent())
        return -1;
    const auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value)
{
    if (!Parent())
        return;
    auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // Out-of-range values are clamped: with three other controls in the list, 99 puts this one
    // last and -5 puts it first.
    size_t at = static_cast<size_t>(std::clamp(value, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

bool TWinControl::CanFocus() const
{
    TForm* form = GetParentForm();
    // A form cannot be focused as a control of itself.
    if (!form || form == this)
        return false;
    // Every control from this one up to the form must be visible and enabled; the form itself is
    // checked only for being enabled.
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return form->Enabled();
}

bool TWinControl::Focused() const
{
    TForm* form = GetParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus()
{
    TForm* form = GetParentForm();
    // When focus is not possible, this throws rather than quietly doing nothing.
    if (!form || !CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    form->SetActiveControl(this);
}

void TWinControl::KeyDown(uint16_t&, TShiftState) { }

void TWinControl::KeyUp(uint16_t&, TShiftState) { }

void TWinControl::KeyPress(char32_t&) { }

// By default a control leaves every key to the form's own handling.
bool TWinControl::WantsKey(uint16_t, TShiftState) const { return false; }

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::DrawFocusRect(TCanvas* canvas, const TRect& rect)
{
    // The outline is a dotted 1-pixel rectangle in the window text colour with a clear brush. The
    // pen style is set back to solid afterwards.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(clWindowText);
    canvas->Rectangle(rect);
    canvas->Pen()->SetStyle(psSolid);
}

} // namespace tarvo
