#include "host/backend/wayland/WaylandWindow.h"

#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"

#include "host/backend/wayland/WaylandBuffer.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

namespace {

// The most buffers of one size a surface keeps: two take turns, a third
// serves while the compositor holds both.
constexpr size_t MaxBuffers = 3;

TWaylandWindow* W(void* data) { return static_cast<TWaylandWindow*>(data); }

void SurfaceEnter(void* data, wl_surface*, wl_output* output) { W(data)->OutputEntered(output); }
void SurfaceLeave(void* data, wl_surface*, wl_output* output) { W(data)->OutputLeft(output); }
constexpr wl_surface_listener SurfaceListener { SurfaceEnter, SurfaceLeave };

void XdgSurfaceConfigure(void* data, xdg_surface*, uint32_t serial) { W(data)->SurfaceConfigured(serial); }
constexpr xdg_surface_listener XdgSurfaceListener { XdgSurfaceConfigure };

void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*)
{
    W(data)->ToplevelConfigured(width, height);
}
void ToplevelClose(void* data, xdg_toplevel*) { W(data)->CloseRequested(); }
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) { }
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) { }
constexpr xdg_toplevel_listener ToplevelListener { ToplevelConfigure, ToplevelClose, ToplevelBounds,
    ToplevelCapabilities };

void PopupConfigure(void* data, xdg_popup*, int32_t x, int32_t y, int32_t width, int32_t height)
{
    W(data)->PopupConfigured(x, y, width, height);
}
void PopupDone(void* data, xdg_popup*) { W(data)->PopupDone(); }
void PopupRepositioned(void*, xdg_popup*, uint32_t) { }
constexpr xdg_popup_listener PopupListener { PopupConfigure, PopupDone, PopupRepositioned };

void FrameDone(void* data, wl_callback*, uint32_t) { W(data)->FrameDone(); }
constexpr wl_callback_listener FrameListener { FrameDone };

// Pixels from to to of a row of the form's, opaque, each scale times wide
// in the buffer's row out. At scale 1 the loop is a plain vector pass.
void PutOpaque(uint32_t* out, const uint32_t* src, int from, int to, int scale)
{
    if (scale == 1) {
        for (int x = from; x < to; ++x)
            out[x] = 0xFF000000u | (src[x] & 0xFFFFFFu);
        return;
    }
    for (int x = from; x < to; ++x)
        std::fill_n(out + static_cast<size_t>(x) * scale, scale, 0xFF000000u | (src[x] & 0xFFFFFFu));
}

} // namespace

TWaylandWindow::TWaylandWindow(std::shared_ptr<TWaylandConnection> connection, TForm* form)
    : FConnection(std::move(connection))
    , FForm(form)
{
    FSurface = wl_compositor_create_surface(FConnection->Compositor());
    wl_surface_add_listener(FSurface, &SurfaceListener, this);
    FScale = FConnection->LargestScale();
    FConnection->Register(FSurface, this);
}

TWaylandWindow::~TWaylandWindow()
{
    TWaylandConnection& c = *FConnection;
    for (const auto& [surface, window] : c.Windows())
        if (window->FTransientFor == this) {
            // A popup goes before its parent's surface does.
            if (window->FXdgPopup)
                window->Unmap();
            window->FTransientFor = nullptr;
        }
    c.Unregister(FSurface);
    Unmap();
    FLastBuffer = nullptr;
    FBuffers.clear();
    wl_surface_destroy(FSurface);
    c.Flush();
}

TRect TWaylandWindow::WholeRect() const
{
    const TBitmap* pixels = FForm->BackBuffer();
    return pixels ? Rect(0, 0, pixels->Width(), pixels->Height()) : TRect {};
}

TWaylandWindow* TWaylandWindow::KeyWindow()
{
    TWaylandWindow* window = this;
    while (window->FPopup && window->FTransientFor)
        window = window->FTransientFor;
    return window;
}

void TWaylandWindow::SetBounds(const TRect& screenRect)
{
    // The form follows the compositor: it is there already.
    if (FFollowing)
        return;
    if (FToplevel && !FResizable) {
        xdg_toplevel_set_min_size(FToplevel, std::max(screenRect.Width(), 1), std::max(screenRect.Height(), 1));
        xdg_toplevel_set_max_size(FToplevel, std::max(screenRect.Width(), 1), std::max(screenRect.Height(), 1));
    }
    // A new size shows with the next present, which the resized back
    // buffer brings; the position is the compositor's to choose.
}

