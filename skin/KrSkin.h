#pragma once

#include "foundation/KrSysUtils.h"
#include "graphics/KrControls.h"
#include "host/controls/Screen.h"
#include "host/core/Strings.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvo {

class TBitmap;
class TBrush;
class TCanvas;
class TForm;
class TKrClipRect;
class TKrComposer;
class TKrGraphic;
class TKrSkinGraphicControl;
class TRgnData;

// The type of OnSkinRead and OnSkinWrite: the skin and the open skin
// description file.
using TKrSkinReadWrite = std::function<void(TObject* sender, TKrIni& ini)>;

// How WriteSkin stores the images: one BMP file per graphic in the skin
// file's folder, or everything in one collection file beside it. Any
// value other than 0 means a collection file.
inline constexpr int KrSkinModeSingleFiles = 0;
inline constexpr int KrSkinModeCollection = 1;

// The skin surface: placed on a form, it paints a named image of its
// composer as the form's background, takes the image's size (and at run
// time gives it to the form), cuts the form's window to the image's
// outline (pixels of MaskColor are cut away; run time only) and lets the
// user drag the form by pressing on it. It is the parent of the skinned
// controls and refreshes them whenever its image changes.
//
// The refresh chain (UpdateGraphicControls) runs on every change of
// composer, composer content, GraphicName or MaskColor, in Loaded, and at
// the outermost EndUpdate; not while loading or inside an update.
class TKrSkin : public TKrCustomControl {
public:
    explicit TKrSkin(TComponent* owner);
    ~TKrSkin() override;
    static void DescribeProperties(TPropertyList<TKrSkin>& p);

    TStrings* AutoSave() const { return FAutoSave.get(); }
    void SetAutoSave(TStrings* value);
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor value);
    bool FormDrag() const { return FFormDrag; }
    void SetFormDrag(bool value) { FFormDrag = value; }
    const std::string& GraphicName() const { return FGraphicName; }
    void SetGraphicName(const std::string& value);
    TKrComposer* Composer() const { return FComposer; }
    void SetComposer(TKrComposer* value);
    const std::string& Signature() const { return FSignature; }
    void SetSignature(const std::string& value) { FSignature = value; }

    TKrSkinReadWrite OnSkinRead;
    TKrSkinReadWrite OnSkinWrite;

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void UpdateGraphicControls();
    void UpdateGraphic();
    void UpdateRegion();
    void UpdateBounds();

    // The first graphic of the composer with that name, ignoring case; nil
    // without composer or when there is none.
    TKrGraphic* GetGraphic(const std::string& name) const;
    void GetGraphicNames(TStrings& list) const;
    // The graphic found under GraphicName by the last refresh.
    TKrGraphic* CurrentGraphic() const { return FGraphic; }
    // The region data of the current mask.
    const TRgnData& RegionData() const { return *FRgnData; }
    // The form the skin was last placed on.
    TForm* ParentForm() const { return FParentForm; }

    // Copies the rect-sized part of the image at rect's corner to (0, 0) of
    // canvas; nothing without an image.
    void PaintGraphic(TCanvas& canvas, const TRect& rect);
    // The same; without an image it fills that area with clWindow.
    void PaintBackImage(TCanvas& canvas, const TRect& rect);

    virtual void ReadConfig(TKrIni& ini);
    virtual void WriteConfig(TKrIni& ini);
    void DoSkinRead(TKrIni& ini);
    void DoSkinWrite(TKrIni& ini);

    // Writes the skin description file and the images (see KrSkin.cpp).
    void WriteSkin(const std::string& fileName, int mode);
    // Re-dresses the skin, its controls and its composer from a skin
    // description file and its images.
    void ReadSkin(const std::string& fileName);

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ComposerChanged(TObject* sender);
    bool RefreshBlocked() const;

    bool FRegionApplied { false };
    std::unique_ptr<TRgnData> FRgnData;
    bool FFormDrag { true };
    TForm* FParentForm { nullptr };
    TColor FMaskColor { clNone };
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    std::string FSignature;
    TKrComposer* FComposer { nullptr };
    std::unique_ptr<TKrChangeLink> FChangeLink;
    int FUpdateCount { 0 };
    std::unique_ptr<TStringList> FAutoSave;
};

