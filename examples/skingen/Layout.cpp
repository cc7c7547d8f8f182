/*
 * Holds the sample skins as data and derives from them what other code needs: each graphic's file
 * name, image count, cut kind and meaning; each design's colours, outline, cell sizes and control
 * placements; and the strip size and form bounds of each control. Tables of graphics are indexed
 * by TGraphicId, so Graphics and each design's Cells list must stay in the enum's order.
 * ControlBounds measures check box and radio captions with TextSize, so it draws text to get its
 * answer. LayoutMarkdown writes the readme for the skins folder from these same tables, so its
 * tables follow the data.
 */
#include "examples/skingen/Layout.h"

#include "host/core/Exceptions.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tarvo::skingen {

namespace {

// One row per TGraphicId, in the enum's order: the file name without extension, the number of
// images in the strip, the cut kind that CheckImages tests, and the meaning shown in the readme.
constexpr TGraphicInfo Graphics[GraphicCount] = {
    { "background", 1, ctOutline, "the skin surface: the form's look and, through the mask colour, its outline and hole" },
    { "button", 5, ctShaped, "wide push button RESET: normal, pressed, disabled, disabled and down, hot" },
    { "roundbutton", 5, ctShaped, "round play button: normal, pressed, disabled, disabled and down, hot" },
    { "close", 5, ctShaped, "close button: normal, pressed, disabled, disabled and down, hot" },
    { "checkbox", 6, ctShaped,
        "check box: unchecked, checked, grayed, then the same three disabled" },
    { "radio", 4, ctShaped, "radio button: unchecked, checked, disabled unchecked, disabled checked" },
    { "slider", 2, ctShaped, "slider thumb: enabled, disabled (the track is drawn on the background)" },
    { "progress", 1, ctSolid, "progress bar tile, repeated along the bar from its start" },
    { "led", 2, ctShaped, "LED: off, on" },
    { "digits", DigitsCount, ctShaped, "bitmap font, one cell per character of the layout \"0123456789:. -\"" },
    { "hotspot", 2, ctSolid, "title hot spot: normal (the background under it, pixel for pixel), hot" },
    { "logo", 1, ctShaped, "the emblem shown by the image control" },
};

// Aurora: cool blues and teal, a title tab at the top left, a bulge on the
// right holding the play button, a notch at the bottom and a round hole.
constexpr TPlacement AuroraControls[] = {
    { "Logo", ckImage, giLogo, 22, 13, 40, 40, "", 0 },
    { "TitleSpot", ckHotSpot, giHotSpot, 68, 16, 0, 0, "", 0 },
    { "CloseButton", ckButton, giClose, 356, 44, 0, 0, "", 0 },
    { "Clock", ckImageText, giDigits, 36, 86, 96, 26, "00:12.5", 0 },
    { "ResetButton", ckButton, giButton, 166, 84, 0, 0, "", 0 },
    { "RunLed", ckLed, giLed, 272, 91, 0, 0, "", 1 },
    { "RunLabel", ckLabel, giNone, 294, 89, 34, 18, "RUN", 0 },
    { "PlayButton", ckButton, giRoundButton, 348, 130, 0, 0, "", 0 },
    { "LoopBox", ckCheckBox, giCheckBox, 34, 138, 0, 0, "Loop", 1 },
    { "ChimeBox", ckCheckBox, giCheckBox, 34, 162, 0, 0, "Chime", 0 },
    { "UpRadio", ckRadioButton, giRadio, 150, 138, 0, 0, "Count up", 1 },
    { "DownRadio", ckRadioButton, giRadio, 150, 162, 0, 0, "Count down", 0 },
    { "SpeedLabel", ckLabel, giNone, 34, 204, 50, 18, "Speed", 0 },
    { "SpeedSlider", ckSlider, giSlider, 92, 202, 200, 22, "", 60 },
    { "Progress", ckProgressBar, giProgress, 34, 246, 260, 14, "", 65 },
};

// Ember: warm orange on charcoal, a bulge on the left holding the play
// button, a tab at the bottom holding the reset button, a notch in the top
// edge, a hole through the tab and a vertical slider.
constexpr TPlacement EmberControls[] = {
    { "Logo", ckImage, giLogo, 40, 20, 40, 40, "", 0 },
    { "TitleSpot", ckHotSpot, giHotSpot, 86, 21, 0, 0, "", 0 },
    { "CloseButton", ckButton, giClose, 374, 26, 0, 0, "", 0 },
    { "Clock", ckImageText, giDigits, 246, 70, 96, 28, "00:12.5", 0 },
    { "ResetButton", ckButton, giButton, 186, 254, 0, 0, "", 0 },
    { "RunLed", ckLed, giLed, 240, 118, 0, 0, "", 1 },
    { "RunLabel", ckLabel, giNone, 262, 116, 34, 18, "RUN", 0 },
    { "PlayButton", ckButton, giRoundButton, 22, 124, 0, 0, "", 0 },
    { "LoopBox", ckCheckBox, giCheckBox, 96, 78, 0, 0, "Loop", 1 },
    { "ChimeBox", ckCheckBox, giCheckBox, 96, 102, 0, 0, "Chime", 0 },
    { "UpRadio", ckRadioButton, giRadio, 96, 134, 0, 0, "Count up", 1 },
    { "DownRadio", ckRadioButton, giRadio, 96, 158, 0, 0, "Count down", 0 },
    { "SpeedLabel", ckLabel, giNone, 326, 118, 46, 18, "Speed", 0 },
    { "SpeedSlider", ckSlider, giSlider, 376, 114, 22, 112, "", 60 },
    { "Progress", ckProgressBar, giProgress, 96, 200, 240, 14, "", 65 },
};

// Cells follow TGraphicId order, and StripSize multiplies each cell's width by the graphic's image
// count, so Aurora's button strip is 84 × 5 = 420 by 30. In the control tables, buttons, LEDs and
// the hot spot give width and height 0 because ControlBounds takes them from their cells; the last
// field is the preview state that PreviewStates reports, and Ember's slider is taller than wide,
// so Settings gives it the vertical direction.
const TSkinDesign Designs[] = {
    {
        "aurora",
        "Aurora",
        "AURORA",
        shCurtain,
        emStar,
        TTheme {
            HexColor(0x1D405B), // FaceTop
            HexColor(0x0D2132), // FaceBottom
            HexColor(0x4CE6C8), // Sheen
            HexColor(0x050F18), // Edge
            HexColor(0x4DF2DA), // Accent
            HexColor(0x0E6A70), // AccentDeep
            HexColor(0x061A1E), // Glass
            HexColor(0x07141D), // Groove
            HexColor(0x0A1C28), // Field
            HexColor(0x5592B8), // ButtonTop
            HexColor(0x204A6A), // ButtonBottom
            HexColor(0xEAF8FF), // ButtonText
            HexColor(0x86F7E8), // ButtonGlow
            HexColor(0xD0424C), // CloseHot
            HexColor(0xCDEBFA), // Title
            HexColor(0x9BFFF2), // TitleHot
            RGB(196, 226, 238), // TextColor
        },
        TOutline {
            Rect(6, 30, 392, 294), 26,    // body
            Rect(12, 4, 238, 66), 20,     // tab
            Point(374, 156), 42,          // bulge
            Point(206, 310), 28,          // notch
            Rect(318, 238, 346, 266), 14, // hole
        },
        TRect {},
        {
            { 420, 300 }, // background
            { 84, 30 },   // button
            { 52, 52 },   // roundbutton
            { 20, 20 },   // close
            { 16, 16 },   // checkbox
            { 16, 16 },   // radio
            { 12, 20 },   // slider
            { 8, 10 },    // progress
            { 16, 16 },   // led
            { 12, 20 },   // digits
            { 140, 38 },  // hotspot
            { 40, 40 },   // logo
        },
        AuroraControls,
    },
    {
        "ember",
        "Ember",
        "EMBER",
        shEmbers,
        emFlame,
        TTheme {
            HexColor(0x3B2E28), // FaceTop
            HexColor(0x191110), // FaceBottom
            HexColor(0xFF7424), // Sheen
            HexColor(0x0B0605), // Edge
            HexColor(0xFFA443), // Accent
            HexColor(0x8A3A10), // AccentDeep
            HexColor(0x1B0C05), // Glass
            HexColor(0x130907), // Groove
            HexColor(0x1D1310), // Field
            HexColor(0xF6A24A), // ButtonTop
            HexColor(0xB4501B), // ButtonBottom
            HexColor(0x2B1206), // ButtonText
            HexColor(0xFFE6A8), // ButtonGlow
            HexColor(0xE0392B), // CloseHot
            HexColor(0xF3D3B6), // Title
            HexColor(0xFFC46E), // TitleHot
            RGB(240, 214, 192), // TextColor
        },
        TOutline {
            Rect(18, 8, 412, 258), 34,    // body
            Rect(140, 226, 316, 296), 22, // tab
            Point(48, 150), 46,           // bulge
            Point(300, -12), 32,          // notch
            Rect(287, 262, 301, 276), 7,  // hole
        },
        Rect(238, 148, 350, 186),
        {
            { 420, 300 }, // background
            { 84, 30 },   // button
            { 52, 52 },   // roundbutton
            { 20, 20 },   // close
            { 16, 16 },   // checkbox
            { 16, 16 },   // radio
            { 20, 12 },   // slider
            { 6, 10 },    // progress
            { 16, 16 },   // led
            { 12, 22 },   // digits
            { 130, 38 },  // hotspot
            { 40, 40 },   // logo
        },
        EmberControls,
    },
};

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...)
{
    va_list args;
    // The argument list is copied because the measuring call uses up the one it gets.
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // A null buffer with size 0 only returns the length the text needs.
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length, returned on a formatting error, gives an empty string.
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // The size passed counts the terminating null that vsnprintf always writes.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

std::string Quoted(const char* text) { return std::string("'") + text + "'"; }

// The settings a form needs beyond position, graphic and clip rectangle.
std::string Settings(const TSkinDesign& skin, const TPlacement& control)
{
    std::string text;
    switch (control.Kind) {
    case ckButton:
        // The round button is the only button set up as a switch, held down while running.
        text = control.Graphic == giRoundButton ? "Style bsSwitch (Down while running)" : "Style bsButton";
        break;
    case ckCheckBox:
        text = "Caption " + Quoted(control.Caption) + Format(", Spacing %d", CaptionSpacing);
        break;
    case ckRadioButton:
        text = "Caption " + Quoted(control.Caption) + Format(", Spacing %d, GroupIndex -1", CaptionSpacing);
        break;
    case ckSlider:
        // A slider taller than wide is vertical, as Ember's is.
        text = control.Height > control.Width ? "Direction sdVert" : "Direction sdHorz";
        text += ", MinValue 0, MaxValue 100";
        break;
    case ckProgressBar:
        text = "Orientation poHorizontal, MinValue 0, MaxValue 100";
        break;
    case ckLed:
        text = "Active while running";
        break;
    case ckImage:
        text = "Center True, Stretch False";
        break;
    case ckImageText:
        text = Format("Layout '%s', Spacing %d, Text ", DigitsLayout, DigitsSpacing) + Quoted(control.Caption);
        break;
    case ckLabel:
        text = "Caption " + Quoted(control.Caption) + ", AutoSize False";
        break;
    case ckHotSpot:
        text = "shows the title; hot under the pointer";
        break;
    }
    // Kinds that show a caption also get the caption font and the theme's text colour split into
    // its three channels.
    if (control.Kind == ckCheckBox || control.Kind == ckRadioButton || control.Kind == ckLabel)
        text += Format(", Font %s %d pt, colour %d,%d,%d", CaptionFace, CaptionSize, GetRValue(skin.Theme.TextColor),
            GetGValue(skin.Theme.TextColor), GetBValue(skin.Theme.TextColor));
    return text;
}

// What the preview shows of the controls that are not in their first state.
std::string PreviewStates(const TSkinDesign& skin)
{
    std::string text;
    for (const TPlacement& control : skin.Controls) {
        // A value of 0 is a control's first state, which the preview sentence leaves out.
        if (control.Value == 0)
            continue;
        std::string state;
        switch (control.Kind) {
        case ckCheckBox:
        case ckRadioButton:
            state = "checked";
            break;
        case ckLed:
            state = "on";
            break;
        case ckSlider:
        case ckProgressBar:
            state = Format("at %d", control.Value);
            break;
        case ckButton:
        case ckHotSpot:
            state = Format("showing image %d", control.Value);
            break;
        case ckImage:
        case ckImageText:
        case ckLabel:
            // continue here moves on to the next control, so images and labels are never listed
            // even with a nonzero value.
            continue;
        }
        // For Aurora this yields "RunLed on, LoopBox checked, UpRadio checked, SpeedSlider at 60,
        // Progress at 65".
        text += (text.empty() ? "" : ", ") + std::string(control.Name) + " " + state;
    }
    return text;
}

} // namespace

