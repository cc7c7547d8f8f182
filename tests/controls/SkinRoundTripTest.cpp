// A whole skin written to files and read back on one form that holds every
// skinned control and an auto-saved panel.

#include "controls/KrButtons.h"
#include "controls/KrCheckBox.h"
#include "controls/KrHotSpot.h"
#include "controls/KrImage.h"
#include "controls/KrImageClip.h"
#include "controls/KrImageText.h"
#include "controls/KrLabel.h"
#include "controls/KrLed.h"
#include "controls/KrProgressBar.h"
#include "controls/KrRadioButton.h"
#include "controls/KrRegisterClasses.h"
#include "controls/KrSlider.h"
#include "foundation/KrSysUtils.h"
#include "host/graphics/Font.h"
#include "host/widgets/Panel.h"
#include "tests/support/SkinFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// One key of a section: how to change the value it stores and how to read
// that value back as text.
struct Key {
    // Names the key as the skin file stores it; the test expects ReadSection to list these names
    // in exactly this order.
    std::string Name;
    // Must move the value away from the one the fixture set, since the test checks Value differs
    // after calling it; otherwise reading the skin back would prove nothing for this key.
    std::function<void()> Change;
    // Gives the value as text so values of any type can be kept in one map and compared.
    std::function<std::string()> Value;
};

// Control's Name is the section's name in the skin file, and Keys lists that section's keys in
// their written order.
struct Section {
    TControl* Control;
    std::vector<Key> Keys;
};

Key RectKey(TControl* c)
{
    // Moves the control by 11 to the right and 7 down and keeps its size. For example, a button
    // placed at (10, 10) moves to (21, 17).
    return { "Rect", [c] { c->SetBounds(c->Left() + 11, c->Top() + 7, c->Width(), c->Height()); },
        [c] { return RectToStr(c->BoundsRect()); } };
}
Key HintKey(TControl* c)
{
    // Every control's hint is set non-empty by the fixture, so clearing it always changes the
    // value.
    return { "Hint", [c] { c->SetHint(""); }, [c] { return c->Hint(); } };
}
Key ShowHintKey(TControl* c)
{
    // The fixture turns ShowHint on everywhere, so switching it off gives "0" instead of "1".
    return { "ShowHint", [c] { c->SetShowHint(false); }, [c] { return std::to_string(c->ShowHint()); } };
}
Key ClipRectKey(TKrClipRect* r)
{
    // Changes both corner and size of the clip rectangle, so neither a position nor a size mix-up
    // in reading can go unnoticed.
    return { "ClipRect", [r] { r->SetBounds(r->Left() + 1, r->Top() + 2, r->Width() - 2, r->Height() - 3); },
        [r] { return RectToStr(r->BoundsRect()); } };
}
template<class C>
Key MaskColorKey(C* c)
{
    // Lime differs from the fuchsia that the fixture gives every control with this key.
    return { "MaskColor", [c] { c->SetMaskColor(clLime); }, [c] { return std::to_string(c->MaskColor()); } };
}
template<class C>
Key SpacingKey(C* c)
{
    // Check, radio and image text start at 3, so the change gives 7.
    return { "Spacing", [c] { c->SetSpacing(c->Spacing() + 4); }, [c] { return std::to_string(c->Spacing()); } };
}
Key FontKey(TControl* c)
{
    // Name, size and style change together under one key, compared through FontToStr of the whole
    // font.
    return { "Font",
        [c] {
            c->Font()->SetName("DejaVu Serif");
            c->Font()->SetSize(15);
            c->Font()->SetStyle({ fsItalic });
        },
        [c] { return FontToStr(*c->Font()); } };
}
Key FontColorKey(TControl* c)
{
    // Yellow differs from the white of check, radio and label and from the panel's maroon.
    return { "FontColor", [c] { c->Font()->SetColor(clYellow); }, [c] { return std::to_string(c->Font()->Color()); } };
}

