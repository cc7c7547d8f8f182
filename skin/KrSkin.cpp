#include "skin/KrSkin.h"

#include "foundation/KrClasses.h"
#include "foundation/KrConst.h"
#include "foundation/KrSysUtils.h"
#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/graphics/PixelRows.h"
#include "host/graphics/Region.h"
#include "host/streaming/TypInfo.h"
#include "skin/KrMask.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

// TKrSkin

TKrSkin::TKrSkin(TComponent* owner)
    : TKrCustomControl(owner)
    , FRgnData(std::make_unique<TRgnData>())
    , FChangeLink(std::make_unique<TKrChangeLink>())
    , FAutoSave(std::make_unique<TStringList>())
{
    SetControlStyle(ControlStyle() + TControlStyle { csAcceptsControls, csOpaque });
    SetBounds(0, 0, 300, 200);
    FChangeLink->OnChange = [this](TObject* sender) { ComposerChanged(sender); };
}

// The change link detaches itself from the composer; a region applied to
// the form stays with the form.
TKrSkin::~TKrSkin()
{
    Destroying();
    if (FComposer)
        FComposer->RemoveFreeNotification(this);
    if (FParentForm)
        FParentForm->RemoveFreeNotification(this);
}

void TKrSkin::DescribeProperties(TPropertyList<TKrSkin>& p)
{
    p.Inherit<TKrCustomControl>();
    p.Strings("AutoSave", &TKrSkin::AutoSave, &TKrSkin::SetAutoSave);
    p.Color("MaskColor", &TKrSkin::MaskColor, &TKrSkin::SetMaskColor, clNone);
    p.Bool("FormDrag", &TKrSkin::FormDrag, &TKrSkin::SetFormDrag, true);
    p.String("GraphicName", &TKrSkin::GraphicName, &TKrSkin::SetGraphicName);
    p.Component("Composer", &TKrSkin::Composer, &TKrSkin::SetComposer);
    p.String("Signature", &TKrSkin::Signature, &TKrSkin::SetSignature);
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrSkin::SetAutoSave(TStrings* value) { FAutoSave->Assign(value); }

void TKrSkin::SetMaskColor(TColor value)
{
    if (value == FMaskColor)
        return;
    FMaskColor = value;
    UpdateGraphicControls();
}

void TKrSkin::SetGraphicName(const std::string& value)
{
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    UpdateGraphicControls();
}

void TKrSkin::SetComposer(TKrComposer* value)
{
    if (FComposer) {
        if (FChangeLink->Sender() == FComposer)
            FComposer->RemoveLink(FChangeLink.get());
        if (FComposer != value)
            FComposer->RemoveFreeNotification(this);
    }
    FComposer = value;
    if (FComposer) {
        FComposer->InsertLink(FChangeLink.get());
        // Also a composer of another owner tells us when it goes.
        FComposer->FreeNotification(this);
    }
    UpdateGraphicControls();
}

void TKrSkin::SetParent(TWinControl* parent)
{
    if (parent) {
        auto* form = dynamic_cast<TForm*>(parent);
        if (!form)
            throw Exception(SSkinNeedsForm);
        form->SetBorderStyle(bsNone);
        if (FParentForm != form) {
            if (FParentForm)
                FParentForm->RemoveFreeNotification(this);
            FParentForm = form;
            form->FreeNotification(this);
        }
    }
    TKrCustomControl::SetParent(parent);
}

void TKrSkin::SetBounds(int left, int top, int width, int height)
{
    if (FGraphic) {
        width = FGraphic->Bitmap()->Width();
        height = FGraphic->Bitmap()->Height();
    }
    TKrCustomControl::SetBounds(0, 0, width, height);
}

void TKrSkin::Loaded()
{
    TKrCustomControl::Loaded();
    UpdateGraphicControls();
}

void TKrSkin::Notification(TComponent* component, TOperation operation)
{
    TKrCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == FComposer && FComposer)
        SetComposer(nullptr);
    if (component == FParentForm)
        FParentForm = nullptr;
}

void TKrSkin::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount == 0)
        UpdateGraphicControls();
}

