/*
 * Draws every graphic of a skin from its design. Shapes given as distance functions (TShape) are
 * filled into TArtImage canvases with per-pixel colour functions, and each finished image is then
 * turned into a bitmap cut against the mask colour. DrawSkin is the entry point: it paints the
 * background twice, the second time with the title lit, builds the hot-spot strip from both, then
 * draws each control strip. Sizes come from skin.Cells and colours from skin.Theme, and background
 * decorations are placed with ControlBounds and ControlOf so they sit under the form's controls.
 */
#include "examples/skingen/SkinArt.h"

#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo::skingen {

namespace {

// Perceived brightness with the Rec. 601 weights. It is used only to tell whether a symbol is
// lighter or darker than the face behind it.
float Luminance(TColorF c) { return 0.299f * c.R + 0.587f * c.G + 0.114f * c.B; }

// Grows the rectangle by dx and dy on each side; negative values shrink it, as for the glass
// reflection.
TRect Inflate(const TRect& r, int dx, int dy) { return Rect(r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy); }

// A radius of 0 gives square corners, which the flat progress fill uses.
TShape BoxShape(const TRect& r, float radius)
{
    return RoundBox(static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Right),
        static_cast<float>(r.Bottom), radius);
}

// A recess in a surface: a shadow under its upper rim, light catching its
// lower rim and the lip below it, and the fill inside.
void PaintSunken(TArtImage& image, const TShape& shape, TColorF fill, TColorF edge, TRect area)
{
    // The shadow and the lit lip lie outside the shape, so the painted area reaches three pixels
    // past it on every side.
    area = Inflate(area, 3, 3);
    // The shadow is a 2-unit band just outside the shape, darkened by up to 0.22 only where
    // -Facing is positive, so it falls on one side of the rim.
    image.Shade(
        Outline(Grow(shape, 1.0f), 2.0f), [&](float x, float y, float) { return std::max(0.0f, -Facing(shape, x, y)) * 0.22f; },
        area);
    image.Paint(
        shape,
        [&](float x, float y, float d) {
            // The minus sign inverts the bevel relative to a raised face, which makes the shape
            // read as pressed in. Near the boundary the edge colour then takes over up to 55%.
            TColorF c = Shaded(fill, -Facing(shape, x, y) * BevelProfile(d, 3.0f) * 0.45f);
            return Mix(c, edge, 0.55f * SmoothStep(-1.6f, 0.0f, d));
        },
        1, area);
}

// Text placed inside a box of the given size, centred.
TAlphaMask CentredText(const std::string& text, const TTextStyle& style, TSize box, int dx = 0, int dy = 0)
{
    TSize size = TextSize(text, style);
    // Integer halves truncate, so dx and dy nudge the centred position afterwards. Example: a box
    // 60 wide and text 41 wide give x = 9; text wider than the box gives a negative offset.
    return TextMask(text, style, box.cx, box.cy, (box.cx - size.cx) / 2 + dx, (box.cy - size.cy) / 2 + dy);
}

TAlphaMask ShapeMask(const TShape& shape, TSize box)
{
    // The mask is only box sized, so any part of the shape beyond it is clipped.
    TAlphaMask mask(box.cx, box.cy);
    mask.AddShape(shape);
    return mask;
}

TAlphaMask Shifted(const TAlphaMask& mask, int dx, int dy)
{
    TAlphaMask result(mask.Width(), mask.Height());
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            result.Ref(x, y) = mask.At(x - dx, y - dy);
    return result;
}

// The mask faded to nothing towards its border, so a glow drawn with it
// ends without an edge.
TAlphaMask FadedAtBorder(TAlphaMask mask, int margin)
{
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            // Distance to the nearest border. SmoothStep ramps the mask from 0 on the border to
            // unchanged at margin pixels in. Example: with margin 6, a pixel 3 from the edge keeps
            // half its value.
            int distance = std::min({ x, y, mask.Width() - 1 - x, mask.Height() - 1 - y });
            mask.Ref(x, y) *= SmoothStep(0.0f, static_cast<float>(margin), static_cast<float>(distance));
        }
    return mask;
}

// ---------------------------------------------------------------------------
// Background

TShape OutlineShape(const TOutline& o)
{
    TShape body = BoxShape(o.Body, static_cast<float>(o.BodyRadius));
    TShape tab = BoxShape(o.Tab, static_cast<float>(o.TabRadius));
    TShape bulge = Circle(static_cast<float>(o.BulgeCentre.X), static_cast<float>(o.BulgeCentre.Y),
        static_cast<float>(o.BulgeRadius));
    TShape notch = Circle(static_cast<float>(o.NotchCentre.X), static_cast<float>(o.NotchCentre.Y),
        static_cast<float>(o.NotchRadius));
    // Body, tab and bulge merge with a blend of 16, and the notch is cut with a blend of 8.
    TShape shape = SmoothUnion(SmoothUnion(body, tab, 16), bulge, 16);
    shape = SmoothSubtract(shape, notch, 8);
    // The hole is subtracted without a blend, so only its own radius rounds it.
    return Subtract(shape, BoxShape(o.Hole, static_cast<float>(o.HoleRadius)));
}

