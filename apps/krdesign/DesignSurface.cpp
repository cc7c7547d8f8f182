/*
 * Lets a form be designed: Attach installs this object as the form's design hook and draws grid
 * dots on it. Pointer, key, paint and cursor requests then come here and are applied to the
 * TDesignedForm document. A left press picks a state: pressed, pressed on a container, sizing or
 * placing. Moving at least 3 pixels turns the state into moving or banding, and the release
 * finishes it; Escape puts things back. FOrigins holds the starting bounds of each dragged
 * control, used both to move relative to the press and to restore. Refresh compares the marks
 * drawn last with the current ones and invalidates only those that changed.
 */
#include "apps/krdesign/DesignSurface.h"

#include "apps/krdesign/PaletteGlyph.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"
#include "skin/KrSkin.h"

#include <algorithm>
#include <cstdlib>

namespace tarvo::krdesign {

namespace {

// Two left presses on one component within this many milliseconds make a
// double-click.
constexpr uint64_t DoubleClickTime = 500;
// How far the pointer moves before a press becomes a drag.
constexpr int DragThreshold = 3;
// A placing drag smaller than this places the class at its default size.
constexpr int MinPlaceSize = 4;
// Icons that have no place of their own line up along the form's bottom.
constexpr int IconSpacing = 64;
// Height of the name label drawn under each icon.
constexpr int NameHeight = 14;

// Grows a rectangle by dx and dy on every side; negative values shrink it.
TRect InflateRect(const TRect& r, int dx, int dy) { return Rect(r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy); }

TRect Normalized(TPoint a, TPoint b)
{
    // Orders the corners so the rectangle is valid whichever way the drag went: a press at (50,40)
    // and a pointer at (20,60) give (20,40,50,60).
    return Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

// With snap off, the value passes through unchanged.
int Snapped(int value, bool snap) { return snap ? SnapToGrid(value) : value; }

TCursor HandleCursor(int handle)
{
    // One cursor per handle, clockwise from the top-left: diagonal cursors at the corners,
    // straight ones at the sides. Any other index, such as -1 for no handle, gives the default
    // cursor.
    static constexpr TCursor cursors[] = { crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS,
        crSizeNESW, crSizeWE };
    return handle >= 0 && handle < 8 ? cursors[handle] : crDefault;
}

} // namespace

TDesignSurface::TDesignSurface(TDesignedForm& document)
    : FDocument(document)
{
}

// The form must not keep a hook to a surface that no longer exists.
TDesignSurface::~TDesignSurface() { Detach(); }

void TDesignSurface::Attach()
{
    // Detaching first means a second Attach, or an Attach after the document's form changed,
    // leaves no old hook behind.
    Detach();
    FForm = FDocument.Form();
    FForm->SetDesignHook(this);
    // Dots on the grid, under the controls.
    FForm->OnPaint = [this](TObject*) {
        TCanvas* canvas = FForm->Canvas();
        TRect clip = canvas->ClipRect();
        // Colours are compared through ColorToRGB so that system colours count too; a black form
        // gets grey dots.
        TColor dot = ColorToRGB(FForm->Color()) == ColorToRGB(clBlack) ? clGray : clBtnShadow;
        // Starting one grid step before the clip edge and snapping gives a grid line at or before
        // that edge, whichever way SnapToGrid rounds. Dots above or left of the clip are skipped.
        for (int y = SnapToGrid(clip.Top - GridSize); y < clip.Bottom; y += GridSize)
            for (int x = SnapToGrid(clip.Left - GridSize); x < clip.Right; x += GridSize)
                if (x >= clip.Left && y >= clip.Top)
                    canvas->SetPixel(x, y, dot);
    };
    FState = tsIdle;
    FMarked.clear();
    // FMarked is empty here, so Refresh invalidates every current mark and they all get drawn.
    Refresh();
}

void TDesignSurface::Detach()
{
    if (!FForm)
        return;
    FForm->SetDesignHook(nullptr);
    FForm->OnPaint = nullptr;
    // A drag that was under way loses its capture together with the hook.
    FForm->SetCaptureControl(nullptr);
    FForm = nullptr;
    FState = tsIdle;
    FOrigins.clear();
}

void TDesignSurface::SetTool(const TClassInfo* tool)
{
    FTool = tool;
    // Updates the cursor at once, so the crosshair for placing shows without a move.
    if (FForm)
        FForm->UpdateCursor();
}

// Geometry

TRect TDesignSurface::FormBounds(const TControl& control)
{
    // Bounds in the form's coordinates, which handles, marks and bands all use.
    TPoint origin = control.FormOrigin();
    return Bounds(origin.X, origin.Y, control.Width(), control.Height());
}

std::vector<TRect> TDesignSurface::HandleRects(const TRect& r)
{
    int h = HandleSize;
    // Eight handles are centred on the corners and on the middles of the edges, clockwise from the
    // top-left: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left,
    // 7 left. SizeTo and HandleCursor rely on this order.
    int cx = (r.Left + r.Right - h) / 2;
    int cy = (r.Top + r.Bottom - h) / 2;
    int left = r.Left - h / 2, top = r.Top - h / 2, right = r.Right - h / 2, bottom = r.Bottom - h / 2;
    return { Bounds(left, top, h, h), Bounds(cx, top, h, h), Bounds(right, top, h, h), Bounds(right, cy, h, h),
        Bounds(right, bottom, h, h), Bounds(cx, bottom, h, h), Bounds(left, bottom, h, h), Bounds(left, cy, h, h) };
}

std::vector<TComponent*> TDesignSurface::IconComponents() const
{
    std::vector<TComponent*> icons;
    TForm* form = FDocument.Form();
    // Controls and menu items have a parent; the others show as icons.
    for (TComponent* c : form->OwnedComponents())
        if (!c->HasParent())
            icons.push_back(c);
    return icons;
}

TRect TDesignSurface::IconRect(const TComponent* component) const
{
    TPoint at;
    // An icon with a recorded position goes there.
    if (FDocument.IconPosition(component, at))
        return Bounds(at.X, at.Y, IconSize, IconSize);
    // Without a place of its own, in line along the bottom of the form
    // among the others without one.
    TForm* form = FDocument.Form();
    // slot counts the icons before this one that also have no recorded position. The third such
    // icon therefore goes at client.Left + 2 * GridSize + 2 * 64.
    int slot = 0;
    for (TComponent* c : IconComponents()) {
        if (c == component)
            break;
        if (TPoint ignored; !FDocument.IconPosition(c, ignored))
            ++slot;
    }
    TRect client = form->ClientRect();
    // The row sits one grid step above the bottom of the client area, with room for the icon and
    // its name.
    return Bounds(client.Left + 2 * GridSize + slot * IconSpacing, client.Bottom - IconSize - NameHeight - GridSize,
        IconSize, IconSize);
}

TRect TDesignSurface::BandRect() const
{
    // The band exists only while banding or placing; otherwise it is empty, and nothing is
    // painted.
    return FState == tsBanding || FState == tsPlacing ? FBand : TRect {};
}

int TDesignSurface::HandleAt(TPoint point) const
{
    const std::vector<TComponent*>& selection = FDocument.Selection();
    auto* control = selection.size() == 1 ? dynamic_cast<TControl*>(selection.front()) : nullptr;
    // Only a single selected control that has a parent and is not the form gets handles, which
    // matches what PaintDesign draws.
    if (!control || control == FDocument.Form() || !control->Parent())
        return -1;
    std::vector<TRect> handles = HandleRects(FormBounds(*control));
    for (int i = 0; i < 8; ++i)
        if (PtInRect(InflateRect(handles[static_cast<size_t>(i)], 1, 1), point))
            return i;
    return -1;
}

TComponent* TDesignSurface::IconAt(TPoint point) const
{
    std::vector<TComponent*> icons = IconComponents();
    // Searched from last to first because later icons are painted over earlier ones, so the
    // topmost icon is hit.
    for (auto it = icons.rbegin(); it != icons.rend(); ++it)
        if (PtInRect(IconRect(*it), point))
            return *it;
    return nullptr;
}

bool TDesignSurface::BandsFrom(const TControl* control, TShiftState shift) const
{
    if (control == FDocument.Form())
        return true;
    // Only windowed controls that accept children can band.
    bool container = control->Windowed() && control->ControlStyle().Contains(csAcceptsControls);
    if (!container)
        return false;
    // A skin sits where its form is, and a client-aligned container fills
    // its parent: neither moves, so a drag on them selects.
    return shift.Contains(ssCtrl) || control->Align() == alClient || dynamic_cast<const TKrSkin*>(control);
}

// What the selection and the icons cover on the form, and how each looks.
std::vector<TDesignSurface::TMark> TDesignSurface::Marks() const
{
    std::vector<TMark> marks;
    if (!FForm)
        return marks;
    const std::vector<TComponent*>& selection = FDocument.Selection();
    for (TComponent* c : selection)
        if (auto* control = dynamic_cast<TControl*>(c); control && control != FForm && control->Parent())
            marks.push_back({ InflateRect(FormBounds(*control), HandleSize, HandleSize), selection.size() == 1 ? 1 : 2, {} });
    for (TComponent* c : IconComponents()) {
        TRect icon = IconRect(c);
        // The name under the icon may be wider than the icon.
        marks.push_back({ Rect(icon.Left - 3 * IconSize, icon.Top - 3, icon.Right + 3 * IconSize, icon.Bottom + NameHeight + 2),
            FDocument.IsSelected(c) ? 4 : 3, c->Name() });
    }
    return marks;
}

void TDesignSurface::Refresh()
{
    if (!FForm)
        return;
    // Only what changed is painted again: a mark that stays as it was (an
    // icon far from a dragged selection) would widen the area painted.
    std::vector<TMark> marks = Marks();
    auto has = [](const std::vector<TMark>& list, const TMark& mark) {
        return std::find(list.begin(), list.end(), mark) != list.end();
    };
    // The form paints the box around what is invalid, so the changed
    // marks go in as one rectangle.
    TRect changed {};
    // Joins every changed area into one rectangle.
    auto add = [&](const TRect& r) { changed = changed.IsEmpty() ? r : UnionRect(changed, r); };
    // Marks that are gone and marks that are new both add to the area; unchanged marks add
    // nothing. Moving one control adds its old and new areas, but not an icon that stayed put.
    for (const TMark& mark : FMarked)
        if (!has(marks, mark))
            add(mark.Area);
    for (const TMark& mark : marks)
        if (!has(FMarked, mark))
            add(mark.Area);
    if (!changed.IsEmpty())
        FForm->InvalidateArea(changed);
    FMarked = std::move(marks);
}

void TDesignSurface::SetBand(const TRect& band)
{
    // Both the old band and the new one are invalidated, each 1 pixel wider, so the outline on the
    // edges is erased and redrawn.
    FForm->InvalidateArea(InflateRect(FBand, 1, 1));
    FBand = band;
    FForm->InvalidateArea(InflateRect(FBand, 1, 1));
}

// Pointer

bool TDesignSurface::DesignPointer(const TPointerEvent& event)
{
    // Stored for every kind of event, Leave and Wheel included.
    FPointer = Point(event.X, event.Y);
    switch (event.Kind) {
    case TPointerEvent::Press:
        Press(event);
        break;
    case TPointerEvent::Move:
        Move(event);
        break;
    case TPointerEvent::Release:
        Release(event);
        break;
    case TPointerEvent::Leave:
    case TPointerEvent::Wheel:
        break;
    }
    // Every kind of event reports true, Leave and Wheel included.
    return true;
}

void TDesignSurface::Press(const TPointerEvent& event)
{
    TPoint at = Point(event.X, event.Y);
    // A press while another drag is under way is ignored.
    if (FState != tsIdle)
        return;
    if (event.Button == mbRight) {
        TComponent* hit = IconAt(at);
        if (!hit)
            hit = FDocument.ControlAt(at);
        // A right-click on a component that is already selected keeps the whole selection, so the
        // menu acts on all of it.
        if (!FDocument.IsSelected(hit))
            FDocument.Select(hit);
        if (OnContextMenu)
            OnContextMenu(Point(FForm->Left() + at.X, FForm->Top() + at.Y));
        return;
    }
    if (event.Button != mbLeft)
        return;
    FPressAt = at;
    // Capture keeps moves and the release coming to the form, even outside its controls.
    FForm->SetCaptureControl(FForm);
    // A chosen tool comes before anything else: every left press starts placing.
    if (FTool) {
        FState = tsPlacing;
        FBand = Rect(at.X, at.Y, at.X, at.Y);
        return;
    }
    // Handles come before the component under the pointer, so a press on a handle sizes instead of
    // selecting.
    if (int handle = HandleAt(at); handle >= 0) {
        FHandle = handle;
        auto* control = dynamic_cast<TControl*>(FDocument.Primary());
        FOrigins = { { control, control->BoundsRect() } };
        FState = tsSizing;
        return;
    }
    TComponent* hit = IconAt(at);
    if (!hit)
        hit = FDocument.ControlAt(at);
    // A double-click is two presses on a component with the same name within 500 ms.
    bool isDouble = hit && !FLastPressed.empty() && hit->Name() == FLastPressed
        && event.Time - FLastPressTime <= DoubleClickTime;
    FLastPressTime = event.Time;
    // After a double-click the name is cleared, so a third quick press starts over instead of
    // making another double-click. A press on nothing clears it too.
    FLastPressed = isDouble || !hit ? std::string() : hit->Name();
    if (isDouble) {
        // No drag follows a double-click, so capture is released at once.
        FForm->SetCaptureControl(nullptr);
        FDocument.Select(hit);
        if (OnEditComponent)
            OnEditComponent(hit);
        return;
    }
    FPressed = hit;
    auto* control = dynamic_cast<TControl*>(hit);
    // A press on a container does not select it yet: a drag from there bands, and only a plain
    // click selects it on release.
    if (control && BandsFrom(control, event.Shift)) {
        FBandContainer = static_cast<TWinControl*>(control);
        FState = tsPressedContainer;
        return;
    }
    // Shift toggles the component. A plain press on a component that is not selected selects only
    // that one; a press on one already selected keeps the group, so it can all be moved.
    if (event.Shift.Contains(ssShift))
        FDocument.ToggleSelected(hit);
    else if (!FDocument.IsSelected(hit))
        FDocument.Select(hit);
    // A press that took the component out of the selection moves nothing.
    FState = FDocument.IsSelected(hit) ? tsPressed : tsIdle;
}

void TDesignSurface::Move(const TPointerEvent& event)
{
    TPoint at = Point(event.X, event.Y);
    // Alt turns snapping off.
    bool snap = !event.Shift.Contains(ssAlt);
    // The larger of the two offsets counts: from (10,10), the point (12,12) is still a click, but
    // (13,10) is a drag.
    bool dragged = std::max(std::abs(at.X - FPressAt.X), std::abs(at.Y - FPressAt.Y)) >= DragThreshold;
    switch (FState) {
    case tsIdle:
        break;
    case tsPressed:
        if (dragged) {
            // StartMoving can return the state to idle when nothing can move.
            StartMoving();
            MoveTo(at, snap);
        }
        break;
    case tsPressedContainer:
        if (dragged) {
            FState = tsBanding;
            // FBand is set to the press point first, so SetBand's first invalidation does not
            // cover a band left from an earlier drag.
            FBand = Rect(FPressAt.X, FPressAt.Y, FPressAt.X, FPressAt.Y);
            SetBand(Normalized(FPressAt, at));
        }
        break;
    case tsMoving:
        MoveTo(at, snap);
        break;
    case tsSizing:
        SizeTo(at, snap);
        break;
    case tsBanding:
        SetBand(Normalized(FPressAt, at));
        break;
    case tsPlacing:
        SetBand(Normalized(FPressAt, at));
        break;
    }
}

void TDesignSurface::Release(const TPointerEvent& event)
{
    // Only a left release ends a drag.
    if (event.Button != mbLeft)
        return;
    TPoint at = Point(event.X, event.Y);
    bool snap = !event.Shift.Contains(ssAlt);
    TState state = FState;
    // The state is reset before the work is done, so callbacks such as OnChanged or OnError see
    // the surface idle.
    FState = tsIdle;
    FForm->SetCaptureControl(nullptr);
    switch (state) {
    case tsIdle:
    // A press with no drag was settled at the press.
    case tsPressed:
        break;
    case tsPressedContainer:
        // A click without a drag selects the container.
        if (event.Shift.Contains(ssShift))
            FDocument.ToggleSelected(FPressed);
        else
            FDocument.Select(FPressed);
        break;
    case tsMoving:
        MoveTo(at, snap);
        EndDrag();
        break;
    case tsSizing:
        SizeTo(at, snap);
        EndDrag();
        break;
    case tsBanding:
        // The band is updated to the release point before its contents are selected.
        SetBand(Normalized(FPressAt, at));
        FinishBand(event.Shift);
        SetBand(TRect {});
        break;
    case tsPlacing:
        // The band is cleared before placing, so it is gone even if placing fails.
        SetBand(TRect {});
        Place(at, snap);
        break;
    }
    FPressed = nullptr;
    FOrigins.clear();
    // Refresh takes in whatever the release changed.
    Refresh();
}

void TDesignSurface::StartMoving()
{
    FOrigins.clear();
    // Takes the starting bounds of every control that can move.
    for (TControl* control : FDocument.MovableSelection())
        FOrigins.push_back({ control, control->BoundsRect() });
    // When no control can move, a press on an icon moves the icon alone; otherwise nothing moves.
    if (FOrigins.empty()) {
        // An icon moves on its own record, not the form's.
        if (FPressed && !dynamic_cast<TControl*>(FPressed)) {
            TRect icon = IconRect(FPressed);
            FIconOrigin = Point(icon.Left, icon.Top);
        } else {
            FState = tsIdle;
            return;
        }
    }
    FState = tsMoving;
}

void TDesignSurface::MoveTo(TPoint at, bool snap)
{
    // The offset is measured from the press, not from the last move, so snapping at each step does
    // not add up.
    int dx = at.X - FPressAt.X;
    int dy = at.Y - FPressAt.Y;
    if (FOrigins.empty()) {
        if (FPressed && !dynamic_cast<TControl*>(FPressed)) {
            TRect old = IconRect(FPressed);
            FDocument.SetIconPosition(FPressed, Point(Snapped(FIconOrigin.X + dx, snap), Snapped(FIconOrigin.Y + dy, snap)));
            // Repaints only when the icon's place really changed, which matters when snapping
            // holds it still.
            if (IconRect(FPressed) != old)
                Refresh();
        }
        return;
    }
    // The first control lands on the grid; the others keep their places
    // relative to it.
    const TRect& first = FOrigins.front().second;
    // Snapping the first control gives one offset, and every control moves by it. The group keeps
    // its shape even when the other controls are off the grid.
    int moveX = Snapped(first.Left + dx, snap) - first.Left;
    int moveY = Snapped(first.Top + dy, snap) - first.Top;
    for (auto& [control, origin] : FOrigins)
        control->SetBounds(origin.Left + moveX, origin.Top + moveY, origin.Width(), origin.Height());
    Refresh();
    Status(*FOrigins.front().first);
}

void TDesignSurface::SizeTo(TPoint at, bool snap)
{
    if (FOrigins.empty())
        return;
    TControl* control = FOrigins.front().first;
    TRect r = FOrigins.front().second;
    // The pointer is in form coordinates but the bounds are in the parent's. With the parent at
    // (100,50) in the form, the pointer at (130,70) becomes (30,20).
    TPoint origin = control->Parent() ? control->Parent()->FormOrigin() : TPoint {};
    int x = Snapped(at.X - origin.X, snap);
    int y = Snapped(at.Y - origin.Y, snap);
    // Handles clockwise from the top-left: which edges each one moves.
    bool left = FHandle == 0 || FHandle == 6 || FHandle == 7;
    bool right = FHandle == 2 || FHandle == 3 || FHandle == 4;
    bool top = FHandle == 0 || FHandle == 1 || FHandle == 2;
    bool bottom = FHandle == 4 || FHandle == 5 || FHandle == 6;
    if (left)
        r.Left = std::min(x, r.Right - 1);
    if (right)
        r.Right = std::max(x, r.Left + 1);
    if (top)
        r.Top = std::min(y, r.Bottom - 1);
    if (bottom)
        r.Bottom = std::max(y, r.Top + 1);
    control->SetBoundsRect(r);
    Refresh();
    Status(*control);
}

void TDesignSurface::EndDrag()
{
    bool changed = false;
    for (auto& [control, origin] : FOrigins)
        changed = changed || control->BoundsRect() != origin;
    // A drag that ends where it began marks nothing as modified.
    if (changed) {
        FDocument.Modified();
        if (OnChanged)
            OnChanged();
    }
}

void TDesignSurface::CancelDrag()
{
    for (auto& [control, origin] : FOrigins)
        control->SetBoundsRect(origin);
    // An icon drag has no control origins, so the icon goes back to the place it started from.
    if (FState == tsMoving && FOrigins.empty() && FPressed && !dynamic_cast<TControl*>(FPressed))
        FDocument.SetIconPosition(FPressed, FIconOrigin);
    if (FState == tsBanding || FState == tsPlacing)
        SetBand(TRect {});
    FOrigins.clear();
    FState = tsIdle;
    FPressed = nullptr;
    FForm->SetCaptureControl(nullptr);
    Refresh();
}

void TDesignSurface::FinishBand(TShiftState shift)
{
    // The controls of the container that the band touches.
    std::vector<TPersistent*> selection;
    // With Shift, the band adds to the current selection instead of replacing it.
    if (shift.Contains(ssShift))
        for (TComponent* c : FDocument.Selection())
            selection.push_back(c);
    for (int i = 0; i < FBandContainer->ControlCount(); ++i) {
        TControl* c = FBandContainer->Controls(i);
        // Only direct children of the container are tested; children the form does not own, and
        // hidden ones, are skipped.
        if (c->Owner() != FDocument.Form() || !c->Visible())
            continue;
        if (!IntersectRect(FormBounds(*c), FBand).IsEmpty()
            && std::find(selection.begin(), selection.end(), c) == selection.end())
            selection.push_back(c);
    }
    // Icons join only when the band was drawn on the form itself.
    if (FBandContainer == FDocument.Form())
        for (TComponent* c : IconComponents())
            if (!IntersectRect(IconRect(c), FBand).IsEmpty()
                && std::find(selection.begin(), selection.end(), c) == selection.end())
                selection.push_back(c);
    // A band that touches nothing selects the container.
    if (selection.empty())
        selection.push_back(FBandContainer);
    FDocument.SetSelections(selection);
}

void TDesignSurface::Place(TPoint at, bool snap)
{
    const TClassInfo* tool = FTool;
    TRect r = Normalized(FPressAt, at);
    TSize size {};
    TPoint corner = FPressAt;
    // A drag of 4 pixels or more in either direction sets both corner and size. A smaller one is a
    // click: the size stays zero and the corner is the press point.
    if (r.Width() >= MinPlaceSize || r.Height() >= MinPlaceSize) {
        corner = Point(r.Left, r.Top);
        TPoint far = Point(r.Right, r.Bottom);
        if (snap) {
            corner = Point(SnapToGrid(corner.X), SnapToGrid(corner.Y));
            far = Point(SnapToGrid(far.X), SnapToGrid(far.Y));
        }
        // Each side is at least 4 pixels, even when snapping puts both corners on the same grid
        // line.
        size = TSize { std::max(far.X - corner.X, MinPlaceSize), std::max(far.Y - corner.Y, MinPlaceSize) };
    }
    // The tool is dropped before placing, so a failed placement still ends placing mode, and
    // OnToolUsed fires either way.
    FTool = nullptr;
    try {
        FDocument.Place(*tool, corner, size, snap);
        if (OnChanged)
            OnChanged();
    } catch (const std::exception& e) {
        if (OnError)
            OnError(e.what());
    }
    if (OnToolUsed)
        OnToolUsed();
}

void TDesignSurface::Status(const TControl& control)
{
    // The text has the form "Name: 10, 20   75 x 25".
    if (OnStatus)
        OnStatus(control.Name() + ": " + std::to_string(control.Left()) + ", " + std::to_string(control.Top()) + "   "
            + std::to_string(control.Width()) + " x " + std::to_string(control.Height()));
}

// Keys

bool TDesignSurface::DesignKey(const TKeyStroke& stroke)
{
    // Key releases are taken and do nothing.
    if (stroke.Kind == TKeyStroke::Up)
        return true;
    uint16_t key = stroke.Key;
    TShiftState shift = stroke.Shift;
    if (FState != tsIdle) {
        // While a drag runs, Escape ends it where it began; nothing else acts.
        if (key == VK_ESCAPE)
            CancelDrag();
        return true;
    }
    bool ctrl = shift.Contains(ssCtrl);
    bool withShift = shift.Contains(ssShift);
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // Alt with an arrow goes on to OnShortCut.
        if (shift.Contains(ssAlt))
            break;
        int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1
                                                       : 0;
        int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1
                                                    : 0;
        // Shift sizes and no Shift moves; Ctrl steps by one pixel instead of to the grid.
        // Shift+Ctrl+Right widens the selection by one pixel.
        TNudgeKind kind = withShift ? (ctrl ? nkSizePixel : nkSizeToGrid) : (ctrl ? nkMovePixel : nkMoveToGrid);
        // Nudge reports whether anything changed; only then is the surface repainted and a change
        // signalled.
        if (FDocument.Nudge(kind, dx, dy)) {
            Refresh();
            if (auto* control = dynamic_cast<TControl*>(FDocument.Primary()))
                Status(*control);
            if (OnChanged)
                OnChanged();
        }
        return true;
    }
    case VK_DELETE:
        // Delete with any modifier goes on to OnShortCut.
        if (shift.Bits() != 0)
            break;
        FDocument.DeleteSelection();
        if (OnChanged)
            OnChanged();
        return true;
    case VK_TAB:
        // Tab and Shift+Tab step through the components; with Ctrl or Alt, Tab goes on to
        // OnShortCut.
        if (ctrl || shift.Contains(ssAlt))
            break;
        SelectNext(!withShift);
        return true;
    case VK_ESCAPE:
        // Escape first drops a chosen tool. Otherwise it selects the parent of the selected
        // control, stepping out one level each time.
        if (FTool) {
            SetTool(nullptr);
            if (OnToolUsed)
                OnToolUsed();
        } else if (auto* control = dynamic_cast<TControl*>(FDocument.Primary()); control && control->Parent()) {
            TWinControl* parent = control->Parent();
            FDocument.Select(parent);
        }
        return true;
    default:
        break;
    }
    // Every key not handled above goes to OnShortCut.
    if (OnShortCut)
        OnShortCut(key, shift);
    return true;
}

