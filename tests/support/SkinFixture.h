#pragma once

#include "graphics/KrComposer.h"
#include "graphics/KrGraphics.h"
#include "host/StandardClasses.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/ClassRegistry.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/streaming/TypInfo.h"
#include "skin/KrSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvo::test {

// Registers the form, the composer and the skin for form files; tests of
// other controls register their own classes too.
inline void RegisterSkinClasses()
{
    RegisterStandardClasses();
    RegisterClasses<TKrComposer, TKrSkin>();
}

// A bitmap of images side by side, each width x height and filled with its
// colour. With a mask colour, each image's top-left maskSize x maskSize
// corner is painted in it, so tests can see the background through there.
inline std::unique_ptr<TBitmap> StripBitmap(
    int width, int height, const std::vector<TColor>& colours, TColor mask = clNone, int maskSize = 3)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width * static_cast<int>(colours.size()), height);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    for (size_t i = 0; i < colours.size(); ++i) {
        int left = static_cast<int>(i) * width;
        canvas->Brush()->SetColor(colours[i]);
        canvas->FillRect(Bounds(left, 0, width, height));
        if (mask != clNone) {
            canvas->Brush()->SetColor(mask);
            canvas->FillRect(Bounds(left, 0, maskSize, maskSize));
        }
    }
    return bitmap;
}

// A bitmap of one colour, in the given pixel format.
inline std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor colour, TPixelFormat format = pf24bit)
{
    auto bitmap = StripBitmap(width, height, { colour });
    bitmap->SetPixelFormat(format);
    return bitmap;
}

// Writes form to text, reads the text into a fresh form and expects the
// fresh form to write the same text; returns the fresh form.
inline std::unique_ptr<TForm> ReloadForm(TForm& form)
{
    std::string text = WriteComponentToText(&form);
    auto copy = std::make_unique<TForm>(nullptr);
    ReadComponentFromText(text, copy.get());
    EXPECT_EQ(WriteComponentToText(copy.get()), text);
    return copy;
}

// A shown headless form holding a composer and a skin whose background is
// a solid graphic named "back" in BackColour, 400 x 300 unless told
// otherwise. Controls are placed on Skin; graphics are added with
// AddGraphic.
struct TSkinForm {
    static constexpr TColor BackColour = 0x404040;

    explicit TSkinForm(int backWidth = 400, int backHeight = 300)
    {
        RegisterSkinClasses();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("SkinForm");
        Composer = new TKrComposer(Form.get());
        Composer->SetName("KrComposer1");
        Skin = new TKrSkin(Form.get());
        Skin->SetName("KrSkin1");
        Skin->SetParent(Form.get());
        AddGraphic("back", *SolidBitmap(backWidth, backHeight, BackColour));
        Skin->SetComposer(Composer);
        Skin->SetGraphicName("back");
        Form->Show();
    }

    void AddGraphic(const std::string& name, const TBitmap& bitmap)
    {
        TKrGraphic graphic;
        graphic.SetName(name);
        graphic.Bitmap()->Assign(const_cast<TBitmap*>(&bitmap));
        Composer->Graphics()->Add(&graphic);
    }

    std::unique_ptr<TForm> Form;
    TKrComposer* Composer { nullptr };
    TKrSkin* Skin { nullptr };
};

// The same form as a test fixture, with pointer input and presented pixels.
class SkinFixture : public testing::Test
    , public TSkinForm {
public:
    THeadlessBackend& Input() { return dynamic_cast<THeadlessBackend&>(Application().Backend()); }

    // The presented colour at a point of the form, as 0x00BBGGRR.
    TColor Shown(int x, int y)
    {
        Application().ProcessMessages();
        const TBitmap& pixels = Input().WindowOf(*Form)->Presented();
        return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
    }

    // Pointer input at (x, y) of control, in the control's coordinates. A
    // release lets the clock run on, so that the next press starts no
    // double click.
    void MoveTo(const TControl& control, int x, int y)
    {
        TPoint o = control.FormOrigin();
        Input().PointerMove(*Form, o.X + x, o.Y + y);
    }
    void Press(const TControl& control, int x, int y, TMouseButton button = mbLeft)
    {
        TPoint o = control.FormOrigin();
        Input().PointerPress(*Form, o.X + x, o.Y + y, button);
    }
    void Release(const TControl& control, int x, int y, TMouseButton button = mbLeft)
    {
        TPoint o = control.FormOrigin();
        Input().PointerRelease(*Form, o.X + x, o.Y + y, button);
        Input().AdvanceClock(1000);
    }
    // The presented colour at (x, y) of control.
    TColor ShownIn(const TControl& control, int x, int y)
    {
        TPoint o = control.FormOrigin();
        return Shown(o.X + x, o.Y + y);
    }
};

// Expects a and b, of one class, to hold equal published properties;
// sub-objects are compared property by property.
inline void ExpectSamePublished(TPersistent* a, TPersistent* b)
{
    const TClassInfo* info = FindClassInfo(*a);
    ASSERT_NE(info, nullptr);
    for (const TPropInfo* prop : info->Properties()) {
        SCOPED_TRACE(prop->Name());
        if (prop->Kind() == pkPersistent)
            ExpectSamePublished(prop->GetObject(a), prop->GetObject(b));
        else
            EXPECT_EQ(prop->GetAsText(a), prop->GetAsText(b));
    }
}

// Writes form to form-file text, reads the text into a fresh form and
// expects that form to write the same text again. Returns the fresh form.
inline std::unique_ptr<TForm> ReadBack(TForm& form)
{
    std::string text = WriteComponentToText(&form);
    auto copy = std::make_unique<TForm>(nullptr);
    ReadComponentFromText(text, copy.get());
    EXPECT_EQ(WriteComponentToText(copy.get()), text);
    return copy;
}

} // namespace tarvo::test