TColorF FaceColour(const TSkinDesign& skin, float x, float y)
{
    const TTheme& theme = skin.Theme;
    TSize size = skin.Cells[giBackground];
    // t runs from 0 at the top of the whole background image to 1 at its bottom, independent of
    // where the outline starts.
    float t = y / static_cast<float>(size.cy);
    TColorF c = Mix(theme.FaceTop, theme.FaceBottom, SmoothStep(0.0f, 1.0f, t));
    switch (skin.Sheen) {
    case shCurtain: {
        // Soft vertical curtains whose lower hem waves across the panel.
        float hem = 96 + 26 * std::sin(x * 0.021f + 0.6f) + 10 * std::sin(x * 0.057f);
        // band is 1 above hem - 30 and 0 below hem + 40, and it fades in over the first 40 rows.
        // folds lies between 0.1 and 1, so Sheen mixes in at 20% at most.
        float band = SmoothStep(hem + 40, hem - 30, y) * SmoothStep(0, 40, y);
        float folds = 0.55f + 0.45f * std::sin(x * 0.045f + 2 * std::sin(x * 0.013f));
        c = Mix(c, theme.Sheen, 0.2f * band * folds);
        break;
    }
    case shEmbers: {
        // The glow centres at 78% of the width, just below the bottom edge. At 120 pixels away the
        // weight is e^-1, about 0.37, giving roughly an 11% mix.
        float dx = x - size.cx * 0.78f;
        float dy = y - size.cy * 1.02f;
        float glow = std::exp(-std::sqrt(dx * dx + dy * dy) / 120.0f);
        c = Mix(c, theme.Sheen, 0.30f * glow);
        break;
    }
    }
    // A fine brushed grain, too faint to see as noise.
    float grain = std::sin(y * 2.3f + std::sin(x * 0.7f) * 1.3f) * std::sin(x * 0.37f + y * 0.11f);
    // grain is a product of two sines within -1 to 1, so it shades by at most 1.2%.
    return Shaded(c, grain * 0.012f);
}

// Raises Exception through ControlOf when the skin has no hot spot. Both the title and the
// hot-spot strip rely on this rectangle.
TRect HotSpotRect(const TSkinDesign& skin) { return ControlBounds(skin, ControlOf(skin, ckHotSpot)); }

void PaintTitle(TArtImage& image, const TSkinDesign& skin, bool hot)
{
    const TTheme& theme = skin.Theme;
    // The title masks are box sized and painted at the box's top left, so the title lines up
    // exactly with the rectangle DrawSkin later cuts out.
    TRect r = HotSpotRect(skin);
    TSize box { r.Width(), r.Height() };
    TTextStyle style { "DejaVu Sans", 16, true, 3 };
    TAlphaMask text = CentredText(skin.Title, style, box, 0, -1);
    // An underline that lights up with the title.
    TSize textSize = TextSize(skin.Title, style);
    // The underline starts 2 pixels in from the text's left end and stops 2 short of its right
    // end, 6.5 above the box bottom.
    float lineLeft = (box.cx - textSize.cx) / 2.0f + 2;
    float lineRight = lineLeft + textSize.cx - 4;
    float lineY = box.cy - 6.5f;
    TAlphaMask line = ShapeMask(Capsule(lineLeft, lineY, lineRight, lineY, 0.8f), box);
    // In both states, a dark copy shifted one pixel down and right goes first as a shadow.
    image.PaintMask(Shifted(text, 1, 1), r.Left, r.Top, theme.Edge, 0.7f);
    if (hot) {
        // The hot image replaces exactly this box, so the glow must fade out
        // inside it.
        image.PaintMask(FadedAtBorder(text.Blurred(4), 6), r.Left, r.Top, theme.TitleHot, 0.9f);
        image.PaintMask(text.Blurred(1), r.Left, r.Top, theme.TitleHot, 0.6f);
        image.PaintMask(FadedAtBorder(line.Blurred(2), 6), r.Left, r.Top, theme.TitleHot, 0.9f);
        image.PaintMask(line, r.Left, r.Top, Lighter(theme.TitleHot, 0.5f));
        image.PaintMask(text, r.Left, r.Top, Lighter(theme.TitleHot, 0.55f));
    } else {
        // In the unlit state there is no glow: a dimmed AccentDeep underline and plain Title
        // lettering.
        image.PaintMask(line, r.Left, r.Top, theme.AccentDeep, 0.8f);
        image.PaintMask(text, r.Left, r.Top, theme.Title);
    }
}

void PaintSliderTrack(TArtImage& image, const TSkinDesign& skin)
{
    TRect r = ControlBounds(skin, ControlOf(skin, ckSlider));
    TSize thumb = skin.Cells[giSlider];
    bool vertical = r.Height() > r.Width();
    TRect groove;
    if (vertical) {
        int cx = r.Left + r.Width() / 2;
        // The groove is 6 pixels across, centred in the bounds, and stops 3 pixels short of each
        // end.
        groove = Rect(cx - 3, r.Top + 3, cx + 3, r.Bottom - 3);
    } else {
        int cy = r.Top + r.Height() / 2;
        groove = Rect(r.Left + 3, cy - 3, r.Right - 3, cy + 3);
    }
    PaintSunken(image, BoxShape(groove, 3), skin.Theme.Groove, skin.Theme.Edge, groove);
    // Ticks beside the track at every tenth of the range, where the thumb's
    // centre stands for that value.
    for (int i = 0; i <= 10; ++i) {
        // The ticks at 0, 50 and 100 are longer, 4 against 2.5.
        float length = (i % 5 == 0) ? 4.0f : 2.5f;
        TShape tick;
        if (vertical) {
            float travel = static_cast<float>(r.Height() - thumb.cy);
            // Ticks stand where the thumb's centre sits in the preview. Example: height 110 and
            // thumb 10 give travel 100, so tick 3 sits 30 above Bottom - 5.
            float y = r.Bottom - thumb.cy / 2.0f - travel * i / 10.0f;
            tick = Capsule(r.Left - 3 - length, y, r.Left - 3.0f, y, 0.55f);
        } else {
            float travel = static_cast<float>(r.Width() - thumb.cx);
            float x = r.Left + thumb.cx / 2.0f + travel * i / 10.0f;
            // Horizontal ticks hang 3 pixels below the bounds; vertical ones stand 3 pixels to
            // their left.
            tick = Capsule(x, r.Bottom + 3.0f, x, r.Bottom + 3 + length, 0.55f);
        }
        // The bounds grown by 12 leave room for the ticks outside them.
        image.Paint(tick, Mix(skin.Theme.Accent, skin.Theme.FaceBottom, 0.45f), 0.85f, Inflate(r, 12, 12));
    }
}