void TDesignSurface::SelectNext(bool forward)
{
    TForm* form = FDocument.Form();
    int count = form->ComponentCount();
    if (count == 0)
        return;
    TComponent* primary = FDocument.Primary();
    // From the form, forward starts at index 0 and backward at count - 1.
    int index = primary == form ? (forward ? -1 : count) : primary->ComponentIndex();
    // Wraps both ways. With 5 components, going back from index 0 gives ((-1 % 5) + 5) % 5 = 4.
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    FDocument.Select(form->Components(index));
}

// Drawing

TBitmap& TDesignSurface::Glyph(const std::string& className)
{
    // One bitmap per class name, loaded on first use and then reused.
    std::unique_ptr<TBitmap>& glyph = FGlyphs[className];
    if (!glyph) {
        glyph = std::make_unique<TBitmap>();
        LoadPaletteGlyph(className, *glyph);
    }
    return *glyph;
}

void TDesignSurface::PaintDesign(TCanvas& canvas, const TRect& area)
{
    // Icons of the components that are no controls, with their names.
    for (TComponent* c : IconComponents()) {
        TRect icon = IconRect(c);
        // Skips icons whose box, widened for the name as in Marks, lies outside the area being
        // painted.
        if (IntersectRect(InflateRect(icon, 3 * IconSize, NameHeight + 3), area).IsEmpty())
            continue;
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(clWindow);
        canvas.FillRect(icon);
        theme::DrawFrame(&canvas, icon, theme::Border);
        TBitmap& glyph = Glyph(c->ClassName());
        if (!glyph.Empty()) {
            // The bottom-left pixel of the picture is the colour BrushCopy leaves out.
            TColor key = static_cast<TColor>(PixelToColor(glyph.ScanLine(glyph.Height() - 1)[0]));
            int gx = icon.Left + (IconSize - glyph.Width()) / 2;
            int gy = icon.Top + (IconSize - glyph.Height()) / 2;
            canvas.Brush()->SetStyle(bsClear);
            canvas.BrushCopy(Bounds(gx, gy, glyph.Width(), glyph.Height()), &glyph,
                Rect(0, 0, glyph.Width(), glyph.Height()), key);
        }
        canvas.Font()->Assign(FForm->Font());
        canvas.Font()->SetColor(clWindowText);
        // The name under the icon, kept inside the form.
        int width = canvas.TextWidth(c->Name()) + 4;
        TRect client = FForm->ClientRect();
        // Centres the name under the icon but keeps it inside the client area. The max keeps
        // clamp's upper bound no lower than its lower one when the name is wider than the form.
        int left = std::clamp((icon.Left + icon.Right - width) / 2, client.Left, std::max(client.Left, client.Right - width));
        TRect label = Bounds(left, icon.Bottom + 1, width, NameHeight);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(clInfoBk);
        canvas.FillRect(label);
        canvas.Brush()->SetStyle(bsClear);
        TRect text = label;
        canvas.DrawText(c->Name(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // A selected icon gets a 2-pixel accent frame.
        if (FDocument.IsSelected(c)) {
            theme::DrawFrame(&canvas, InflateRect(icon, 2, 2), theme::Accent);
            theme::DrawFrame(&canvas, InflateRect(icon, 1, 1), theme::Accent);
        }
    }

    // Handles: filled for the one selected control, hollow grey for each
    // of several.
    const std::vector<TComponent*>& selection = FDocument.Selection();
    bool single = selection.size() == 1;
    // One selected control gets accent handles framed in the window colour; with several, the
    // handles are window-coloured and framed in grey.
    const TColor fill = single ? theme::Accent : clWindow, frame = single ? clWindow : clGray;
    canvas.Brush()->SetStyle(bsSolid);
    for (TComponent* c : selection) {
        auto* control = dynamic_cast<TControl*>(c);
        // Skips the same components that HandleAt and Marks leave out.
        if (!control || control == FForm || !control->Parent())
            continue;
        TRect bounds = FormBounds(*control);
        if (IntersectRect(InflateRect(bounds, HandleSize, HandleSize), area).IsEmpty())
            continue;
        for (const TRect& handle : HandleRects(bounds)) {
            // A handle is small: its frame colour over all of it, then the
            // inside, costs less than four frame edges.
            canvas.Brush()->SetColor(frame);
            canvas.FillRect(handle);
            canvas.Brush()->SetColor(fill);
            // The inside is 1 pixel smaller on each side, so the frame colour shows only at the
            // edge.
            canvas.FillRect(InflateRect(handle, -1, -1));
        }
    }

    TRect band = BandRect();
    if (!band.IsEmpty()) {
        canvas.Brush()->SetStyle(bsClear);
        canvas.Pen()->SetColor(clBlack);
        canvas.Pen()->SetStyle(psDot);
        canvas.Pen()->SetWidth(1);
        canvas.Rectangle(band);
        // The pen goes back to solid for later drawing.
        canvas.Pen()->SetStyle(psSolid);
    }
}

TCursor TDesignSurface::DesignCursor(TPoint point)
{
    // During a drag the cursor depends only on the state.
    switch (FState) {
    case tsMoving:
        return crSizeAll;
    case tsSizing:
        return HandleCursor(FHandle);
    case tsPlacing:
    case tsBanding:
        return crCross;
    case tsIdle:
    case tsPressed:
    case tsPressedContainer:
        break;
    }
    // With a tool chosen, every point shows the crosshair.
    if (FTool)
        return crCross;
    // Otherwise the handle under the pointer chooses the cursor; away from the handles it is the
    // default.
    return HandleCursor(HandleAt(point));
}

} // namespace tarvo::krdesign