// Nothing is refreshed while the form around the skin is being torn down.
bool TKrSkin::RefreshBlocked() const
{
    if (Loading() || FUpdateCount > 0 || ComponentState().Contains(csDestroying))
        return true;
    return Owner() && Owner()->ComponentState().Contains(csDestroying);
}

void TKrSkin::UpdateGraphicControls()
{
    if (RefreshBlocked())
        return;
    UpdateGraphic();
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* control = dynamic_cast<TKrSkinGraphicControl*>(Controls(i)))
            control->UpdateGraphic(false);
    UpdateBounds();
}

// The composer's list may have freed the graphics that the skin and its
// controls point to. Inside an update bracket the chain waits for EndUpdate,
// but something may paint before that (an OnSkinRead handler, a control
// whose setter repaints), so the pointers are looked up again at once.
void TKrSkin::ComposerChanged(TObject*)
{
    if (FUpdateCount > 0 && !Loading()) {
        FGraphic = GetGraphic(FGraphicName);
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* control = dynamic_cast<TKrSkinGraphicControl*>(Controls(i)))
                control->UpdateGraphic(false);
        return;
    }
    UpdateGraphicControls();
}

void TKrSkin::UpdateGraphic()
{
    FGraphic = GetGraphic(FGraphicName);
    // The designer never gets a mask or a window region.
    if (Designing())
        return;
    FRgnData->SetSize(0);
    if (FGraphic && FMaskColor != clNone)
        ExtGenerateMask(Left(), Top(), *FGraphic->Bitmap(), FMaskColor, *FRgnData);
    UpdateRegion();
}

void TKrSkin::UpdateRegion()
{
    if (!FParentForm)
        return;
    if (FRegionApplied) {
        FParentForm->SetWindowRgn(nullptr);
        FRegionApplied = false;
    }
    if (FRgnData->Size() != 0) {
        std::unique_ptr<TRegion> region = FRgnData->CreateRegion();
        FParentForm->SetWindowRgn(region.get());
        FRegionApplied = true;
    }
}

void TKrSkin::UpdateBounds()
{
    TRect before = ClientRect();
    SetBounds(Left(), Top(), Width(), Height());
    if (!Designing() && FParentForm) {
        FParentForm->SetClientWidth(Width());
        FParentForm->SetClientHeight(Height());
    }
    if (CompareRect(before, ClientRect()))
        Repaint();
}

TKrGraphic* TKrSkin::GetGraphic(const std::string& name) const
{
    return FComposer ? FComposer->GetGraphic(name) : nullptr;
}

void TKrSkin::GetGraphicNames(TStrings& list) const
{
    list.Clear();
    if (FComposer)
        FComposer->GetGraphicNames(list);
}

void TKrSkin::PaintGraphic(TCanvas& canvas, const TRect& rect)
{
    if (!FGraphic)
        return;
    TRect source = Bounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    canvas.CopyRect(Rect(0, 0, rect.Width(), rect.Height()), FGraphic->Bitmap()->Canvas(), source);
}

void TKrSkin::PaintBackImage(TCanvas& canvas, const TRect& rect)
{
    if (FGraphic) {
        PaintGraphic(canvas, rect);
        return;
    }
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clWindow);
    canvas.FillRect(Rect(0, 0, rect.Width(), rect.Height()));
}

void TKrSkin::Paint()
{
    TCanvas* canvas = Canvas();
    if (FGraphic) {
        canvas->Draw(0, 0, FGraphic->Bitmap());
        return;
    }
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWindow);
    canvas->Rectangle(0, 0, Width(), Height());
}

void TKrSkin::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrCustomControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && FFormDrag && Parent()) {
        ReleaseCapture();
        Parent()->Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
    }
}

void TKrSkin::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    SetHint(ini.ReadString(section, "Hint", ""));
    SetShowHint(ini.ReadBool(section, "ShowHint", false));
    SetMaskColor(ini.ReadColor(section, "MaskColor", clNone));
}

void TKrSkin::WriteConfig(TKrIni& ini)
{
    const std::string& section = Name();
    ini.WriteDefaultString(section, "Hint", Hint(), "");
    ini.WriteBool(section, "ShowHint", ShowHint());
    ini.WriteColor(section, "MaskColor", FMaskColor);
}