void PaintBackground(TArtImage& image, const TSkinDesign& skin, bool hotTitle)
{
    const TTheme& theme = skin.Theme;
    TShape outline = OutlineShape(skin.Outline);
    // MarkOpaque decides which pixels the bitmap keeps; everything outside the outline is cut
    // against the mask colour.
    image.MarkOpaque(outline);
    image.Paint(outline, [&](float x, float y, float d) {
        TColorF c = FaceColour(skin, x, y);
        // A raised rim all round, the hole's edge included, lit from the
        // top left, inside a dark edge line.
        c = Shaded(c, Facing(outline, x, y) * BevelProfile(d, 7.0f) * 0.42f);
        // The Edge colour takes over fully by d = -0.6, which gives the dark rim line.
        return Mix(c, theme.Edge, SmoothStep(-2.4f, -0.6f, d));
    });
    // A second, inner ridge a few pixels in.
    TShape ridge = Outline(Grow(outline, -9.0f), 1.6f);
    // The shade's sign is opposite to the rim's, at 18%.
    image.Shade(ridge, [&](float x, float y, float) { return -Facing(Grow(outline, -9.0f), x, y) * 0.18f; });

    // The digits panel: dark glass set into the surface.
    TRect glass = Inflate(ControlBounds(skin, ControlOf(skin, ckImageText)), 8, 6);
    PaintSunken(image, BoxShape(glass, 6), theme.Glass, theme.Edge, glass);
    // A faint reflection across the upper glass.
    image.Paint(
        Intersect(BoxShape(Inflate(glass, -2, -2), 4),
            Polygon({ { static_cast<float>(glass.Left), static_cast<float>(glass.Top) },
                { static_cast<float>(glass.Right), static_cast<float>(glass.Top) },
                { static_cast<float>(glass.Right), glass.Top + glass.Height() * 0.25f },
                { static_cast<float>(glass.Left), glass.Top + glass.Height() * 0.55f } })),
        White, 0.035f, glass);

    // The progress bar's groove, flat inside so the tile's gaps match it.
    TRect progress = ControlBounds(skin, ControlOf(skin, ckProgressBar));
    // The sunken frame runs 3 pixels beyond the bar. The bar's own rectangle is then filled flat
    // with Groove, which is also the progress tile's ground.
    TRect bar = Inflate(progress, 3, 3);
    PaintSunken(image, BoxShape(bar, 4), theme.Groove, theme.Edge, bar);
    image.Paint(BoxShape(progress, 0), theme.Groove, 1, bar);

    PaintSliderTrack(image, skin);

    // Rows of small holes, every other row offset by half a step.
    const TRect& grille = skin.Grille;
    constexpr float step = 8.0f;
    int row = 0;
    // Rows are 0.866 steps apart, about sqrt(3)/2. With the half-step offset, each hole is 8 from
    // all six neighbours: dx 4 and dy 6.93 give 8.
    for (float y = grille.Top + 3.0f; y <= grille.Bottom - 3.0f; y += step * 0.866f, ++row)
        for (float x = grille.Left + 3.0f + (row % 2) * step / 2; x <= grille.Right - 3.0f; x += step)
            PaintSunken(image, Circle(x, y, 1.7f), theme.Groove, theme.Edge,
                Rect(static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 4, static_cast<int>(y) + 4));

    // A socket round the play button.
    TRect playRect = ControlBounds(skin, ControlOf(skin, giRoundButton));
    float cx = (playRect.Left + playRect.Right) / 2.0f;
    float cy = (playRect.Top + playRect.Bottom) / 2.0f;
    // The socket's radius is 4 more than half the button's width.
    float radius = playRect.Width() / 2.0f + 4;
    PaintSunken(image, Circle(cx, cy, radius), Darker(theme.FaceBottom, 0.35f), theme.Edge, Inflate(playRect, 5, 5));

    // The title is painted last, over every other decoration.
    PaintTitle(image, skin, hotTitle);
}

// ---------------------------------------------------------------------------
// Push buttons

enum TButtonState { stNormal,
    stPressed,
    stDisabled,
    stDisabledDown,
    stHot };
// Image i of each push-button strip is ButtonStates[i], so a button placement's Value picks its
// state by this order.
constexpr TButtonState ButtonStates[] = { stNormal, stPressed, stDisabled, stDisabledDown, stHot };

// The colours of one button face: its gradient top and bottom, its symbol, and the glow round a
// hot symbol.
struct TButtonLook {
    TColorF Top;
    TColorF Bottom;
    TColorF Text;
    TColorF Glow;
};

bool IsDown(TButtonState state) { return state == stPressed || state == stDisabledDown; }
bool IsDisabled(TButtonState state) { return state == stDisabled || state == stDisabledDown; }

