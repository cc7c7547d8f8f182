/*
 * Builds and runs message boxes. CreateMessageDialog measures the text on a scratch canvas and
 * sizes a TMessageForm around the type's icon, the wrapped text and a centred row of equal-width
 * buttons, choosing the default and Escape buttons. MessageDlg places that form and shows it
 * modally. The icons are drawn pixel by pixel: IconPartAt tests points against circles, segments
 * and triangles, and DrawMessageIcon blends 16 samples per pixel with the pixel beneath. Button
 * captions, names and results come from switch tables over TMsgDlgBtn.
 */
#include "host/dialogs/MessageDialog.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/dialogs/DialogPosition.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/platform/Backend.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Button.h"
#include "host/widgets/Theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace tarvo {

namespace {

// This order fixes the left-to-right order of the buttons and the fallback order for the default
// and cancel choices.
constexpr std::array AllButtons { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll,
    mbHelp, mbClose };

// Layout of the message form, in pixels. The text sits right of the icon
// in a white band; the buttons sit in the grey band below it.
constexpr int Margin = 16;
constexpr int IconSize = 32;
constexpr int IconGap = 14;
// The wrap width for the text; a single word wider than this can still widen the box.
constexpr int MaxTextWidth = 380;
constexpr int MinTextWidth = 160;
constexpr int ButtonHeight = 25;
constexpr int MinButtonWidth = 75;
constexpr int ButtonGap = 8;
// Space above and below the button row inside the grey band.
constexpr int FooterPadding = 11;

// The part of an icon a point falls on.
enum TIconPart { ipNone,
    ipBase,
    ipGlyph };

// Projects the point onto the segment and clamps the parameter to [0, 1], so points beyond an end
// measure to that end. For example, (17, 15) against (16, 11)-(16, 19.5) gives t = 34 / 72.25,
// about 0.47, the nearest point (16, 15), and a distance of 1.
double DistanceToSegment(double x, double y, double x0, double y0, double x1, double y1)
{
    double dx = x1 - x0;
    double dy = y1 - y0;
    double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

bool InsideCircle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

// Whether a point lies inside the triangle a, b, c (either winding).
bool InsideTriangle(double x, double y, const std::array<double, 6>& p)
{
    // The cross product of edge i to j with i to the point; its sign tells which side of the edge
    // the point lies on.
    auto side = [&](int i, int j) { return (p[j] - p[i]) * (y - p[i + 1]) - (p[j + 1] - p[i + 1]) * (x - p[i]); };
    double d0 = side(0, 2);
    double d1 = side(2, 4);
    double d2 = side(4, 0);
    // Inside means the same sign against all three edges. Zeros count both ways, so points on an
    // edge are inside.
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// The icon's shapes on a 32 x 32 grid: a base (a disc or a triangle) and a
// glyph on it.
TIconPart IconPartAt(TMsgDlgType type, double x, double y)
{
    switch (type) {
    case mtWarning: {
        // A rounded triangle: the triangle grown by a pen of 1.5 around
        // its corners.
        static constexpr std::array<double, 6> corners { 16, 3.5, 29.5, 27.5, 2.5, 27.5 };
        bool inside = InsideTriangle(x, y, corners);
        // Steps through the three edges as coordinate pairs at 0, 2 and 4, wrapping the last edge
        // back to the first corner with % 6.
        for (int i = 0; i < 6 && !inside; i += 2)
            inside = DistanceToSegment(x, y, corners[i], corners[i + 1], corners[(i + 2) % 6], corners[(i + 3) % 6]) <= 1.5;
        if (!inside)
            return ipNone;
        // An exclamation mark: a bar from y 11 to 19.5 of half-width 1.7 and a dot at y 23.8.
        bool glyph = DistanceToSegment(x, y, 16, 11, 16, 19.5) <= 1.7 || InsideCircle(x, y, 16, 23.8, 1.8);
        return glyph ? ipGlyph : ipBase;
    }
    case mtError: {
        if (!InsideCircle(x, y, 16, 16, 15))
            return ipNone;
        // Two diagonals of half-width 1.6 forming a cross centred at (16, 16).
        bool glyph = DistanceToSegment(x, y, 10.5, 10.5, 21.5, 21.5) <= 1.6
            || DistanceToSegment(x, y, 21.5, 10.5, 10.5, 21.5) <= 1.6;
        return glyph ? ipGlyph : ipBase;
    }
    case mtInformation: {
        if (!InsideCircle(x, y, 16, 16, 15))
            return ipNone;
        // An "i": a dot at (16, 9) above a bar from y 14 to 23.5.
        bool glyph = InsideCircle(x, y, 16, 9, 2.1) || DistanceToSegment(x, y, 16, 14, 16, 23.5) <= 1.7;
        return glyph ? ipGlyph : ipBase;
    }
    case mtConfirmation: {
        if (!InsideCircle(x, y, 16, 16, 15))
            return ipNone;
        // A question mark: an open ring (all but its lower-left quarter),
        // a stem down from the ring's bottom and a dot.
        double ring = std::hypot(x - 16, y - 12);
        // A band 1.6 wide either side of radius 4.6 around (16, 12). The stem starts at y 16.6,
        // which is the ring's lowest point (12 + 4.6).
        bool onRing = std::abs(ring - 4.6) <= 1.6 && !(x < 16 && y > 12);
        bool glyph = onRing || DistanceToSegment(x, y, 16, 16.6, 16, 19) <= 1.6 || InsideCircle(x, y, 16, 23.5, 1.9);
        return glyph ? ipGlyph : ipBase;
    }
    case mtCustom:
        return ipNone;
    }
    return ipNone;
}

// Draws the icon of a type with its top-left corner at (left, top), its
// edges smoothed by sampling each pixel 4 x 4 times and blending with
// what is on the canvas.
void DrawMessageIcon(TCanvas* canvas, TMsgDlgType type, int left, int top)
{
    // The glyph stays white unless the type sets it, as the warning icon does.
    TColor base = clNone;
    TColor glyph = clWhite;
    switch (type) {
    case mtWarning:
        base = RGB(252, 196, 25);
        glyph = RGB(40, 40, 40);
        break;
    case mtError:
        base = RGB(216, 44, 44);
        break;
    case mtInformation:
    case mtConfirmation:
        base = RGB(0, 103, 192);
        break;
    case mtCustom:
        return;
    }
    constexpr int Samples = 4;
    for (int py = 0; py < IconSize; ++py)
        for (int px = 0; px < IconSize; ++px) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    // Sample points sit at 0.125, 0.375, 0.625 and 0.875 of a pixel on each axis.
                    TIconPart part = IconPartAt(type, px + (sx + 0.5) / Samples, py + (sy + 0.5) / Samples);
                    if (part == ipNone)
                        continue;
                    TColor c = part == ipGlyph ? glyph : base;
                    r += GetRValue(c);
                    g += GetGValue(c);
                    b += GetBValue(c);
                    ++covered;
                }
            // Pixels the shape does not touch are left as they are, so the background shows around
            // the icon.
            if (covered == 0)
                continue;
            TColor under = ColorToRGB(canvas->Pixels(left + px, top + py));
            constexpr int All = Samples * Samples;
            // Uncovered samples take the colour underneath. For example, 12 of 16 samples on the
            // red base give red channel (12 x 216 + 4 x under) / 16.
            int rest = All - covered;
            canvas->SetPixel(left + px, top + py,
                RGB(static_cast<uint8_t>((r + GetRValue(under) * rest) / All),
                    static_cast<uint8_t>((g + GetGValue(under) * rest) / All),
                    static_cast<uint8_t>((b + GetBValue(under) * rest) / All)));
        }
}

// The icon of the message's type.
class TMessageIcon : public TGraphicControl {
public:
    TMessageIcon(TComponent* owner, TMsgDlgType type)
        : TGraphicControl(owner)
        , FType(type)
    {
        SetBounds(0, 0, IconSize, IconSize);
    }
    void Paint() override { DrawMessageIcon(Canvas(), FType, 0, 0); }

private:
    TMsgDlgType FType;
};

// The same flags are used for measuring (with DT_CALCRECT) and for painting, so the painted text
// wraps exactly as it was measured.
constexpr int MessageFlags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

// The message text, word-wrapped to the control's width.
class TMessageText : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    void Paint() override
    {
        TCanvas* canvas = Canvas();
        canvas->Font()->Assign(Font());
        canvas->Brush()->SetStyle(bsClear);
        TRect r = ClientRect();
        canvas->DrawText(Caption(), r, MessageFlags);
    }
};