// The generic keys of every skinned control followed by its own.
Section Skinned(TKrSkinGraphicControl* c, std::vector<Key> own)
{
    // Rect, Hint and ShowHint come first, followed by the control's own keys, because the test
    // compares this order with the order read from the file.
    std::vector<Key> keys { RectKey(c), HintKey(c), ShowHintKey(c) };
    keys.insert(keys.end(), own.begin(), own.end());
    return { c, keys };
}

struct Pixels {
    int Width, Height;
    std::vector<uint32_t> Bits;
    // The defaulted comparison compares width, height and every pixel value.
    bool operator==(const Pixels&) const = default;
};

Pixels PixelsOf(const TBitmap& b)
{
    // Reads Width × Height values starting at Bits. The size_t casts make the product be computed
    // in size_t instead of int.
    return { b.Width(), b.Height(), std::vector<uint32_t>(b.Bits(), b.Bits() + size_t(b.Width()) * size_t(b.Height())) };
}

using Files = std::map<std::string, std::string>;

Files FilesIn(const test::TempDir& dir)
{
    Files files;
    // Maps each entry name in the folder to its whole content.
    for (const std::string& name : dir.Entries())
        files[name] = dir.Read(name);
    return files;
}

// Compares the description files as text and the image files as bytes.
void ExpectSameFiles(const Files& actual, const Files& expected)
{
    // Names come out of the maps in sorted order, so the comparison needs no further sorting.
    std::vector<std::string> actualNames, expectedNames;
    for (const auto& [name, bytes] : actual)
        actualNames.push_back(name);
    for (const auto& [name, bytes] : expected)
        expectedNames.push_back(name);
    // ASSERT ends the function on a mismatch, so at() below is only reached for names present in
    // both.
    ASSERT_EQ(actualNames, expectedNames);
    for (const auto& [name, bytes] : expected) {
        // Description files are compared with EXPECT_EQ so a mismatch prints the text. Image files
        // are compared with == so a mismatch reports only the file name, without dumping bytes.
        if (name.ends_with(".ini"))
            EXPECT_EQ(actual.at(name), bytes);
        else
            EXPECT_TRUE(actual.at(name) == bytes) << name << " differs";
    }
}

