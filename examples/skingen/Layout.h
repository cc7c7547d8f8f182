#pragma once

// The sample skins as data: which graphics each skin holds, how large their
// images are, and where every control of the demo form sits on each skin's
// background. The drawing, the preview, the checks and LAYOUT.md all read
// these tables, so a position or a size is written down once.

#include "examples/skingen/Art.h"

#include "host/core/Color.h"
#include "host/core/Types.h"

#include <span>
#include <string>

namespace tarvo::skingen {

// Every skin holds these graphics, in this order, each saved as <name>.bmp.
enum TGraphicId { giBackground,
    giButton,
    giRoundButton,
    giClose,
    giCheckBox,
    giRadio,
    giSlider,
    giProgress,
    giLed,
    giDigits,
    giHotSpot,
    giLogo,
    giNone };
constexpr int GraphicCount = giNone;

// How a graphic uses the mask colour.
enum TCut { ctOutline, // the skin surface: an irregular outline and a hole
    ctShaped,          // every image has cut-away corners
    ctSolid };         // no pixel is cut away

struct TGraphicInfo {
    const char* Name;
    int Images; // state images side by side in the strip
    TCut Cut;
    const char* Meaning;
};

const TGraphicInfo& GraphicInfo(TGraphicId id);

// The characters of the digits font, one cell each, left to right.
constexpr const char* DigitsLayout = "0123456789:. -";
constexpr int DigitsCount = static_cast<int>(std::char_traits<char>::length(DigitsLayout));

// Everything the skins draw is cut against this colour.
constexpr TColor MaskColor = RGB(255, 0, 255);

// The controls of the demo form.
enum TControlKind { ckButton,
    ckCheckBox,
    ckRadioButton,
    ckSlider,
    ckProgressBar,
    ckLed,
    ckImage,
    ckImageText,
    ckLabel,
    ckHotSpot };

const char* ControlClassName(TControlKind kind);

struct TPlacement {
    const char* Name; // component name on the demo form
    TControlKind Kind;
    TGraphicId Graphic; // giNone for the label
    int Left;
    int Top;
    // The control's size where it is free (slider, progress bar, image
    // text, label, image); 0 where the images decide it.
    int Width;
    int Height;
    // The caption of check boxes, radio buttons and labels; the sample text
    // of the image text.
    const char* Caption;
    // What the preview shows: the state image of buttons, LEDs, check and
    // radio boxes; the position (0..100) of the slider and progress bar.
    int Value;
};

// The outline of a background: a rounded body, a tab and a round bulge
// joined to it with fillets, a round notch cut from its edge and a hole cut
// through it.
struct TOutline {
    TRect Body;
    int BodyRadius;
    TRect Tab;
    int TabRadius;
    TPoint BulgeCentre;
    int BulgeRadius;
    TPoint NotchCentre;
    int NotchRadius;
    TRect Hole;
    int HoleRadius;
};

struct TTheme {
    TColorF FaceTop; // the panel, top to bottom
    TColorF FaceBottom;
    TColorF Sheen;  // light drifting over the panel
    TColorF Edge;   // the dark rim every shape is drawn over
    TColorF Accent; // lit things: segments, checks, LEDs
    TColorF AccentDeep;
    TColorF Glass;  // the digits panel
    TColorF Groove; // inside the slider and progress grooves
    TColorF Field;  // inside check and radio boxes
    TColorF ButtonTop;
    TColorF ButtonBottom;
    TColorF ButtonText;
    TColorF ButtonGlow; // around the symbol of a hot button
    TColorF CloseHot;   // the face of the hot close button
    TColorF Title;
    TColorF TitleHot;
    TColor TextColor; // captions of labels, check and radio boxes
};

// How light plays over a background, and what the logo shows.
enum TSheenStyle { shCurtain, // bands of light waving across the upper part
    shEmbers };               // a warm glow rising from the lower right
enum TEmblem { emStar,
    emFlame };

struct TSkinDesign {
    const char* Folder; // output folder and preview name
    const char* DisplayName;
    const char* Title; // the lettering of the title hot spot
    TSheenStyle Sheen;
    TEmblem Emblem;
    TTheme Theme;
    TOutline Outline;
    TRect Grille;              // a field of small speaker holes pressed into the panel; empty for none
    TSize Cells[GraphicCount]; // one image of each graphic
    std::span<const TPlacement> Controls;
};

std::span<const TSkinDesign> SkinDesigns();

// The caption font of labels, check boxes and radio buttons.
constexpr const char* CaptionFace = "DejaVu Sans";
constexpr int CaptionSize = 9;
// The gap between the image and the caption of check and radio boxes, and
// between the cells of the image text.
constexpr int CaptionSpacing = 5;
constexpr int DigitsSpacing = 2;

// The whole strip of a graphic.
TSize StripSize(const TSkinDesign& skin, TGraphicId id);
// The control's bounds on the background, as the control sizes itself.
TRect ControlBounds(const TSkinDesign& skin, const TPlacement& control);
// The first control of the given kind, or showing the given graphic; the
// background is decorated around them. Raises Exception when the skin has
// none.
const TPlacement& ControlOf(const TSkinDesign& skin, TControlKind kind);
const TPlacement& ControlOf(const TSkinDesign& skin, TGraphicId graphic);

// LAYOUT.md: the graphics, the mask colour and every control's place.
std::string LayoutMarkdown();

} // namespace tarvo::skingen