// No range check: id must be a real graphic, not giNone.
const TGraphicInfo& GraphicInfo(TGraphicId id) { return Graphics[id]; }

const char* ControlClassName(TControlKind kind)
{
    switch (kind) {
    case ckButton:
        return "TKrButton";
    case ckCheckBox:
        return "TKrCheckBox";
    case ckRadioButton:
        return "TKrRadioButton";
    case ckSlider:
        return "TKrSlider";
    case ckProgressBar:
        return "TKrProgressBar";
    case ckLed:
        return "TKrLed";
    case ckImage:
        return "TKrImage";
    case ckImageText:
        return "TKrImageText";
    case ckLabel:
        return "TKrLabel";
    case ckHotSpot:
        return "TKrHotSpot";
    }
    // Reached only by a value outside the enum.
    return "";
}

std::span<const TSkinDesign> SkinDesigns() { return Designs; }

TSize StripSize(const TSkinDesign& skin, TGraphicId id)
{
    TSize cell = skin.Cells[id];
    // The strip holds every image of the graphic side by side at full cell height.
    return TSize { cell.cx * Graphics[id].Images, cell.cy };
}

TRect ControlBounds(const TSkinDesign& skin, const TPlacement& control)
{
    switch (control.Kind) {
    case ckButton:
    case ckLed:
    case ckHotSpot: {
        TSize cell = skin.Cells[control.Graphic];
        return Bounds(control.Left, control.Top, cell.cx, cell.cy);
    }
    case ckCheckBox:
    case ckRadioButton: {
        // The image, then the caption after a gap, two pixels of margin
        // around the text.
        TSize cell = skin.Cells[control.Graphic];
        TSize text = TextSize(control.Caption, TTextStyle { CaptionFace, CaptionSize, false, 0 });
        // Width is image + spacing + text + 4 and height the larger of image and text + 4; with a
        // 16 by 16 image and a caption of 30 by 15, that is 16 + spacing + 34 by 19.
        return Bounds(control.Left, control.Top, cell.cx + CaptionSpacing + text.cx + 4, std::max(cell.cy, text.cy + 4));
    }
    case ckSlider:
    case ckProgressBar:
    case ckImage:
    case ckImageText:
    case ckLabel:
        // These kinds take their size as written in the placement.
        return Bounds(control.Left, control.Top, control.Width, control.Height);
    }
    return {};
}

