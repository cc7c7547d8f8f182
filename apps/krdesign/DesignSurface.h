#pragma once

// The designer's hand on the designed form: the form's design hook, which
// turns the user's pointer and keys into changes of the document and
// draws the selection over the live controls.
//
// Pointer: a press on a control selects it (Shift adds it or takes it
// out) and a drag moves the selection, snapped to the grid (Alt: free);
// the eight handles of a single selected control resize it; a drag from
// the form, a skin or a client-aligned container (or any container with
// Ctrl) draws a rubber band that selects the controls it touches there; a
// double-click runs the component editor; a right click opens the context
// menu. With a palette class chosen, a click places one at its default
// size, a drag places one of the dragged size. Components that are no
// controls show as icons, which are selected and dragged like controls.
//
// Keys: arrows move the selection to the next grid line (Ctrl: by a pixel),
// Shift+arrows size it the same way; Delete deletes it; Tab and Shift+Tab
// select the next or previous component; Escape ends a drag where it
// began, drops the palette class, or selects the container of the
// selection. Other keys go to the designer's menu (OnShortCut).

#include "apps/krdesign/DesignedForm.h"
#include "host/controls/Form.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {
class TBitmap;
class TClassInfo;
}

namespace tarvo::krdesign {

class TDesignSurface : public IDesignHook {
public:
    explicit TDesignSurface(TDesignedForm& document);
    ~TDesignSurface() override;
    TDesignSurface(const TDesignSurface&) = delete;
    TDesignSurface& operator=(const TDesignSurface&) = delete;

    // Hooks onto the document's form; Detach lets go of it (before New or
    // Open replaces it).
    void Attach();
    void Detach();
    TForm* Form() const { return FForm; }

    // The class the next press places; nil selects and moves.
    const TClassInfo* Tool() const { return FTool; }
    void SetTool(const TClassInfo* tool);

    // Marks again what the selection and the icons cover: call after the
    // selection, the components or their bounds changed.
    void Refresh();

    // Geometry, in form coordinates, shared by drawing and hit testing.
    static constexpr int HandleSize = 6;
    static constexpr int IconSize = 28;
    // The eight handles around bounds, clockwise from the top-left corner.
    static std::vector<TRect> HandleRects(const TRect& bounds);
    // Where a control lies on the form.
    static TRect FormBounds(const TControl& control);
    // The components that show as icons, and where each shows.
    std::vector<TComponent*> IconComponents() const;
    TRect IconRect(const TComponent* component) const;
    // The rubber band or the rectangle of a component being placed; empty
    // when none is drawn.
    TRect BandRect() const;

    bool DesignPointer(const TPointerEvent& event) override;
    bool DesignKey(const TKeyStroke& stroke) override;
    void PaintDesign(TCanvas& canvas, const TRect& area) override;
    TCursor DesignCursor(TPoint point) override;

    // A component was placed: the palette goes back to selecting.
    std::function<void()> OnToolUsed;
    // A double-click on a component.
    std::function<void(TComponent*)> OnEditComponent;
    // A right click, at a screen point.
    std::function<void(TPoint)> OnContextMenu;
    // A key combination the surface leaves to the menu; true when it ran.
    std::function<bool(uint16_t, TShiftState)> OnShortCut;
    // A change the surface made (the inspector shows the values again).
    std::function<void()> OnChanged;
    // A placement that was refused.
    std::function<void(const std::string&)> OnError;
    // What a drag is doing, for a status line ("KrButton1: 40, 32  100 x 30").
    std::function<void(const std::string&)> OnStatus;

private:
    enum TState {
        tsIdle,
        tsPressed,          // pressed on a component; a drag will move it
        tsPressedContainer, // pressed on a container that a drag bands in
        tsMoving,
        tsSizing,
        tsBanding,
        tsPlacing,
    };

    void Press(const TPointerEvent& event);
    void Move(const TPointerEvent& event);
    void Release(const TPointerEvent& event);
    void StartMoving();
    void MoveTo(TPoint at, bool snap);
    void SizeTo(TPoint at, bool snap);
    void FinishBand(TShiftState shift);
    void Place(TPoint at, bool snap);
    void CancelDrag();
    void EndDrag();
    void SetBand(const TRect& band);
    void Status(const TControl& control);
    // The handle of the single selected control under point: 0..7, or -1.
    int HandleAt(TPoint point) const;
    TComponent* IconAt(TPoint point) const;
    // Whether a drag from the control bands (the form, a skin, a
    // client-aligned container) rather than moves it.
    bool BandsFrom(const TControl* control, TShiftState shift) const;
    // An area the surface draws on: a control's handles (Kind 1 for the one
    // selected control, 2 for each of several) or an icon with its name
    // (3, or 4 when selected).
    struct TMark {
        TRect Area;
        int Kind { 0 };
        std::string Name;
        bool operator==(const TMark&) const = default;
    };
    std::vector<TMark> Marks() const;
    TBitmap& Glyph(const std::string& className);
    void SelectNext(bool forward);

    TDesignedForm& FDocument;
    TForm* FForm { nullptr };
    const TClassInfo* FTool { nullptr };
    TState FState { tsIdle };
    TPoint FPressAt;
    TComponent* FPressed { nullptr };
    TWinControl* FBandContainer { nullptr };
    TRect FBand;
    int FHandle { -1 };
    // The bounds of the controls being moved or sized when the drag began.
    std::vector<std::pair<TControl*, TRect>> FOrigins;
    TPoint FIconOrigin;
    uint64_t FLastPressTime { 0 };
    // The name of the component the last left press was on.
    std::string FLastPressed;
    TPoint FPointer;
    std::vector<TMark> FMarked;
    std::map<std::string, std::unique_ptr<TBitmap>> FGlyphs;
};

} // namespace tarvo::krdesign