void TKrSkin::DoSkinRead(TKrIni& ini)
{
    if (OnSkinRead)
        OnSkinRead(this, ini);
}

void TKrSkin::DoSkinWrite(TKrIni& ini)
{
    if (OnSkinWrite)
        OnSkinWrite(this, ini);
}

// Skin description files

namespace {

// The generic settings of an ordinary control named in AutoSave.
void WriteAutoSaveKeys(TKrIni& ini, TControl& control)
{
    const std::string& section = control.Name();
    ini.WriteRect(section, "Rect", control.BoundsRect());
    ini.WriteColor(section, "Color", control.Color());
    ini.WriteDefaultString(section, "Hint", control.Hint(), "");
    ini.WriteDefaultBool(section, "ShowHint", control.ShowHint(), false);
    ini.WriteFont(section, "Font", *control.Font());
    ini.WriteColor(section, "FontColor", control.Font()->Color());
}

void ReadAutoSaveKeys(TKrIni& ini, TControl& control)
{
    const std::string& section = control.Name();
    control.SetBoundsRect(ini.ReadRect(section, "Rect", control.BoundsRect()));
    control.SetColor(ini.ReadColor(section, "Color", control.Color()));
    control.SetHint(ini.ReadString(section, "Hint", ""));
    control.SetShowHint(ini.ReadBool(section, "ShowHint", false));
    ini.ReadFont(section, "Font", *control.Font());
    control.Font()->SetColor(ini.ReadColor(section, "FontColor", control.Font()->Color()));
}

// Calls proc for every direct child of skin named exactly name.
template<typename F>
void ForEachNamedChild(TKrSkin& skin, const std::string& name, F proc)
{
    for (int i = 0; i < skin.ControlCount(); ++i)
        if (skin.Controls(i)->Name() == name)
            proc(*skin.Controls(i));
}

// Hides a visible form while a skin is read at run time and shows it again
// afterwards, also when the read fails.
class TFormHider {
public:
    explicit TFormHider(TForm* form)
        : FForm(form && form->Visible() ? form : nullptr)
    {
        if (FForm)
            FForm->Hide();
    }
    ~TFormHider()
    {
        if (FForm)
            FForm->Show();
    }
    TFormHider(const TFormHider&) = delete;
    TFormHider& operator=(const TFormHider&) = delete;

private:
    TForm* FForm;
};

// Ends the skin's update when reading ends, also after a failure, so the
// refresh chain runs exactly once.
class TSkinUpdate {
public:
    explicit TSkinUpdate(TKrSkin& skin)
        : FSkin(skin)
    {
        FSkin.BeginUpdate();
    }
    ~TSkinUpdate() noexcept(false)
    {
        // A refresh that fails while another exception is on its way must
        // not end the program; the first error is the one reported.
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FSkin.EndUpdate();
            } catch (...) {
            }
        } else {
            FSkin.EndUpdate();
        }
    }
    TSkinUpdate(const TSkinUpdate&) = delete;
    TSkinUpdate& operator=(const TSkinUpdate&) = delete;

private:
    TKrSkin& FSkin;
    int FUncaught { std::uncaught_exceptions() };
};

} // namespace

void TKrSkin::WriteSkin(const std::string& fileName, int mode)
{
    std::string imageFolder = ExtractFilePath(fileName);
    std::string collectionFile = ChangeFileExt(fileName, KrCollectionExt);
    TKrIni ini(fileName);
    ini.Clear();
    ini.WriteInteger("Defaults", "Mode", mode);
    ini.WriteDefaultString("Defaults", "Signature", FSignature, "");
    WriteConfig(ini);
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* control = dynamic_cast<TKrSkinGraphicControl*>(Controls(i)))
            control->WriteConfig(ini);
    for (int i = 0; i < FAutoSave->Count(); ++i)
        ForEachNamedChild(*this, FAutoSave->Strings(i), [&](TControl& c) { WriteAutoSaveKeys(ini, c); });
    if (FComposer) {
        if (mode == KrSkinModeSingleFiles)
            FComposer->Graphics()->SaveToFolder(imageFolder);
        else
            FComposer->Graphics()->SaveToFile(collectionFile);
    }
    DoSkinWrite(ini);
    ini.UpdateFile();
}