void TWaylandWindow::SetTitle(const std::string& title)
{
    FTitle = title;
    if (FToplevel)
        xdg_toplevel_set_title(FToplevel, title.c_str());
}

void TWaylandWindow::SetResizable(bool resizable)
{
    FResizable = resizable;
    if (!FToplevel)
        return;
    if (resizable) {
        xdg_toplevel_set_min_size(FToplevel, 0, 0);
        xdg_toplevel_set_max_size(FToplevel, 0, 0);
    } else {
        SetBounds(Bounds(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height()));
    }
}

void TWaylandWindow::SetTransientFor(TNativeWindow* owner)
{
    FTransientFor = dynamic_cast<TWaylandWindow*>(owner);
    if (FToplevel)
        xdg_toplevel_set_parent(FToplevel, FTransientFor ? FTransientFor->FToplevel : nullptr);
}

void TWaylandWindow::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    if (visible)
        Map();
    else
        Unmap();
    FConnection->Flush();
}

void TWaylandWindow::Map()
{
    TWaylandConnection& c = *FConnection;
    FXdgSurface = xdg_wm_base_get_xdg_surface(c.WmBase(), FSurface);
    xdg_surface_add_listener(FXdgSurface, &XdgSurfaceListener, this);
    TWaylandWindow* parent = FTransientFor && FTransientFor->FXdgSurface ? FTransientFor : nullptr;
    if (FPopup && parent) {
        // The anchor is a point inside the parent; where the popup goes
        // beyond it is the offset.
        const TForm& owner = *parent->FForm;
        int x = FForm->Left() - owner.Left();
        int y = FForm->Top() - owner.Top();
        int anchorX = std::clamp(x, 0, std::max(owner.Width() - 1, 0));
        int anchorY = std::clamp(y, 0, std::max(owner.Height() - 1, 0));
        xdg_positioner* positioner = xdg_wm_base_create_positioner(c.WmBase());
        xdg_positioner_set_size(positioner, std::max(FForm->Width(), 1), std::max(FForm->Height(), 1));
        xdg_positioner_set_anchor_rect(positioner, anchorX, anchorY, 1, 1);
        xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
        xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
        xdg_positioner_set_offset(positioner, x - anchorX, y - anchorY);
        xdg_positioner_set_constraint_adjustment(positioner,
            XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y
                | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
        FXdgPopup = xdg_surface_get_popup(FXdgSurface, parent->FXdgSurface, positioner);
        xdg_positioner_destroy(positioner);
        xdg_popup_add_listener(FXdgPopup, &PopupListener, this);
        // With the grab the compositor closes the popup at a press outside
        // every surface of ours; it needs the serial of the press (or key)
        // that opened it.
        if (c.Seat() && c.InputSerial())
            xdg_popup_grab(FXdgPopup, c.Seat(), c.InputSerial());
    } else {
        FToplevel = xdg_surface_get_toplevel(FXdgSurface);
        xdg_toplevel_add_listener(FToplevel, &ToplevelListener, this);
        xdg_toplevel_set_app_id(FToplevel, "tarvo");
        xdg_toplevel_set_title(FToplevel, FTitle.c_str());
        if (FTransientFor && FTransientFor->FToplevel)
            xdg_toplevel_set_parent(FToplevel, FTransientFor->FToplevel);
        SetResizable(FResizable);
    }
    SendInputRegion();
    // The first commit carries no buffer: the compositor answers with the
    // configure that the first buffer waits for.
    FConfigured = false;
    wl_surface_commit(FSurface);
}

void TWaylandWindow::Unmap()
{
    for (const auto& [surface, window] : FConnection->Windows())
        if (window != this && window->FTransientFor == this && window->FXdgPopup)
            window->Unmap();
    if (FFrame) {
        wl_callback_destroy(FFrame);
        FFrame = nullptr;
    }
    bool had = FXdgSurface != nullptr;
    if (FXdgPopup) {
        xdg_popup_destroy(FXdgPopup);
        FXdgPopup = nullptr;
    }
    if (FToplevel) {
        xdg_toplevel_destroy(FToplevel);
        FToplevel = nullptr;
    }
    if (FXdgSurface) {
        xdg_surface_destroy(FXdgSurface);
        FXdgSurface = nullptr;
    }
    if (had) {
        wl_surface_attach(FSurface, nullptr, 0, 0);
        wl_surface_commit(FSurface);
    }
    FConfigured = false;
    FCommittedScale = 0;
}

void TWaylandWindow::SurfaceConfigured(uint32_t serial)
{
    xdg_surface_ack_configure(FXdgSurface, serial);
    if (!FConfigured) {
        FConfigured = true;
        FPending = WholeRect();
    }
    // The acknowledgement goes with the next commit, made here when there
    // is nothing to draw (an empty form, or a frame under way).
    if (!Flush()) {
        wl_surface_commit(FSurface);
        FConnection->Flush();
    }
}

void TWaylandWindow::ToplevelConfigured(int width, int height)
{
    // 0 leaves the size to us; a window that may not be resized keeps its.
    if (width <= 0 || height <= 0 || !FResizable || (width == FForm->Width() && height == FForm->Height()))
        return;
    std::shared_ptr<TWaylandConnection> connection = FConnection;
    wl_surface* surface = FSurface;
    FFollowing = true;
    try {
        FForm->SetBounds(FForm->Left(), FForm->Top(), width, height);
    } catch (...) {
        if (connection->Find(surface) == this)
            FFollowing = false;
        throw;
    }
    // A handler of the new size may have deleted the form.
    if (connection->Find(surface) == this)
        FFollowing = false;
}

void TWaylandWindow::PopupConfigured(int x, int y, int width, int height)
{
    (void)width;
    (void)height;
    if (FTransientFor) {
        const TForm& owner = *FTransientFor->FForm;
        int left = owner.Left() + x, top = owner.Top() + y;
        if (left != FForm->Left() || top != FForm->Top())
            FForm->WindowMoved(left, top);
    }
}

void TWaylandWindow::CloseRequested() { FForm->Close(); }

void TWaylandWindow::PopupDone()
{
    // The compositor dismissed the popup (a press outside it).
    FForm->Close();
}

void TWaylandWindow::FrameDone()
{
    if (FFrame) {
        wl_callback_destroy(FFrame);
        FFrame = nullptr;
    }
    Flush();
}

void TWaylandWindow::BufferReleased()
{
    if (!FPending.IsEmpty())
        Flush();
}

void TWaylandWindow::OutputEntered(wl_output* output)
{
    if (output)
        FOutputs.insert(output);
    UpdateScale();
}

void TWaylandWindow::OutputLeft(wl_output* output)
{
    FOutputs.erase(output);
    UpdateScale();
}

void TWaylandWindow::UpdateScale()
{
    // Drawn for the sharpest output the surface shows on.
    int scale = 1;
    for (wl_output* output : FOutputs)
        scale = std::max(scale, FConnection->ScaleOf(output));
    if (FOutputs.empty())
        scale = FConnection->LargestScale();
    if (scale == FScale)
        return;
    FScale = scale;
    FPending = WholeRect();
    Flush();
}

void TWaylandWindow::SetRegion(const TRegion* region)
{
    FRegioned = region != nullptr;
    FRegion = region ? region->Rects() : std::vector<TRect> {};
    // Inside and outside change their alpha: everything is drawn again.
    for (auto& buffer : FBuffers)
        buffer->Stale = WholeRect();
    SendInputRegion();
    if (FVisible) {
        FPending = WholeRect();
        Flush();
        // A frame under way takes the region with the next commit.
    }
}

void TWaylandWindow::SendInputRegion()
{
    if (!FRegioned) {
        wl_surface_set_input_region(FSurface, nullptr);
        FInputWhole = true;
        FInputRects.clear();
        return;
    }
    // An empty region takes no input at all.
    wl_region* input = wl_compositor_create_region(FConnection->Compositor());
    for (const TRect& r : FRegion)
        wl_region_add(input, r.Left, r.Top, r.Width(), r.Height());
    wl_surface_set_input_region(FSurface, input);
    wl_region_destroy(input);
    FInputWhole = false;
    FInputRects = FRegion;
}

void TWaylandWindow::Present(const TRect& area)
{
    if (!FVisible)
        return;
    FPending = UnionRect(FPending, area);
    Flush();
}

TWaylandBuffer* TWaylandWindow::FreeBuffer(int width, int height)
{
    // Buffers of an old size go once the compositor is done with them.
    std::erase_if(FBuffers, [&](const std::unique_ptr<TWaylandBuffer>& b) {
        bool old = !b->Busy() && (b->Width() != width || b->Height() != height);
        if (old && b.get() == FLastBuffer)
            FLastBuffer = nullptr;
        return old;
    });
    size_t sized = 0;
    for (auto& b : FBuffers) {
        if (b->Width() != width || b->Height() != height)
            continue;
        if (!b->Busy())
            return b.get();
        ++sized;
    }
    if (sized >= MaxBuffers)
        return nullptr; // a release brings the present
    FBuffers.push_back(std::make_unique<TWaylandBuffer>(FConnection->Shm(), width, height, [this] { BufferReleased(); }));
    FBuffers.back()->Stale = WholeRect();
    return FBuffers.back().get();
}

void TWaylandWindow::Fill(TWaylandBuffer& buffer, const TRect& area)
{
    const TBitmap& pixels = *FForm->BackBuffer();
    const int s = FScale;
    const size_t stride = static_cast<size_t>(buffer.Width());
    // The region's bands go down in order: those above a row are done with
    // for every row below it.
    size_t firstBand = 0;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const uint32_t* src = pixels.ScanLine(y);
        uint32_t* row = buffer.Pixels() + static_cast<size_t>(y) * s * stride;
        if (!FRegioned) {
            PutOpaque(row, src, area.Left, area.Right, s);
        } else {
            // Outside the region: transparent black, as premultiplied alpha
            // wants it. Inside: opaque.
            std::fill(row + static_cast<size_t>(area.Left) * s, row + static_cast<size_t>(area.Right) * s, 0u);
            while (firstBand < FRegion.size() && FRegion[firstBand].Bottom <= y)
                ++firstBand;
            for (size_t i = firstBand; i < FRegion.size() && FRegion[i].Top <= y; ++i) {
                const TRect& r = FRegion[i];
                if (r.Bottom > y)
                    PutOpaque(row, src, std::max(r.Left, area.Left), std::min(r.Right, area.Right), s);
            }
        }
        // The other rows of a scaled pixel are copies of the first.
        for (int i = 1; i < s; ++i)
            std::memcpy(row + i * stride + static_cast<size_t>(area.Left) * s, row + static_cast<size_t>(area.Left) * s,
                static_cast<size_t>(area.Width()) * s * sizeof(uint32_t));
    }
}