// Returns an adjusted copy. Pressed darkens and hot lightens, the top more than the bottom; normal
// is unchanged.
TButtonLook StateLook(TButtonLook look, TButtonState state, const TTheme& theme)
{
    switch (state) {
    case stNormal:
        break;
    case stPressed:
        look.Top = Darker(look.Top, 0.28f);
        look.Bottom = Darker(look.Bottom, 0.22f);
        break;
    case stHot:
        look.Top = Lighter(look.Top, 0.22f);
        look.Bottom = Lighter(look.Bottom, 0.16f);
        break;
    case stDisabled:
    case stDisabledDown: {
        // Grey and low in contrast, sunk towards the panel; the symbol
        // stays readable, lighter or darker than the face as it was.
        TColorF ground = Mix(theme.FaceTop, theme.FaceBottom, 0.5f);
        // lightText is judged from the colours before greying, so the symbol stays on the same
        // side of the face's brightness.
        bool lightText = Luminance(look.Text) > Luminance(Mix(look.Top, look.Bottom, 0.5f));
        look.Top = Mix(Greyed(look.Top, 0.9f), ground, 0.45f);
        look.Bottom = Mix(Greyed(look.Bottom, 0.9f), ground, 0.45f);
        if (state == stDisabledDown) {
            look.Top = Darker(look.Top, 0.2f);
            look.Bottom = Darker(look.Bottom, 0.15f);
        }
        // The symbol colour starts from the greyed face's middle and moves 35% towards white or
        // 50% towards black.
        look.Text = Mix(Mix(look.Top, look.Bottom, 0.5f), lightText ? White : Black, lightText ? 0.35f : 0.5f);
        break;
    }
    }
    return look;
}

// One state image: the shape on the dark edge colour, a face with a gradient
// and a bevel, raised or pressed in, and its symbol.
TArtImage ButtonImage(const TTheme& theme, TSize cell, const TShape& shape, const TAlphaMask& symbol,
    TButtonLook look, TButtonState state, float ringWidth)
{
    look = StateLook(look, state, theme);
    bool down = IsDown(state);
    TArtImage image(cell.cx, cell.cy, theme.Edge);
    image.MarkOpaque(shape);
    float height = static_cast<float>(cell.cy);
    // With ringWidth 0 there is no ring, and the face is grown in by only 1.3, leaving a thin Edge
    // line.
    if (ringWidth > 0) {
        // A metal ring round the face.
        TShape ring = Grow(shape, -1.0f);
        TColorF metal = Mix(Mix(theme.FaceTop, look.Bottom, 0.35f), White, 0.12f);
        image.Paint(ring, [&](float x, float y, float d) {
            TColorF c = Mix(Lighter(metal, 0.15f), Darker(metal, 0.3f), y / height);
            return Shaded(c, Facing(ring, x, y) * BevelProfile(d, ringWidth) * 0.5f);
        });
    }
    TShape face = Grow(shape, -(ringWidth > 0 ? ringWidth : 1.3f));
    image.Paint(face, [&](float x, float y, float d) {
        float t = y / height;
        // A pressed face reverses the gradient, loses the top highlight and gets a narrower,
        // inverted bevel.
        TColorF c = down ? Mix(look.Bottom, look.Top, t) : Mix(look.Top, look.Bottom, t);
        if (!down)
            c = Lighter(c, 0.16f * (1 - SmoothStep(0.0f, 0.5f, t)));
        float bevel = Facing(face, x, y) * BevelProfile(d, down ? 2.5f : 3.5f);
        c = Shaded(c, bevel * (down ? -0.4f : 0.42f));
        return Mix(c, theme.Edge, 0.6f * SmoothStep(-1.2f, -0.2f, d));
    });
    // The symbol moves one pixel right and down when pressed.
    int shift = down ? 1 : 0;
    TAlphaMask content = Shifted(symbol, shift, shift);
    bool lightText = Luminance(look.Text) > Luminance(Mix(look.Top, look.Bottom, 0.5f));
    // An emboss one pixel below the symbol: a dark shadow under light text or a faint white line
    // under dark text. Disabled states have none.
    if (!IsDisabled(state)) {
        if (lightText)
            image.PaintMask(Shifted(content, 0, 1), 0, 0, theme.Edge, 0.55f);
        else
            image.PaintMask(Shifted(content, 0, 1), 0, 0, White, 0.3f);
    }
    // Hot adds a blurred glow, and a light symbol is also brightened by half.
    if (state == stHot) {
        image.PaintMask(content.Blurred(2), 0, 0, look.Glow, 0.9f);
        image.PaintMask(content, 0, 0, lightText ? Lighter(look.Text, 0.5f) : look.Text);
    } else {
        image.PaintMask(content, 0, 0, look.Text);
    }
    return image;
}

TArtImage ButtonStrip(const TTheme& theme, TSize cell, const TShape& shape, const TAlphaMask& symbol,
    const TButtonLook& look, float ringWidth, const TButtonLook* hotLook = nullptr)
{
    // Five cells side by side, one for each entry of ButtonStates.
    TArtImage strip(cell.cx * 5, cell.cy);
    int i = 0;
    for (TButtonState state : ButtonStates) {
        // hotLook, when given, replaces look only for the hot image.
        const TButtonLook& stateLook = (state == stHot && hotLook) ? *hotLook : look;
        strip.Draw(ButtonImage(theme, cell, shape, symbol, stateLook, state, ringWidth), i * cell.cx, 0);
        ++i;
    }
    return strip;
}

TButtonLook ThemeButtonLook(const TTheme& theme)
{
    return TButtonLook { theme.ButtonTop, theme.ButtonBottom, theme.ButtonText, theme.ButtonGlow };
}

TArtImage WideButton(const TSkinDesign& skin)
{
    TSize cell = skin.Cells[giButton];
    // A pill: the corner radius is half the height less 2.
    TShape shape = RoundBox(0.5f, 0.5f, cell.cx - 0.5f, cell.cy - 0.5f, cell.cy / 2.0f - 2);
    TAlphaMask text = CentredText("RESET", TTextStyle { "DejaVu Sans", 9, true, 2 }, cell);
    return ButtonStrip(skin.Theme, cell, shape, text, ThemeButtonLook(skin.Theme), 0);
}