// The base of every skinned control: a non-windowed control that sits on a
// TKrSkin and composes its picture in a paint buffer over a copy of the
// skin background under it.
//
// Painting: a descendant's Paint calls PaintBackImage first (a normal paint
// captures the skin background under the control; during RepaintControl
// the captured copy is reused), composes its state image on the paint
// buffer (GetBitmapCanvas), and calls the inherited Paint last, which
// draws the design-time frame and shows the buffer. State changes call
// RepaintControl, which paints the control alone over the reused
// background. A control that shows one masked image does all of this with
// PaintMaskedImage, which composes straight into the form's back buffer
// and leaves the paint buffer to be composed when something looks at it.
class TKrSkinGraphicControl : public TKrGraphicControl {
public:
    explicit TKrSkinGraphicControl(TComponent* owner);
    ~TKrSkinGraphicControl() override;
    static void DescribeProperties(TPropertyList<TKrSkinGraphicControl>& p);

    TColor DesignColor() const { return FDesignColor; }
    void SetDesignColor(TColor value);
    bool CursorTracking() const { return FCursorTracking; }
    void SetCursorTracking(bool value) { FCursorTracking = value; }
    // The skin the control was last placed on.
    TKrSkin* ParentSkin() const { return FSkin; }

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    void Paint() override;

    // Re-reads the control's images through the parent skin; with
    // resetClip the clip rectangle becomes the whole image.
    virtual void UpdateGraphic(bool resetClip);
    virtual void UpdateBounds();
    // Copies the control's source image into bitmap (empty when none).
    virtual void GetGraphicBitmap(TBitmap& bitmap);
    // Stores the parent skin's graphic called name in graphic (nil without
    // a skin or such a graphic); with resetClip, a graphic found then makes
    // clip its whole image. graphic is the control's own member, set first
    // because the clip rectangle's change notification repaints with it.
    void LookUpGraphic(const std::string& name, TKrGraphic*& graphic, TKrClipRect& clip, bool resetClip) const;
    virtual void WriteConfig(TKrIni& ini);
    virtual void ReadConfig(TKrIni& ini);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void RepaintControl();
    int UpdateCount() const { return FUpdateCount; }

    TCanvas* GetBitmapCanvas();
    void PaintBackImage();
    void CopyBackImage(TBitmap& bitmap) const;
    // The whole picture of a control that shows part of one image over the
    // background: PaintBackImage, a copy of sourceRect of source onto all of
    // glyph (CopyRect to the ClientRect), BrushCopy of glyph onto the paint
    // buffer with the brush that SetBrushStyle gives maskColor, and the
    // inherited Paint. When nothing can tell the steps apart (sourceRect lies
    // inside source, glyph and the background have the control's size) the
    // same pixels are composed row by row in one pass that writes the glyph
    // and the form's back buffer, with the design frame drawn over them at
    // design time; the paint buffer, the background with the glyph keyed
    // over it (and the frame), is then composed when it is next looked at
    // (PaintBuffer, GetBitmapCanvas, the inherited Paint, a SetBounds that
    // changes the size). Until then the control keeps glyph as it is or
    // calls CompletePaintBuffer before it changes it.
    void PaintMaskedImage(TBitmap& source, const TRect& sourceRect, TColor maskColor, TBitmap& glyph);
    static void SetBrushStyle(TBrush& brush, TColor color);
    void GetGraphicNames(TStrings& list) const;
    void UpdateCursor(TCursor cursor);
    // The cursor the application or designer gave the control.
    TCursor RememberedCursor() const { return FRememberedCursor; }

    const TBitmap& PaintBuffer() const
    {
        CompletePaintBuffer();
        return *FPaintBuffer;
    }
    const TBitmap& BackImage() const { return *FBackImage; }

protected:
    // Composes the paint buffer that the last PaintMaskedImage left to be
    // composed, if it did.
    void CompletePaintBuffer() const;
    void CMCursorChanged(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void CaptureBackImage();
    void DrawDesignFrame(TCanvas& canvas) const;
    bool ComposeMaskedImage(TBitmap& source, const TRect& sourceRect, TColor maskColor, TBitmap& glyph);

    TKrSkin* FSkin { nullptr };
    std::unique_ptr<TBitmap> FPaintBuffer;
    std::unique_ptr<TBitmap> FBackImage;
    // The glyph and key of a paint buffer still to be composed: the back
    // image with the glyph's pixels other than the key copied over it.
    // At design time the design frame goes over them too.
    mutable const TBitmap* FPendingGlyph { nullptr };
    uint32_t FPendingKey { 0 };
    mutable bool FPendingFrame { false };
    TColor FDesignColor { clRed };
    int FUpdateCount { 0 };
    TCursor FRememberedCursor { crDefault };
    bool FCursorTracking { false };
};

// The press that moves a form: hands the pointer to the window system's
// move of the control's outermost windowed ancestor (its form). The skinned
// controls with FormDrag call it on a left press.
void DragParentForm(TControl& control);

} // namespace tarvo
