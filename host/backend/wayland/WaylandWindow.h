#pragma once

// A form's Wayland surface. Internal to the backend: it includes the
// Wayland headers.

#include "host/backend/wayland/WaylandConnection.h"
#include "host/core/Types.h"
#include "host/platform/Backend.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace tarvo {

class TWaylandBuffer;

// A form's surface: an xdg_toplevel, or an xdg_popup for a popup form
// whose parent shows. Wayland tells a client neither where its windows are
// nor lets it place them: a toplevel's Left and Top stay what the form
// says, and a popup is placed relative to its parent's surface (the
// compositor may slide or flip it to keep it on the output; the form
// learns where it went).
//
// Pixels: Present copies the presented area of the back buffer into a
// shared-memory ARGB8888 buffer, opaque inside the window region and fully
// transparent outside it, scaled by whole pixels to the buffer scale of the
// outputs the surface shows on. Two buffers take turns (a third is made
// while both are held); a buffer is drawn again only after the compositor
// released it, refreshed where it fell behind. A present that comes while
// the compositor has not yet drawn the last one waits for its frame
// callback and goes together with any others that come meanwhile. The
// input region is the window region, so presses on the transparent parts
// reach the window below.
class TWaylandWindow : public TNativeWindow {
public:
    TWaylandWindow(std::shared_ptr<TWaylandConnection> connection, TForm* form);
    ~TWaylandWindow() override;

    void SetBounds(const TRect& screenRect) override;
    void SetTitle(const std::string& title) override;
    // The window never has a frame from the compositor: our skins and
    // forms draw their own.
    void SetDecorated(bool decorated) override { (void)decorated; }
    void SetResizable(bool resizable) override;
    void SetPopup(bool popup) override { FPopup = popup; }
    void SetTransientFor(TNativeWindow* owner) override;
    void SetVisible(bool visible) override;
    // Wayland lets no client raise itself or take the keyboard: the
    // compositor decides.
    void Activate() override { }
    void SetRegion(const TRegion* region) override;
    void Present(const TRect& area) override;
    void SetCursor(TCursor cursor) override;
    // The compositor keeps the pointer's events with the surface that got
    // the press while a button is held; nothing to ask for.
    void SetCapture(bool capture) override { FCaptured = capture; }
    // xdg_toplevel.move with the serial of the latest press.
    void BeginMove() override;

    TForm* Form() const { return FForm; }
    wl_surface* Surface() const { return FSurface; }
    bool Mapped() const { return FConfigured; }
    bool Popup() const { return FPopup; }
    // Whether the window shows as an xdg_popup (not a toplevel).
    bool ShownAsPopup() const { return FXdgPopup != nullptr; }
    TCursor ShownCursor() const { return FCursor; }
    // The form that takes this window's keys: a popup's keys go to the
    // form it belongs to.
    TWaylandWindow* KeyWindow();
    // The scale the buffers are drawn at.
    int BufferScale() const { return FScale; }

    // What the compositor was last sent, for tests: the input region's
    // rectangles (nothing when the whole surface takes input) and the
    // pixels of the latest buffer committed.
    bool InputRegionWhole() const { return FInputWhole; }
    const std::vector<TRect>& InputRects() const { return FInputRects; }
    struct TCommitted {
        int Width { 0 };
        int Height { 0 };
        int Scale { 1 };
        std::vector<uint32_t> Pixels;
        TRect Damage;
    };
    // A copy of the latest committed buffer; empty before the first.
    TCommitted LastCommit() const;
    int Commits() const { return FCommits; }
    // Whether presented pixels wait for a frame or a buffer.
    bool PresentPending() const { return !FPending.IsEmpty(); }
    // Whether the compositor has yet to draw the latest commit.
    bool FramePending() const { return FFrame != nullptr; }

    // Events of the surface and its roles (the listeners call them).
    void OutputEntered(wl_output* output);
    void OutputLeft(wl_output* output);
    void SurfaceConfigured(uint32_t serial);
    void ToplevelConfigured(int width, int height);
    void PopupConfigured(int x, int y, int width, int height);
    void CloseRequested();
    void PopupDone();
    void FrameDone();
    void BufferReleased();

private:
    void Map();
    void Unmap();
    void SendInputRegion();
    void UpdateScale();
    // Commits what is pending, when a buffer is free and no frame is under
    // way; false when nothing was committed.
    bool Flush();
    TWaylandBuffer* FreeBuffer(int width, int height);
    void Fill(TWaylandBuffer& buffer, const TRect& area);
    TRect WholeRect() const;

    std::shared_ptr<TWaylandConnection> FConnection;
    TForm* FForm;
    wl_surface* FSurface { nullptr };
    xdg_surface* FXdgSurface { nullptr };
    xdg_toplevel* FToplevel { nullptr };
    xdg_popup* FXdgPopup { nullptr };
    wl_callback* FFrame { nullptr };
    std::vector<std::unique_ptr<TWaylandBuffer>> FBuffers;
    std::set<wl_output*> FOutputs;
    std::string FTitle;
    TWaylandWindow* FTransientFor { nullptr };
    bool FPopup { false };
    bool FResizable { true };
    bool FVisible { false };
    bool FConfigured { false };
    bool FCaptured { false };
    // Set while the form follows a size the compositor asks for, so that
    // the form's new bounds are not sent back.
    bool FFollowing { false };
    int FScale { 1 };
    int FCommittedScale { 0 };
    TCursor FCursor { crDefault };
    // The window region, in form pixels; FRegioned false: the whole form.
    bool FRegioned { false };
    std::vector<TRect> FRegion;
    // What changed since the latest commit, waiting for a buffer or a frame.
    TRect FPending;
    bool FInputWhole { true };
    std::vector<TRect> FInputRects;
    TWaylandBuffer* FLastBuffer { nullptr };
    TRect FLastDamage;
    int FCommits { 0 };
};

} // namespace tarvo