bool TWaylandWindow::Flush()
{
    if (!FVisible || !FConfigured || FFrame)
        return false;
    const TBitmap* pixels = FForm->BackBuffer();
    if (!pixels || pixels->Empty())
        return false;
    TRect whole = WholeRect();
    if (FScale != FCommittedScale)
        FPending = whole;
    FPending = IntersectRect(FPending, whole);
    if (FPending.IsEmpty())
        return false;
    const int s = FScale;
    TWaylandBuffer* buffer = FreeBuffer(whole.Width() * s, whole.Height() * s);
    if (!buffer)
        return false;
    Fill(*buffer, IntersectRect(UnionRect(FPending, buffer->Stale), whole));
    buffer->Stale = TRect {};
    for (auto& other : FBuffers)
        if (other.get() != buffer)
            other->Stale = UnionRect(other->Stale, FPending);
    wl_surface_attach(FSurface, buffer->Buffer(), 0, 0);
    if (FScale != FCommittedScale) {
        wl_surface_set_buffer_scale(FSurface, FScale);
        FCommittedScale = FScale;
    }
    wl_surface_damage_buffer(FSurface, FPending.Left * s, FPending.Top * s, FPending.Width() * s, FPending.Height() * s);
    FFrame = wl_surface_frame(FSurface);
    wl_callback_add_listener(FFrame, &FrameListener, this);
    wl_surface_commit(FSurface);
    buffer->SetBusy();
    FLastBuffer = buffer;
    FLastDamage = FPending;
    ++FCommits;
    FPending = TRect {};
    FConnection->Flush();
    return true;
}

TWaylandWindow::TCommitted TWaylandWindow::LastCommit() const
{
    TCommitted out;
    if (!FLastBuffer)
        return out;
    out.Width = FLastBuffer->Width();
    out.Height = FLastBuffer->Height();
    out.Scale = FCommittedScale ? FCommittedScale : FScale;
    out.Pixels.assign(FLastBuffer->Pixels(), FLastBuffer->Pixels() + static_cast<size_t>(out.Width) * out.Height);
    out.Damage = FLastDamage;
    return out;
}

void TWaylandWindow::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    FConnection->ShowCursor(this, cursor);
    // A busy cursor must show before the work that it announces.
    FConnection->Flush();
}

void TWaylandWindow::BeginMove()
{
    TWaylandConnection& c = *FConnection;
    if (!FToplevel || !FConfigured || !c.Seat() || !c.PressSerial())
        return;
    xdg_toplevel_move(FToplevel, c.Seat(), c.PressSerial());
    c.Flush();
}

} // namespace tarvo