void TKrSkin::ReadSkin(const std::string& fileName)
{
    TFormHider hider(Designing() ? nullptr : FParentForm);
    TSkinUpdate update(*this);
    if (!FileExists(fileName))
        throw Exception(SNoSkinFile);
    std::string imageFolder = ExtractFilePath(fileName);
    std::string collectionFile = ChangeFileExt(fileName, KrCollectionExt);
    TKrIni ini(fileName);
    if (ini.ReadString("Defaults", "Signature", "") != FSignature)
        throw Exception(SInvalidSignature);
    ReadConfig(ini);
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* control = dynamic_cast<TKrSkinGraphicControl*>(Controls(i)))
            control->ReadConfig(ini);
    for (int i = 0; i < FAutoSave->Count(); ++i)
        ForEachNamedChild(*this, FAutoSave->Strings(i), [&](TControl& c) { ReadAutoSaveKeys(ini, c); });
    int mode = ini.ReadInteger("Defaults", "Mode", KrSkinModeCollection);
    if (FComposer) {
        if (mode != KrSkinModeSingleFiles)
            FComposer->Graphics()->LoadFromFile(collectionFile);
        else
            FComposer->Graphics()->LoadFromFolder(imageFolder);
    }
    DoSkinRead(ini);
}

// TKrSkinGraphicControl

TKrSkinGraphicControl::TKrSkinGraphicControl(TComponent* owner)
    : TKrGraphicControl(owner)
    , FPaintBuffer(std::make_unique<TBitmap>())
    , FBackImage(std::make_unique<TBitmap>())
{
    SetControlStyle(ControlStyle() - TControlStyle { csOpaque });
}

TKrSkinGraphicControl::~TKrSkinGraphicControl()
{
    Destroying();
    if (FSkin)
        FSkin->RemoveFreeNotification(this);
}

void TKrSkinGraphicControl::DescribeProperties(TPropertyList<TKrSkinGraphicControl>& p)
{
    p.Inherit<TKrGraphicControl>();
    p.Color("DesignColor", &TKrSkinGraphicControl::DesignColor, &TKrSkinGraphicControl::SetDesignColor, clRed);
}

void TKrSkinGraphicControl::SetDesignColor(TColor value)
{
    if (value == FDesignColor)
        return;
    FDesignColor = value;
    RepaintControl();
}

void TKrSkinGraphicControl::SetParent(TWinControl* parent)
{
    if (parent) {
        auto* skin = dynamic_cast<TKrSkin*>(parent);
        if (!skin)
            throw Exception(SControlNeedsSkin);
        if (skin != FSkin) {
            if (FSkin)
                FSkin->RemoveFreeNotification(this);
            FSkin = skin;
            skin->FreeNotification(this);
        }
    }
    TKrGraphicControl::SetParent(parent);
}

void TKrSkinGraphicControl::Notification(TComponent* component, TOperation operation)
{
    TKrGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == FSkin)
        FSkin = nullptr;
}

void TKrSkinGraphicControl::SetBounds(int left, int top, int width, int height)
{
    // A move keeps the paint buffer, and one still to be composed can wait.
    if (width != FPaintBuffer->Width() || height != FPaintBuffer->Height()) {
        CompletePaintBuffer();
        FPaintBuffer->SetSize(width, height);
    }
    TKrGraphicControl::SetBounds(left, top, width, height);
}

void TKrSkinGraphicControl::Loaded()
{
    TKrGraphicControl::Loaded();
    UpdateCursor(crDefault);
}

void TKrSkinGraphicControl::UpdateGraphic(bool) { }

void TKrSkinGraphicControl::UpdateBounds()
{
    if (Loading())
        return;
    TRect before = ClientRect();
    SetBounds(Left(), Top(), Width(), Height());
    if (CompareRect(before, ClientRect()))
        Invalidate();
}

void TKrSkinGraphicControl::GetGraphicBitmap(TBitmap& bitmap) { bitmap.Assign(nullptr); }

void TKrSkinGraphicControl::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount == 0)
        RepaintControl();
}