TArtImage RoundButton(const TSkinDesign& skin)
{
    TSize cell = skin.Cells[giRoundButton];
    float c = cell.cx / 2.0f;
    TShape shape = Circle(c, c, c - 0.5f);
    // The play triangle sits a little right of centre, where it looks
    // centred.
    float s = cell.cx * 0.2f;
    TShape triangle = Grow(
        Polygon({ { c - s * 0.75f, c - s }, { c + s * 1.05f, c }, { c - s * 0.75f, c + s } }), 0.6f);
    TAlphaMask symbol = ShapeMask(Translate(triangle, 1.0f, 0), cell);
    // A 5-pixel metal ring surrounds the face.
    return ButtonStrip(skin.Theme, cell, shape, symbol, ThemeButtonLook(skin.Theme), 5.0f);
}

TArtImage CloseButton(const TSkinDesign& skin)
{
    const TTheme& theme = skin.Theme;
    TSize cell = skin.Cells[giClose];
    float c = cell.cx / 2.0f;
    TShape shape = Circle(c, c, c - 0.5f);
    float s = cell.cx * 0.18f;
    // Two capsules crossing diagonally over the middle 36% of the cell.
    TShape cross = Union(Capsule(c - s, c - s, c + s, c + s, 1.1f), Capsule(c - s, c + s, c + s, c - s, 1.1f));
    TAlphaMask symbol = ShapeMask(cross, cell);
    // The normal colours are drawn 55% towards the panel. The hot look takes CloseHot with a white
    // cross instead of the theme's button colours.
    TButtonLook look { Mix(theme.ButtonTop, theme.FaceTop, 0.55f), Mix(theme.ButtonBottom, theme.FaceBottom, 0.55f),
        Lighter(theme.Title, 0.2f), White };
    TButtonLook hot { Lighter(theme.CloseHot, 0.1f), Darker(theme.CloseHot, 0.25f), White, Lighter(theme.CloseHot, 0.6f) };
    return ButtonStrip(theme, cell, shape, symbol, look, 0, &hot);
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

enum TMark { mkNone,
    mkCheck,
    mkDash,
    mkDot };

TArtImage BoxImage(const TTheme& theme, TSize cell, const TShape& shape, TMark mark, bool enabled)
{
    TArtImage image(cell.cx, cell.cy, theme.Edge);
    image.MarkOpaque(shape);
    // Disabled boxes grey each colour and pull it towards FaceBottom.
    TColorF bezel = Mix(theme.ButtonBottom, theme.FaceTop, 0.5f);
    TColorF field = theme.Field;
    TColorF accent = theme.Accent;
    if (!enabled) {
        bezel = Mix(Greyed(bezel, 0.9f), theme.FaceBottom, 0.4f);
        field = Mix(Greyed(field, 0.8f), theme.FaceBottom, 0.5f);
        accent = Mix(Greyed(accent, 0.85f), field, 0.5f);
    }
    float height = static_cast<float>(cell.cy);
    TShape rim = Grow(shape, -1.0f);
    image.Paint(rim, [&](float x, float y, float d) {
        TColorF c = Mix(Lighter(bezel, 0.1f), Darker(bezel, 0.2f), y / height);
        return Shaded(c, Facing(rim, x, y) * BevelProfile(d, 1.5f) * 0.5f);
    });
    TShape inside = Grow(shape, -2.5f);
    image.Paint(inside, [&](float x, float y, float d) {
        TColorF c = Shaded(field, -Facing(inside, x, y) * BevelProfile(d, 2.5f) * 0.35f);
        return Mix(c, theme.Edge, 0.5f * SmoothStep(-1.0f, 0.0f, d));
    });
    float w = static_cast<float>(cell.cx);
    float h = height;
    TShape symbol;
    TColorF colour = accent;
    switch (mark) {
    case mkNone:
        // An unmarked box is finished here, with its empty field.
        return image;
    case mkCheck:
        symbol = Union(Capsule(w * 0.27f, h * 0.52f, w * 0.43f, h * 0.69f, 1.15f),
            Capsule(w * 0.43f, h * 0.69f, w * 0.74f, h * 0.32f, 1.15f));
        break;
    case mkDash:
        symbol = Capsule(w * 0.3f, h * 0.5f, w * 0.7f, h * 0.5f, 1.2f);
        // The dash of the third state is dimmed 35% towards the field.
        colour = Mix(accent, field, 0.35f);
        break;
    case mkDot:
        symbol = Circle(w / 2, h / 2, w * 0.2f);
        break;
    }
    TAlphaMask mask = ShapeMask(symbol, cell);
    // Only enabled marks get the soft glow.
    if (enabled)
        image.PaintMask(mask.Blurred(1), 0, 0, colour, 0.5f);
    // The mark runs from 35% lighter at the top to the plain colour at the bottom.
    image.Paint(symbol, [&](float x, float y, float) { return Mix(Lighter(colour, 0.35f), colour, y / h); });
    return image;
}

TArtImage CheckBoxStrip(const TSkinDesign& skin)
{
    TSize cell = skin.Cells[giCheckBox];
    TShape shape = RoundBox(0.5f, 0.5f, cell.cx - 0.5f, cell.cy - 0.5f, 3.5f);
    constexpr TMark marks[] = { mkNone, mkCheck, mkDash };
    TArtImage strip(cell.cx * 6, cell.cy);
    // Six cells: unchecked, checked and dash enabled, then the same three disabled. i % 3 picks
    // the mark and i < 3 the enabled state.
    for (int i = 0; i < 6; ++i)
        strip.Draw(BoxImage(skin.Theme, cell, shape, marks[i % 3], i < 3), i * cell.cx, 0);
    return strip;
}

TArtImage RadioStrip(const TSkinDesign& skin)
{
    TSize cell = skin.Cells[giRadio];
    TShape shape = Circle(cell.cx / 2.0f, cell.cy / 2.0f, cell.cx / 2.0f - 0.5f);
    TArtImage strip(cell.cx * 4, cell.cy);
    // Four cells: off and on enabled, then off and on disabled.
    for (int i = 0; i < 4; ++i)
        strip.Draw(BoxImage(skin.Theme, cell, shape, (i % 2) ? mkDot : mkNone, i < 2), i * cell.cx, 0);
    return strip;
}

// ---------------------------------------------------------------------------
// Slider thumb, progress tile, LED

TArtImage SliderStrip(const TSkinDesign& skin)
{
    const TTheme& theme = skin.Theme;
    TSize cell = skin.Cells[giSlider];
    float w = static_cast<float>(cell.cx);
    float h = static_cast<float>(cell.cy);
    TShape shape = RoundBox(0.5f, 0.5f, w - 0.5f, h - 0.5f, 3.5f);
    // A square thumb counts as tall, so its line runs vertically.
    bool tall = h >= w;
    // A lit line along the thumb's long side.
    TShape line = tall ? Capsule(w / 2, h * 0.3f, w / 2, h * 0.7f, 1.0f) : Capsule(w * 0.3f, h / 2, w * 0.7f, h / 2, 1.0f);
    TArtImage strip(cell.cx * 2, cell.cy);
    for (int i = 0; i < 2; ++i) {
        bool enabled = i == 0;
        // Image 1 is disabled and coloured by the same StateLook as disabled buttons.
        TButtonLook look = StateLook(ThemeButtonLook(theme), enabled ? stNormal : stDisabled, theme);
        TColorF accent = enabled ? theme.Accent : Mix(Greyed(theme.Accent, 0.9f), look.Bottom, 0.5f);
        TArtImage image(cell.cx, cell.cy, theme.Edge);
        image.MarkOpaque(shape);
        TShape face = Grow(shape, -1.2f);
        image.Paint(face, [&](float x, float y, float d) {
            TColorF c = Mix(Lighter(look.Top, 0.1f), look.Bottom, y / h);
            c = Shaded(c, Facing(face, x, y) * BevelProfile(d, 2.5f) * 0.45f);
            return Mix(c, theme.Edge, 0.5f * SmoothStep(-1.0f, 0.0f, d));
        });
        // A darker groove slightly wider than the line is painted first, with the lit line over
        // it.
        image.Paint(Grow(line, 0.8f), Darker(look.Bottom, 0.5f), 0.8f);
        if (enabled)
            image.PaintMask(ShapeMask(line, cell).Blurred(1), 0, 0, accent, 0.6f);
        image.Paint(line, accent);
        strip.Draw(image, i * cell.cx, 0);
    }
    return strip;
}

TArtImage ProgressTile(const TSkinDesign& skin)
{
    const TTheme& theme = skin.Theme;
    TSize cell = skin.Cells[giProgress];
    float h = static_cast<float>(cell.cy);
    // The tile's ground is Groove, matching the flat fill the background paints inside the
    // progress groove.
    TArtImage tile(cell.cx, cell.cy, theme.Groove);
    // The distance is negative everywhere, so every pixel of the tile counts as inside and is
    // kept.
    tile.MarkOpaque([](float, float) { return -1.0f; });
    // A lit block and a two-pixel gap in the groove's own colour, so the
    // bar reads as segments and its empty part as the groove.
    TShape block = RoundBox(0, 0.5f, cell.cx - 2.0f, h - 0.5f, 1.2f);
    tile.Paint(block, [&](float, float y, float) {
        float t = y / h;
        // The top 45% fades from a lighter Accent to Accent, and the rest darkens towards
        // AccentDeep by up to 80%.
        TColorF c = Mix(Lighter(theme.Accent, 0.45f), theme.Accent, SmoothStep(0.0f, 0.45f, t));
        return Mix(c, theme.AccentDeep, SmoothStep(0.45f, 1.0f, t) * 0.8f);
    });
    return tile;
}

TArtImage LedStrip(const TSkinDesign& skin)
{
    const TTheme& theme = skin.Theme;
    TSize cell = skin.Cells[giLed];
    float c = cell.cx / 2.0f;
    TShape shape = Circle(c, c, c - 0.5f);
    TShape lens = Circle(c, c, c * 0.6f);
    TArtImage strip(cell.cx * 2, cell.cy);
    for (int i = 0; i < 2; ++i) {
        // Image 0 is off and image 1 is on.
        bool on = i == 1;
        TArtImage image(cell.cx, cell.cy, theme.Edge);
        image.MarkOpaque(shape);
        TShape bezel = Grow(shape, -1.0f);
        TColorF metal = Mix(theme.FaceTop, White, 0.18f);
        image.Paint(bezel, [&](float x, float y, float d) {
            TColorF m = Mix(Lighter(metal, 0.2f), Darker(metal, 0.35f), y / cell.cy);
            return Shaded(m, Facing(bezel, x, y) * BevelProfile(d, 2.0f) * 0.5f);
        });
        if (on)
            image.PaintMask(ShapeMask(Grow(lens, 1.0f), cell).Blurred(1), 0, 0, theme.Accent, 0.9f);
        image.Paint(lens, [&](float x, float y, float) {
            // r is measured from one pixel up and left of centre, as a fraction of the lens
            // radius, so the lens is brightest towards the upper left.
            float r = std::sqrt((x - c + 1) * (x - c + 1) + (y - c + 1) * (y - c + 1)) / (c * 0.6f);
            if (on)
                return Mix(Lighter(theme.Accent, 0.75f), Mix(theme.Accent, theme.AccentDeep, 0.3f), SmoothStep(0.0f, 1.2f, r));
            return Mix(Darker(theme.AccentDeep, 0.2f), Darker(theme.AccentDeep, 0.75f), SmoothStep(0.0f, 1.1f, r));
        });
        // A small highlight up and left of centre, stronger when lit.
        image.Paint(Circle(c - c * 0.25f, c - c * 0.25f, c * 0.18f), White, on ? 0.7f : 0.35f);
        strip.Draw(image, i * cell.cx, 0);
    }
    return strip;
}

// ---------------------------------------------------------------------------
// Digits

// The seven segments, a to g, as strokes in a cell, slanted a little.
std::vector<TShape> Segments(TSize cell)
{
    float w = static_cast<float>(cell.cx);
    float h = static_cast<float>(cell.cy);
    float x0 = 2.6f;
    float x1 = w - 2.9f;
    float y0 = 2.4f;
    float y1 = h - 2.4f;
    float ym = h / 2;
    // g keeps each stroke short of the corners, so neighbouring segments stay apart. t is the
    // capsule radius of every stroke.
    float g = 1.05f;
    float t = 0.95f;
    auto slant = [h](TShape s) {
        // The shape is sampled at x minus (h/2 - y) * 0.09, which moves the top rightwards and the
        // bottom leftwards. Example: h = 22 shifts them by about one pixel each.
        return TShape([s = std::move(s), h](float x, float y) { return s(x - (h / 2 - y) * 0.09f, y); });
    };
    // The order a to g here is the bit order of SegmentBits.
    return {
        slant(Capsule(x0 + g, y0, x1 - g, y0, t)), // a
        slant(Capsule(x1, y0 + g, x1, ym - g, t)), // b
        slant(Capsule(x1, ym + g, x1, y1 - g, t)), // c
        slant(Capsule(x0 + g, y1, x1 - g, y1, t)), // d
        slant(Capsule(x0, ym + g, x0, y1 - g, t)), // e
        slant(Capsule(x0, y0 + g, x0, ym - g, t)), // f
        slant(Capsule(x0 + g, ym, x1 - g, ym, t)), // g
    };
}

// Which segments a character lights, a to g as bits 0 to 6.
int SegmentBits(char c)
{
    // Example: '7' is 0b0000111, segments a, b and c. Any character not listed, the space
    // included, lights none; ':' and '.' are drawn by DigitCell without coming here.
    switch (c) {
    case '0':
        return 0b0111111;
    case '1':
        return 0b0000110;
    case '2':
        return 0b1011011;
    case '3':
        return 0b1001111;
    case '4':
        return 0b1100110;
    case '5':
        return 0b1101101;
    case '6':
        return 0b1111101;
    case '7':
        return 0b0000111;
    case '8':
        return 0b1111111;
    case '9':
        return 0b1101111;
    case '-':
        return 0b1000000;
    default:
        return 0;
    }
}

TArtImage DigitCell(const TTheme& theme, TSize cell, char c)
{
    TAlphaMask lit(cell.cx, cell.cy);
    TAlphaMask ghost(cell.cx, cell.cy);
    float w = static_cast<float>(cell.cx);
    float h = static_cast<float>(cell.cy);
    // The colon and the point are dots rather than segments and have no ghost.
    if (c == ':' || c == '.') {
        float x = w / 2 - 0.5f;
        TShape dots = c == ':' ? Union(Circle(x + 0.4f, h * 0.34f, 1.35f), Circle(x - 0.4f, h * 0.66f, 1.35f))
                               : Circle(x - 0.6f, h - 2.9f, 1.35f);
        lit.AddShape(dots);
    } else {
        std::vector<TShape> segments = Segments(cell);
        int bits = SegmentBits(c);
        for (size_t i = 0; i < segments.size(); ++i)
            ((bits >> i) & 1 ? lit : ghost).AddShape(segments[i]);
    }
    // Cells are drawn apart over the glass, so the glow fades out inside
    // each cell.
    TAlphaMask glow = FadedAtBorder(lit.Blurred(1), 3);
    TArtImage image(cell.cx, cell.cy, theme.Glass);
    // Unlit segments show faintly, 13% of the way from Glass to Accent.
    image.PaintMask(ghost, 0, 0, Mix(theme.Glass, theme.Accent, 0.13f));
    image.PaintMask(glow, 0, 0, theme.Accent, 0.55f);
    image.PaintMask(lit, 0, 0, theme.Accent);
    // Only what was drawn is kept; the glass of the background shows
    // everywhere else.
    for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx; ++x)
            image.SetOpaque(x, y, lit.At(x, y) + ghost.At(x, y) + glow.At(x, y) * 0.55f > 0.04f);
    return image;
}