class SkinRoundTrip : public test::SkinFixture {
public:
    SkinRoundTrip()
    {
        RegisterKrClasses();
        const std::vector<TColor> strip { clRed, clLime, clBlue, clYellow, clAqua, clNavy, clOlive, clTeal };
        // Eight graphics, one per graphic name set below, each built by StripBitmap from the same
        // eight colours and clFuchsia, the mask colour the controls use.
        for (const char* name : { "button", "check", "radio", "slider", "bar", "led", "image", "digits" })
            AddGraphic(name, *test::StripBitmap(12, 10, strip, clFuchsia));

        auto* button = Place<TKrButton>("KrButton1", 10, 10);
        button->SetGraphicName("button");
        auto* check = Place<TKrCheckBox>("KrCheckBox1", 10, 40);
        check->SetGraphicName("check");
        check->SetCaption("Check");
        auto* radio = Place<TKrRadioButton>("KrRadioButton1", 10, 70);
        radio->SetGraphicName("radio");
        radio->SetCaption("Radio");
        auto* slider = Place<TKrSlider>("KrSlider1", 10, 100);
        slider->SetGraphicName("slider");
        auto* bar = Place<TKrProgressBar>("KrProgressBar1", 10, 130);
        bar->SetGraphicName("bar");
        auto* led = Place<TKrLed>("KrLed1", 10, 160);
        led->SetGraphicName("led");
        auto* image = Place<TKrImage>("KrImage1", 10, 190);
        image->SetGraphicName("image");
        auto* text = Place<TKrImageText>("KrImageText1", 10, 220);
        text->SetGraphicName("digits");
        text->SetCaption("12");
        auto* label = Place<TKrLabel>("KrLabel1", 200, 10);
        label->SetCaption("Label");
        auto* hotSpot = Place<TKrHotSpot>("KrHotSpot1", 200, 40);
        // The hot spot and image clip get an explicit size as well as a place.
        hotSpot->SetBounds(200, 40, 30, 20);
        auto* clip = Place<TKrImageClip>("KrImageClip1", 200, 70);
        clip->SetBounds(200, 70, 40, 30);
        // An ordinary panel, not a skinned control; adding its name to AutoSave makes the skin
        // write a Panel1 section, checked below through its keys.
        auto* panel = new TPanel(Form.get());
        panel->SetName("Panel1");
        panel->SetParent(Skin);
        panel->SetBounds(200, 120, 60, 25);
        panel->SetColor(clSilver);
        panel->Font()->SetColor(clMaroon);
        Skin->AutoSave()->Add("Panel1");
        // Each of the twelve controls gets the hint "<Name> hint" and ShowHint on, so HintKey and
        // ShowHintKey always have a value to change.
        for (TControl* c : std::vector<TControl*> { button, check, radio, slider, bar, led, image, text, label,
                 hotSpot, clip, panel }) {
            c->SetHint(c->Name() + " hint");
            c->SetShowHint(true);
        }
        // Gives the three captioned controls a known font that FontKey's DejaVu Serif, size 15,
        // italic differs from in every part.
        for (TControl* c : std::vector<TControl*> { check, radio, label }) {
            c->Font()->SetName("DejaVu Sans");
            c->Font()->SetSize(10);
            c->Font()->SetColor(clWhite);
        }
        check->SetSpacing(3);
        radio->SetSpacing(3);
        button->SetMaskColor(clFuchsia);
        check->SetMaskColor(clFuchsia);
        radio->SetMaskColor(clFuchsia);
        slider->SetMaskColor(clFuchsia);
        led->SetMaskColor(clFuchsia);
        image->SetMaskColor(clFuchsia);
        text->SetMaskColor(clFuchsia);
        // The skin's own mask, hint and shown-hint flag are written in the skin's section. The
        // signature is set alongside them.
        Skin->SetMaskColor(clFuchsia);
        Skin->SetHint("skin hint");
        Skin->SetShowHint(true);
        Skin->SetSignature("RoundTrip");

        // The skin's section comes first, with Hint, ShowHint and MaskColor only. The progress bar
        // has no MaskColor key, the label no ClipRect key, and the hot spot and image clip only
        // the generic three.
        Sections = {
            { Skin,
                { HintKey(Skin), ShowHintKey(Skin),
                    { "MaskColor", [this] { Skin->SetMaskColor(clAqua); },
                        [this] { return std::to_string(Skin->MaskColor()); } } } },
            Skinned(button, { ClipRectKey(button->ClipRect()), MaskColorKey(button) }),
            Skinned(check,
                { ClipRectKey(check->ClipRect()), MaskColorKey(check), SpacingKey(check), FontKey(check),
                    FontColorKey(check) }),
            Skinned(radio,
                { ClipRectKey(radio->ClipRect()), MaskColorKey(radio), SpacingKey(radio), FontKey(radio),
                    FontColorKey(radio) }),
            Skinned(slider,
                { ClipRectKey(slider->ClipRect()), MaskColorKey(slider),
                    { "Direction", [slider] { slider->SetDirection(sdVert); },
                        [slider] { return std::to_string(slider->Direction()); } } }),
            Skinned(bar,
                { ClipRectKey(bar->ClipRect()),
                    { "Orientation", [bar] { bar->SetOrientation(poVertical); },
                        [bar] { return std::to_string(bar->Orientation()); } } }),
            Skinned(led, { ClipRectKey(led->ClipRect()), MaskColorKey(led) }),
            Skinned(image, { ClipRectKey(image->ClipRect()), MaskColorKey(image) }),
            Skinned(text, { ClipRectKey(text->ClipRect()), MaskColorKey(text), SpacingKey(text) }),
            Skinned(label, { FontKey(label), FontColorKey(label) }),
            Skinned(hotSpot, {}),
            Skinned(clip, {}),
            { panel,
                { RectKey(panel),
                    { "Color", [panel] { panel->SetColor(clGreen); },
                        [panel] { return std::to_string(panel->Color()); } },
                    HintKey(panel), ShowHintKey(panel), FontKey(panel), FontColorKey(panel) } },
        };
        // Runs pending messages before the test takes its first snapshot of values and graphics.
        Application().ProcessMessages();
    }