void TKrSkinGraphicControl::RepaintControl()
{
    if (FUpdateCount != 0 || Loading())
        return;
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque });
    try {
        Repaint();
    } catch (...) {
        SetControlStyle(ControlStyle() - TControlStyle { csOpaque });
        throw;
    }
    SetControlStyle(ControlStyle() - TControlStyle { csOpaque });
}

TCanvas* TKrSkinGraphicControl::GetBitmapCanvas()
{
    CompletePaintBuffer();
    return FPaintBuffer->Canvas();
}

void TKrSkinGraphicControl::PaintBackImage()
{
    CaptureBackImage();
    // The copy replaces every pixel, also one still to be composed.
    FPendingGlyph = nullptr;
    FPaintBuffer->Assign(FBackImage.get());
}

// A normal paint keeps what the skin has just painted under the control;
// during RepaintControl the copy kept before is used again. Both callers
// replace the whole paint buffer next, so one still to be composed from the
// old background is given up, unless a new background of another size might
// fail to be made and leave the paint buffer as it is.
void TKrSkinGraphicControl::CaptureBackImage()
{
    if (ControlStyle().Contains(csOpaque))
        return;
    if (FBackImage->Width() == Width() && FBackImage->Height() == Height())
        FPendingGlyph = nullptr;
    else
        CompletePaintBuffer();
    FBackImage->SetSize(Width(), Height());
    TCanvas* canvas = Canvas();
    TRect clip = canvas->ClipRect();
    FBackImage->Canvas()->CopyRect(clip, canvas, clip);
}

void TKrSkinGraphicControl::PaintMaskedImage(TBitmap& source, const TRect& sourceRect, TColor maskColor, TBitmap& glyph)
{
    if (ComposeMaskedImage(source, sourceRect, maskColor, glyph))
        return;
    PaintBackImage();
    TRect client = ClientRect();
    glyph.Canvas()->CopyRect(client, source.Canvas(), sourceRect);
    TCanvas* canvas = GetBitmapCanvas();
    SetBrushStyle(*canvas->Brush(), maskColor);
    canvas->BrushCopy(client, &glyph, client, maskColor);
    TKrSkinGraphicControl::Paint();
}