TArtImage DigitsStrip(const TSkinDesign& skin)
{
    TSize cell = skin.Cells[giDigits];
    TArtImage strip(cell.cx * DigitsCount, cell.cy);
    // Cell i holds DigitsLayout[i], the same index the preview finds with strchr.
    for (int i = 0; i < DigitsCount; ++i)
        strip.Draw(DigitCell(skin.Theme, cell, DigitsLayout[i]), i * cell.cx, 0);
    return strip;
}

// ---------------------------------------------------------------------------
// Logo

TShape StarShape(float cx, float cy, float outer, float inner, int points)
{
    std::vector<TPointF> corners;
    // 2 * points corners alternate outer and inner radius, starting straight up at -pi/2. For 4
    // points that gives 8 corners 45 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        float angle = static_cast<float>(i) * std::numbers::pi_v<float> / points - std::numbers::pi_v<float> / 2;
        float r = (i % 2) ? inner : outer;
        corners.push_back({ cx + r * std::cos(angle), cy + r * std::sin(angle) });
    }
    return Polygon(std::move(corners));
}

TArtImage Logo(const TSkinDesign& skin)
{
    const TTheme& theme = skin.Theme;
    TSize cell = skin.Cells[giLogo];
    float c = cell.cx / 2.0f;
    float h = static_cast<float>(cell.cy);
    TShape shape = Circle(c, c, c - 0.5f);
    TArtImage image(cell.cx, cell.cy, theme.Edge);
    image.MarkOpaque(shape);
    TShape ring = Grow(shape, -1.2f);
    TColorF metal = Mix(theme.AccentDeep, theme.FaceTop, 0.4f);
    image.Paint(ring, [&](float x, float y, float d) {
        TColorF m = Mix(Lighter(metal, 0.25f), Darker(metal, 0.35f), y / h);
        return Shaded(m, Facing(ring, x, y) * BevelProfile(d, 3.0f) * 0.5f);
    });
    // The disc lies 5 pixels in from the rim and is recessed: its bevel is inverted and it darkens
    // from top to bottom.
    TShape disc = Circle(c, c, c - 5.0f);
    image.Paint(disc, [&](float x, float y, float d) {
        TColorF g = Mix(Darker(theme.FaceBottom, 0.3f), Darker(theme.FaceBottom, 0.6f), y / h);
        g = Shaded(g, -Facing(disc, x, y) * BevelProfile(d, 2.5f) * 0.4f);
        return Mix(g, theme.Edge, 0.5f * SmoothStep(-1.0f, 0.0f, d));
    });
    TShape symbol;
    TShape core;
    TColorF outer = theme.Accent;
    TColorF inner = Lighter(theme.Accent, 0.7f);
    switch (skin.Emblem) {
    case emStar:
        // A large four-point star with a small one to its upper right.
        symbol = Union(StarShape(c, c, c * 0.62f, c * 0.16f, 4),
            StarShape(c + c * 0.36f, c - c * 0.36f, c * 0.2f, c * 0.06f, 4));
        core = Circle(c, c, c * 0.12f);
        break;
    case emFlame:
        // A circle below centre blended with an upward triangle; the core is a smaller version of
        // the same.
        symbol = SmoothUnion(Circle(c, c + c * 0.22f, c * 0.36f),
            Polygon({ { c + 1.0f, c - c * 0.68f }, { c - c * 0.33f, c + c * 0.05f }, { c + c * 0.34f, c + c * 0.05f } }),
            5.0f);
        core = SmoothUnion(Circle(c, c + c * 0.32f, c * 0.18f),
            Polygon({ { c + 0.5f, c - c * 0.12f }, { c - c * 0.16f, c + c * 0.3f }, { c + c * 0.17f, c + c * 0.3f } }),
            2.5f);
        // The flame uses Sheen outside and a fixed inner colour instead of the accent pair.
        outer = theme.Sheen;
        inner = HexColor(0xFFE08A);
        break;
    }
    // A blurred copy of the symbol lies under it as a glow.
    image.PaintMask(ShapeMask(symbol, cell).Blurred(2), 0, 0, outer, 0.8f);
    image.Paint(symbol, [&](float, float y, float d) {
        // The inner colour fills the middle and the outer colour the last 4 units, with up to 20%
        // outer mixed in towards the bottom.
        return Mix(Mix(inner, outer, SmoothStep(-4.0f, 0.0f, d)), outer, 0.2f * y / h);
    });
    image.Paint(core, inner);
    return image;
}