    template<class C>
    C* Place(const std::string& name, int left, int top)
    {
        // The form owns the control and frees it; the skin is its parent.
        auto* c = new C(Form.get());
        c->SetName(name);
        c->SetParent(Skin);
        c->SetLeft(left);
        c->SetTop(top);
        return c;
    }

    // Every key's value, by section and key.
    std::map<std::string, std::string> Values() const
    {
        std::map<std::string, std::string> values;
        for (const Section& s : Sections)
            for (const Key& k : s.Keys)
                values[s.Control->Name() + "/" + k.Name] = k.Value();
        return values;
    }

    std::vector<Pixels> Graphics() const
    {
        std::vector<Pixels> all;
        // Collects the composer's graphics in index order, so the comparison also checks that
        // their order is restored.
        for (int i = 0; i < Composer->Graphics()->Count(); ++i)
            all.push_back(PixelsOf(*Composer->Graphics()->Graphic(i)->Bitmap()));
        return all;
    }

    // Filled once in the constructor. The lambdas capture the raw control pointers, which stay
    // valid while Form lives.
    std::vector<Section> Sections;
};

TEST_F(SkinRoundTrip, EveryControlsKeysAndTheGraphicsComeBackInBothModes)
{
    // Taken before any write, so it is the reference for the read-back in both modes.
    const std::map<std::string, std::string> written = Values();
    const std::vector<Pixels> graphics = Graphics();
    for (int mode : { KrSkinModeSingleFiles, KrSkinModeCollection }) {
        SCOPED_TRACE(mode);
        test::TempDir dir;
        const std::string file = dir.File("skin.ini");
        Skin->WriteSkin(file, mode);
        const Files files = FilesIn(dir);
        // The second write over the same file must give the same folder contents as the first,
        // byte for byte.
        Skin->WriteSkin(file, mode);
        {
            SCOPED_TRACE("written twice");
            ExpectSameFiles(FilesIn(dir), files);
        }

        // The table names every key a section holds, in the order written.
        TKrIni ini(file);
        for (const Section& s : Sections) {
            SCOPED_TRACE(s.Control->Name());
            TStringList keys;
            ini.ReadSection(s.Control->Name(), keys);
            std::vector<std::string> expected, stored;
            for (const Key& k : s.Keys)
                expected.push_back(k.Name);
            for (int i = 0; i < keys.Count(); ++i)
                stored.push_back(keys.Strings(i));
            EXPECT_EQ(stored, expected);
        }

        // Every Change must really alter its value; a key that did not change could pass the
        // read-back without being read at all.
        for (const Section& s : Sections)
            for (const Key& k : s.Keys) {
                std::string before = k.Value();
                k.Change();
                EXPECT_NE(k.Value(), before) << s.Control->Name() << "/" << k.Name << " did not change";
            }
        for (int i = 0; i < Composer->Graphics()->Count(); ++i) {
            TBitmap* bitmap = Composer->Graphics()->Graphic(i)->Bitmap();
            // Each graphic becomes a white bitmap one pixel wider, so both size and content differ
            // from the snapshot.
            bitmap->Assign(test::SolidBitmap(bitmap->Width() + 1, bitmap->Height(), clWhite).get());
        }
        // Stops here if spoiling failed, since the check after reading would then prove nothing.
        ASSERT_FALSE(Graphics() == graphics);

        Skin->ReadSkin(file);
        const auto read = Values();
        // Compares every key recorded before writing with its value after ReadSkin.
        for (const auto& [key, value] : written)
            EXPECT_EQ(read.at(key), value) << key;
        EXPECT_TRUE(Graphics() == graphics) << "the composer's graphics differ";
        EXPECT_EQ(Shown(390, 290), BackColour);

        test::TempDir again;
        // Writing again into a fresh folder after reading must give the same files as the first
        // write, so reading loses nothing that writing stores.
        Skin->WriteSkin(again.File("skin.ini"), mode);
        SCOPED_TRACE("written after reading");
        ExpectSameFiles(FilesIn(again), files);
    }
}

} // namespace
} // namespace tarvo