// The one-pass form of PaintMaskedImage; false, before anything is drawn,
// where it cannot give the same result. Each row of the glyph is the source
// row. The paint buffer would be the background with the source row keyed
// over it (BrushCopy onto the copy of the background); the part of that row
// inside the control canvas's clip goes straight to the form's back buffer,
// as Draw of the paint buffer would put it there, and the paint buffer
// itself waits until it is looked at (CompletePaintBuffer). Only a keyed
// copy with a clear brush, the one every masked control makes, waits; the
// others write the paint buffer at once.
bool TKrSkinGraphicControl::ComposeMaskedImage(TBitmap& source, const TRect& sourceRect, TColor maskColor, TBitmap& glyph)
{
    const int32_t w = Width(), h = Height();
    if (w <= 0 || h <= 0 || ClientRect() != Rect(0, 0, w, h))
        return false;
    if (glyph.Width() != w || glyph.Height() != h || FPaintBuffer->Width() != w || FPaintBuffer->Height() != h)
        return false;
    if (sourceRect.Width() != w || sourceRect.Height() != h || sourceRect.Left < 0 || sourceRect.Top < 0
        || sourceRect.Right > source.Width() || sourceRect.Bottom > source.Height())
        return false;
    if (&source == &glyph || &source == FPaintBuffer.get() || &source == FBackImage.get())
        return false;
    TCanvas* canvas = Canvas();
    const TCanvasSurface& surface = canvas->Surface();
    if (surface.Pixels == source.Bits())
        return false;
    // RepaintControl reuses the background kept by the last normal paint,
    // which may be missing or of another size; a normal paint keeps one of
    // the control's size.
    if (ControlStyle().Contains(csOpaque) && (FBackImage->Width() != w || FBackImage->Height() != h))
        return false;
    CaptureBackImage();

    TCanvas* bufferCanvas = FPaintBuffer->Canvas();
    TBrush& brush = *bufferCanvas->Brush();
    SetBrushStyle(brush, maskColor);
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(maskColor));
    const bool keyed = (rgb & 0xFF000000u) == 0; // as BrushCopy decides
    const uint32_t key = ColorToPixel(rgb);
    const bool fill = brush.Style() == bsSolid;
    const uint32_t fillPixel = ColorToPixel(static_cast<uint32_t>(ColorToRGB(brush.Color())) & 0xFFFFFF);

    // The columns and rows of the control that the canvas may change.
    const int64_t ox = surface.Origin.X, oy = surface.Origin.Y;
    const int64_t left = std::max<int64_t>(0, surface.Clip.Left - ox), right = std::min<int64_t>(w, surface.Clip.Right - ox);
    const int64_t top = std::max<int64_t>(0, surface.Clip.Top - oy), bottom = std::min<int64_t>(h, surface.Clip.Bottom - oy);
    const bool shown = surface.Pixels && left < right && top < bottom;

    const TPixelRowOps& ops = PixelRowOps();
    const size_t n = static_cast<size_t>(w);
    const uint32_t* src = source.Bits() + static_cast<size_t>(sourceRect.Top) * static_cast<size_t>(source.Width())
        + static_cast<size_t>(sourceRect.Left);
    uint32_t* glyphRow = glyph.Bits();
    uint32_t* bufferRow = FPaintBuffer->Bits();
    const uint32_t* backRow = FBackImage->Bits();
    if (keyed && !fill) {
        // The usual case: the glyph and the shown rows come straight from
        // registers, and the paint buffer waits until it is looked at.
        FPendingGlyph = nullptr;
        for (int32_t y = 0; y < h; ++y, src += source.Width(), glyphRow += n, backRow += n) {
            if (!shown || y < top || y >= bottom) {
                ops.Copy(glyphRow, src, n);
                continue;
            }
            uint32_t* shownRow = surface.Pixels + (oy + y) * surface.Stride + ox;
            ops.KeyedOverCopy(glyphRow + left, shownRow + left, backRow + left, src + left,
                static_cast<size_t>(right - left), key);
            if (left > 0)
                ops.Copy(glyphRow, src, static_cast<size_t>(left));
            if (right < w)
                ops.Copy(glyphRow + right, src + right, static_cast<size_t>(w - right));
        }
        FPendingGlyph = &glyph;
        FPendingKey = key;
        FPendingFrame = Designing();
        if (FPendingFrame && shown)
            DrawDesignFrame(*canvas);
    } else {
        FPendingGlyph = nullptr;
        for (int32_t y = 0; y < h; ++y, src += source.Width(), glyphRow += n, bufferRow += n) {
            ops.Copy(glyphRow, src, n);
            if (keyed)
                ops.KeyedFill(bufferRow, src, n, key, fillPixel);
            else
                ops.Copy(bufferRow, src, n);
            if (shown && y >= top && y < bottom)
                ops.Copy(surface.Pixels + (oy + y) * surface.Stride + ox + left, bufferRow + left,
                    static_cast<size_t>(right - left));
        }
        if (Designing()) {
            DrawDesignFrame(*bufferCanvas);
            if (shown)
                DrawDesignFrame(*canvas);
        }
    }
    glyph.Canvas()->Changed();
    bufferCanvas->Changed();
    canvas->Changed();
    return true;
}

void TKrSkinGraphicControl::CompletePaintBuffer() const
{
    if (!FPendingGlyph)
        return;
    const TBitmap& glyph = *FPendingGlyph;
    FPendingGlyph = nullptr;
    // The three have one size while the paint buffer waits (see
    // PaintMaskedImage); the bounds only keep a slip from writing astray.
    const int32_t w = std::min({ FPaintBuffer->Width(), FBackImage->Width(), glyph.Width() });
    const int32_t h = std::min({ FPaintBuffer->Height(), FBackImage->Height(), glyph.Height() });
    const TPixelRowOps& ops = PixelRowOps();
    for (int32_t y = 0; y < h; ++y)
        ops.KeyedOver(FPaintBuffer->ScanLine(y), FBackImage->ScanLine(y), glyph.ScanLine(y), static_cast<size_t>(w),
            FPendingKey);
    if (FPendingFrame) {
        FPendingFrame = false;
        DrawDesignFrame(*FPaintBuffer->Canvas());
    }
}