// Converts drawn art to a bitmap cut against the mask colour.
std::unique_ptr<TBitmap> ToBitmap(const TArtImage& art)
{
    auto bitmap = std::make_unique<TBitmap>();
    art.ToBitmap(*bitmap, MaskColor);
    return bitmap;
}

} // namespace

TSkinGraphics DrawSkin(const TSkinDesign& skin)
{
    // graphics is indexed by TGraphicId, and each slot is filled exactly once below.
    TSkinGraphics graphics;
    TSize size = skin.Cells[giBackground];
    TArtImage background(size.cx, size.cy, skin.Theme.Edge);
    PaintBackground(background, skin, false);
    graphics[giBackground] = ToBitmap(background);

    // The hot spot's normal image is the background under it, pixel for
    // pixel, so the title shows no seam until it lights up.
    TArtImage hotBackground(size.cx, size.cy, skin.Theme.Edge);
    PaintBackground(hotBackground, skin, true);
    std::unique_ptr<TBitmap> hot = ToBitmap(hotBackground);
    TRect spot = HotSpotRect(skin);
    auto hotSpot = std::make_unique<TBitmap>();
    // Two images side by side, each the hot spot's rectangle cut from one background: unlit on the
    // left, lit on the right.
    hotSpot->SetSize(spot.Width() * 2, spot.Height());
    hotSpot->Canvas()->CopyRect(Rect(0, 0, spot.Width(), spot.Height()), graphics[giBackground]->Canvas(), spot);
    hotSpot->Canvas()->CopyRect(Rect(spot.Width(), 0, spot.Width() * 2, spot.Height()), hot->Canvas(), spot);
    graphics[giHotSpot] = std::move(hotSpot);

    // The remaining strips depend only on their cell sizes and the theme, not on the background.
    graphics[giButton] = ToBitmap(WideButton(skin));
    graphics[giRoundButton] = ToBitmap(RoundButton(skin));
    graphics[giClose] = ToBitmap(CloseButton(skin));
    graphics[giCheckBox] = ToBitmap(CheckBoxStrip(skin));
    graphics[giRadio] = ToBitmap(RadioStrip(skin));
    graphics[giSlider] = ToBitmap(SliderStrip(skin));
    graphics[giProgress] = ToBitmap(ProgressTile(skin));
    graphics[giLed] = ToBitmap(LedStrip(skin));
    graphics[giDigits] = ToBitmap(DigitsStrip(skin));
    graphics[giLogo] = ToBitmap(Logo(skin));
    return graphics;
}

} // namespace tarvo::skingen