// The message box: a white band holding the icon and the text above a grey
// band holding the buttons. Letters answer like Alt and the letter, there
// being no text to type into.
class TMessageForm : public TForm {
public:
    explicit TMessageForm(TComponent* owner)
        : TForm(owner)
    {
        // Key preview lets the form see keys before the focused button does.
        SetKeyPreview(true);
        OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
            bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
            // Keys other than letters and digits, and Alt or Ctrl combinations, are left to normal
            // handling.
            if (!letter || shift.Contains(ssAlt) || shift.Contains(ssCtrl))
                return;
            for (int i = 0; i < ControlCount(); ++i)
                if (auto* button = dynamic_cast<TButton*>(Controls(i)); button && button->Visible())
                    if (button->Perform(CM_DIALOGCHAR, key) != 0) {
                        key = 0;
                        return;
                    }
        };
    }

    // The y where the grey band starts, set by CreateMessageDialog. Above it the form paints
    // white, with a one-pixel border line at it.
    int FooterTop { 0 };

    void Paint() override
    {
        TCanvas* canvas = Canvas();
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clWindow);
        canvas->FillRect(Rect(0, 0, Width(), FooterTop));
        canvas->Brush()->SetColor(theme::BorderDisabled);
        canvas->FillRect(Rect(0, FooterTop, Width(), FooterTop + 1));
        TForm::Paint();
    }
};