const TPlacement& ControlOf(const TSkinDesign& skin, TControlKind kind)
{
    // The first control of that kind wins; a skin without one raises an exception naming its
    // folder.
    for (const TPlacement& control : skin.Controls)
        if (control.Kind == kind)
            return control;
    throw Exception(std::string("The skin ") + skin.Folder + " has no " + ControlClassName(kind));
}

const TPlacement& ControlOf(const TSkinDesign& skin, TGraphicId graphic)
{
    for (const TPlacement& control : skin.Controls)
        if (control.Graphic == graphic)
            return control;
    // Graphics is indexed by graphic here, so giNone must not be passed.
    throw Exception(std::string("The skin ") + skin.Folder + " has no control showing " + Graphics[graphic].Name);
}

std::string LayoutMarkdown()
{
    std::string md;
    md += "# Sample skins\n\n"
          "Two complete skins of one demo form, a small stopwatch: **Aurora** (cool blue and teal) and **Ember**\n"
          "(warm orange on charcoal). Each folder holds the same graphics as 24-bit BMP files, named by\n"
          "graphic name. `aurora-preview.png` and `ember-preview.png` show each skin composed: the background\n"
          "with every control drawn at its place, the cut-away pixels transparent.\n\n"
          "Everything here is written by the generator in `examples/skingen`, which draws with the toolkit's\n"
          "own bitmap and canvas and holds the tables below as data. Regenerate with\n\n"
          "    build/dev/examples/skingen/skingen examples/skins\n\n"
          "The generator checks what it wrote and exits with status 1 when a check fails.\n\n";
    md += Format("## Mask colour\n\n"
                 "Red 255, green 0, blue 255 (`TColor` `$00FF00FF`, `clFuchsia`) in every graphic of both skins.\n"
                 "Pixels of exactly this colour are cut away; no other pixel comes within 8 of it in any channel,\n"
                 "so edges cut cleanly. Anti-aliased edges are blended into a dark rim colour, never into the mask.\n"
                 "Set it as the `MaskColor` of the skin and of every control that has one.\n\n");

    md += "## Graphics\n\n"
          "Images of a strip lie side by side, left to right, all the same size; the strip's width is the\n"
          "image width times the number of images. Each control's clip rectangle is its whole graphic.\n\n"
          "| Graphic | File | Images | Aurora strip (one image) | Ember strip (one image) | Meaning, left to right |\n"
          "|---|---|---|---|---|---|\n";
    // The two columns of the graphics table assume the designs stay in this order.
    const TSkinDesign& aurora = Designs[0];
    const TSkinDesign& ember = Designs[1];
    for (int i = 0; i < GraphicCount; ++i) {
        auto id = static_cast<TGraphicId>(i);
        TSize a = StripSize(aurora, id);
        TSize e = StripSize(ember, id);
        // One row per graphic: the strip size, with one image's size in brackets, for each skin.
        md += Format("| `%s` | `%s.bmp` | %d | %d × %d (%d × %d) | %d × %d (%d × %d) | %s |\n", Graphics[i].Name,
            Graphics[i].Name, Graphics[i].Images, a.cx, a.cy, aurora.Cells[i].cx, aurora.Cells[i].cy, e.cx, e.cy, ember.Cells[i].cx,
            ember.Cells[i].cy, Graphics[i].Meaning);
    }
    md += "\nThe digits font's cells hold, in order: `0` `1` `2` `3` `4` `5` `6` `7` `8` `9` `:` `.` space `-`.\n"
          "The hot spot's first image is cut from the background at the hot spot's place, so the title\n"
          "looks the same until the pointer is over it; its second image is the glowing title.\n"
          "The slider's track, the progress bar's empty groove, the digits panel and the labels' ground\n"
          "are part of the background.\n";

    for (const TSkinDesign& skin : Designs) {
        md += Format("\n## %s\n\n", skin.DisplayName);
        TSize bg = skin.Cells[giBackground];
        md += Format("Skin (`TKrSkin`): `GraphicName` 'background', `MaskColor` 255,0,255; the form is %d × %d.\n",
            bg.cx, bg.cy);
        md += "In the preview: " + PreviewStates(skin) + "; every other control shows its first image.\n\n";
        md += "| Component | Class | Graphic | Left | Top | Width | Height | ClipRect (Left, Top, Width, Height) | "
              "MaskColor | Settings |\n"
              "|---|---|---|---|---|---|---|---|---|---|\n";
        for (const TPlacement& control : skin.Controls) {
            TRect bounds = ControlBounds(skin, control);
            std::string graphic = "—";
            std::string clip = "—";
            std::string mask = "—";
            // Controls without a graphic keep dashes; the clip rectangle always covers the whole
            // strip.
            if (control.Graphic != giNone) {
                TSize strip = StripSize(skin, control.Graphic);
                graphic = Format("`%s`", Graphics[control.Graphic].Name);
                clip = Format("0, 0, %d, %d", strip.cx, strip.cy);
                // The progress bar's graphic is solid, so it lists no mask colour.
                mask = control.Kind == ckProgressBar ? "—" : "255,0,255";
            }
            md += Format("| %s | `%s` | %s | %d | %d | %d | %d | %s | %s | %s |\n", control.Name,
                ControlClassName(control.Kind), graphic.c_str(), bounds.Left, bounds.Top, bounds.Width(),
                bounds.Height(), clip.c_str(), mask.c_str(), Settings(skin, control).c_str());
        }
    }
    md += "\nWidths and heights of buttons, LEDs and the hot spot follow from their images; those of check\n"
          "boxes and radio buttons from the image and the caption in the font given (image width + spacing +\n"
          "text width + 4, and the larger of the image height and the text height + 4). The others are set.\n";
    return md;
}

} // namespace tarvo::skingen