// The dotted outline that shows a control at design time. The paint
// buffer's canvas keeps the pen it leaves. The one-pass paint draws the
// frame on the control's canvas too, with the paint buffer's pen width and
// mode, as drawing it there and copying would; that canvas gets its pen and
// brush back.
void TKrSkinGraphicControl::DrawDesignFrame(TCanvas& canvas) const
{
    TPen& pen = *canvas.Pen();
    const TPen& bufferPen = *FPaintBuffer->Canvas()->Pen();
    if (&pen == &bufferPen) {
        pen.SetStyle(psDot);
        pen.SetColor(FDesignColor);
        canvas.Brush()->SetStyle(bsClear);
        canvas.Rectangle(0, 0, Width(), Height());
        return;
    }
    const TPenStyle style = pen.Style();
    const TColor color = pen.Color();
    const int32_t width = pen.Width();
    const TPenMode mode = pen.Mode();
    const TBrushStyle brushStyle = canvas.Brush()->Style();
    pen.SetStyle(psDot);
    pen.SetColor(FDesignColor);
    pen.SetWidth(bufferPen.Width());
    pen.SetMode(bufferPen.Mode());
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(0, 0, Width(), Height());
    pen.SetStyle(style);
    pen.SetColor(color);
    pen.SetWidth(width);
    pen.SetMode(mode);
    canvas.Brush()->SetStyle(brushStyle);
}

void TKrSkinGraphicControl::CopyBackImage(TBitmap& bitmap) const { bitmap.Assign(FBackImage.get()); }

void TKrSkinGraphicControl::SetBrushStyle(TBrush& brush, TColor color)
{
    brush.SetColor(color);
    brush.SetStyle(bsSolid);
    if (color != clNone)
        brush.SetStyle(bsClear);
}

void TKrSkinGraphicControl::LookUpGraphic(
    const std::string& name, TKrGraphic*& graphic, TKrClipRect& clip, bool resetClip) const
{
    graphic = FSkin ? FSkin->GetGraphic(name) : nullptr;
    if (graphic && resetClip)
        clip.SetBoundsRect(Bounds(0, 0, Gw(graphic), Gh(graphic)));
}

void TKrSkinGraphicControl::GetGraphicNames(TStrings& list) const
{
    list.Clear();
    if (FSkin)
        FSkin->GetGraphicNames(list);
}

void TKrSkinGraphicControl::UpdateCursor(TCursor cursor)
{
    if (Designing() || !FCursorTracking)
        return;
    TCursor remembered = FRememberedCursor;
    try {
        SetCursor(cursor);
    } catch (...) {
        FRememberedCursor = remembered;
        throw;
    }
    FRememberedCursor = remembered;
}

void DragParentForm(TControl& control)
{
    ReleaseCapture();
    if (TWinControl* window = GetParentControl(&control))
        window->Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

void TKrSkinGraphicControl::CMCursorChanged(TMessage& message)
{
    TKrGraphicControl::CMCursorChanged(message);
    FRememberedCursor = Cursor();
}

void TKrSkinGraphicControl::CMMouseLeave(TMessage& message)
{
    TKrGraphicControl::CMMouseLeave(message);
    UpdateCursor(crDefault);
}

void TKrSkinGraphicControl::Paint()
{
    CompletePaintBuffer();
    if (Designing())
        DrawDesignFrame(*FPaintBuffer->Canvas());
    Canvas()->Draw(0, 0, FPaintBuffer.get());
}

void TKrSkinGraphicControl::WriteConfig(TKrIni& ini)
{
    const std::string& section = Name();
    ini.WriteRect(section, "Rect", BoundsRect());
    ini.WriteDefaultString(section, "Hint", Hint(), "");
    ini.WriteDefaultBool(section, "ShowHint", ShowHint(), false);
}

void TKrSkinGraphicControl::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    SetBoundsRect(ini.ReadRect(section, "Rect", BoundsRect()));
    SetHint(ini.ReadString(section, "Hint", ""));
    SetShowHint(ini.ReadBool(section, "ShowHint", false));
}

} // namespace tarvo