std::string TypeCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return "Warning";
    case mtError:
        return "Error";
    case mtInformation:
        return "Information";
    case mtConfirmation:
        return "Confirm";
    case mtCustom:
        // A custom box has no type word, so it takes the application's title.
        return Application().Title();
    }
    return {};
}

} // namespace

int MsgDlgButtonResult(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrHelp;
    case mbClose:
        return mrClose;
    }
    // Any value outside these cases gives mrNone.
    return mrNone;
}

std::string MsgDlgButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return "&Yes";
    case mbNo:
        return "&No";
    case mbOK:
        return "OK";
    case mbCancel:
        return "Cancel";
    case mbAbort:
        return "&Abort";
    case mbRetry:
        return "&Retry";
    case mbIgnore:
        return "&Ignore";
    case mbAll:
        return "&All";
    case mbNoToAll:
        return "N&o to All";
    case mbYesToAll:
        return "Yes to &All";
    case mbHelp:
        return "&Help";
    case mbClose:
        return "&Close";
    }
    return {};
}

std::string MsgDlgButtonName(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return "Yes";
    case mbNo:
        return "No";
    case mbOK:
        return "OK";
    case mbCancel:
        return "Cancel";
    case mbAbort:
        return "Abort";
    case mbRetry:
        return "Retry";
    case mbIgnore:
        return "Ignore";
    case mbAll:
        return "All";
    case mbNoToAll:
        return "NoToAll";
    case mbYesToAll:
        return "YesToAll";
    case mbHelp:
        return "Help";
    case mbClose:
        return "Close";
    }
    return {};
}

// OK wins, then Yes, then the first button present in AllButtons order; for example, No and Cancel
// give No. An empty set gives OK.
TMsgDlgBtn MsgDlgDefaultButton(TMsgDlgButtons buttons)
{
    if (buttons.Contains(mbOK))
        return mbOK;
    if (buttons.Contains(mbYes))
        return mbYes;
    for (TMsgDlgBtn b : AllButtons)
        if (buttons.Contains(b))
            return b;
    return mbOK;
}

// Cancel wins, then No, then the only button when exactly one is present. Otherwise the result is
// false and no button answers Escape, as with Abort, Retry and Ignore.
bool MsgDlgCancelButton(TMsgDlgButtons buttons, TMsgDlgBtn& button)
{
    if (buttons.Contains(mbCancel)) {
        button = mbCancel;
        return true;
    }
    if (buttons.Contains(mbNo)) {
        button = mbNo;
        return true;
    }
    std::vector<TMsgDlgBtn> present;
    for (TMsgDlgBtn b : AllButtons)
        if (buttons.Contains(b))
            present.push_back(b);
    if (present.size() == 1) {
        button = present.front();
        return true;
    }
    return false;
}

std::unique_ptr<TForm> CreateMessageDialog(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // An empty set becomes OK alone, so the row always holds at least one button.
    if (buttons.Empty())
        buttons = { mbOK };
    // The form has no owner and is owned by the returned pointer; every control below is owned by
    // the form.
    auto form = std::make_unique<TMessageForm>(nullptr);
    form->SetName("MessageDlg");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetCaption(TypeCaption(type));

    // Measure with the form's font on a scratch canvas.
    TBitmap scratch;
    TCanvas* measure = scratch.Canvas();
    measure->Font()->Assign(form->Font());

    TRect work = Application().Backend().WorkArea();
    int textLeft = Margin;
    if (type != mtCustom) {
        auto* icon = new TMessageIcon(form.get(), type);
        icon->SetName("Image");
        icon->SetBounds(Margin, Margin, IconSize, IconSize);
        icon->SetParent(form.get());
        textLeft = Margin + IconSize + IconGap;
    }
    // The text wraps at MaxTextWidth; a word longer than that widens the
    // box, up to what the screen holds.
    int widest = std::max(MinTextWidth, work.Width() - textLeft - Margin - 40);
    TRect textRect = Rect(0, 0, MaxTextWidth, 0);
    // With the width fixed at MaxTextWidth and a height of 0, DT_CALCRECT returns the size of the
    // wrapped text.
    measure->DrawText(msg, textRect, MessageFlags | DT_CALCRECT);
    int textWidth = std::clamp(static_cast<int>(textRect.Width()), 1, widest);
    // A text taller than the screen is cut so that the buttons stay on it.
    int tallest = std::max(measure->TextHeight("Ag"), work.Height() - 160);
    int textHeight = std::clamp(static_cast<int>(textRect.Height()), measure->TextHeight("Ag"), tallest);
    int textTop = Margin;
    // Short text is centred against the icon; a 15-pixel line gives textTop = 16 + (32 - 15) / 2 =
    // 24.
    if (type != mtCustom && textHeight < IconSize)
        textTop = Margin + (IconSize - textHeight) / 2;
    auto* text = new TMessageText(form.get());
    text->SetName("Message");
    text->SetCaption(msg);
    text->SetBounds(textLeft, textTop, textWidth, textHeight);
    text->SetParent(form.get());

    // Buttons: all as wide as the widest caption needs.
    std::vector<TMsgDlgBtn> present;
    int buttonWidth = MinButtonWidth;
    for (TMsgDlgBtn b : AllButtons)
        if (buttons.Contains(b)) {
            present.push_back(b);
            // 24 pixels of padding around the widest caption, which is measured without its '&'.
            buttonWidth = std::max(buttonWidth, measure->TextWidth(theme::StripAccel(MsgDlgButtonCaption(b))) + 24);
        }
    int count = static_cast<int>(present.size());
    // For example, two buttons 75 pixels wide make a row of 2 x 75 + 8 = 158.
    int rowWidth = count * buttonWidth + (count - 1) * ButtonGap;

    // The white band ends a margin below whichever is lower, the text or the icon.
    int contentBottom = std::max(textTop + textHeight, type != mtCustom ? Margin + IconSize : 0) + Margin;
    int clientWidth = std::max(textLeft + textWidth + Margin, rowWidth + 2 * Margin);
    clientWidth = std::max(clientWidth, 240);
    // The white band, the one-pixel line, padding, the button row and padding again.
    int clientHeight = contentBottom + 1 + FooterPadding + ButtonHeight + FooterPadding;
    form->FooterTop = contentBottom;
    form->SetBounds(0, 0, clientWidth, clientHeight);

    TMsgDlgBtn defaultButton = MsgDlgDefaultButton(buttons);
    TMsgDlgBtn cancelButton = mbCancel;
    bool hasCancel = MsgDlgCancelButton(buttons, cancelButton);
    // Centres the button row; when the row sets the width, this is the margin.
    int x = (clientWidth - rowWidth) / 2;
    int y = contentBottom + 1 + FooterPadding;
    TButton* focus = nullptr;
    for (TMsgDlgBtn b : present) {
        auto* button = new TButton(form.get());
        button->SetName(MsgDlgButtonName(b));
        button->SetCaption(MsgDlgButtonCaption(b));
        button->SetModalResult(MsgDlgButtonResult(b));
        button->SetBounds(x, y, buttonWidth, ButtonHeight);
        button->SetParent(form.get());
        // The default button also gets the initial focus.
        if (b == defaultButton) {
            button->SetDefault(true);
            focus = button;
        }
        if (hasCancel && b == cancelButton)
            button->SetCancel(true);
        x += buttonWidth + ButtonGap;
    }
    if (focus)
        form->SetActiveControl(focus);
    return form;
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpCtx*/)
{
    std::unique_ptr<TForm> form = CreateMessageDialog(msg, type, buttons);
    PlaceDialog(*form);
    // For a button click the result is the modal result MsgDlgButtonResult gave that button; the
    // form is destroyed when the pointer goes out of scope.
    return form->ShowModal();
}

// A box with no icon, the application's title as its caption and a single OK button.
void ShowMessage(const std::string& msg) { MessageDlg(msg, mtCustom, { mbOK }, 0); }

} // namespace tarvo
