/*
 * Edits a clip rectangle drawn over a bitmap. FBitmap keeps a clean copy, the image shows that
 * copy with one red rectangle on top, and four up-downs hold Left, Top, Width and Height. Every
 * redraw first calls Restore to copy the clean bitmap back and then draws a single rectangle, so
 * rectangles never pile up. Mouse drags and value changes both end in DrawShape, and FDrawing
 * keeps the edits' change handler quiet while a drag is under way or its result is being written
 * into the up-downs. The edited rectangle itself is written only by OK.
 */
#include "design/KrClipRectDlg.h"

#include "foundation/KrClasses.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Picture.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Image.h"
#include "host/widgets/Label.h"
#include "host/widgets/Panel.h"
#include "host/widgets/ScrollBox.h"
#include "host/widgets/UpDown.h"

#include <string>

namespace tarvo {

namespace {

// The largest value of an up-down's 16-bit position.
constexpr int MaxValue = 32767;
constexpr int EditWidth = 49;
constexpr int ValueLeft = 8;
// The value columns start 76 pixels apart from x = 8, at 8, 84, 160 and 236, each with a 49-pixel
// edit and its up-down.
constexpr int ValuePitch = 76;

// A panel without caption or outer bevel, owned by form and aligned on parent.
TPanel* NewPanel(TForm* form, TWinControl* parent, const std::string& name, TAlign align)
{
    auto* panel = new TPanel(form);
    panel->SetName(name);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    panel->SetAlign(align);
    panel->SetParent(parent);
    return panel;
}

} // namespace

TKrClipRectDialog::TKrClipRectDialog(TComponent* owner)
    : TForm(owner)
    , FBitmap(std::make_unique<TBitmap>())
{
    SetName("KrClipRectDialog");
    SetCaption("ClipRect Editor");
    SetBorderStyle(bsSizeable);
    SetPosition(poDesigned);
    SetBounds(250, 150, 388, 286);

    // The values along the bottom, the buttons on the right, the picture
    // in what is left.
    FPanel1 = NewPanel(this, this, "Panel1", alBottom);
    FPanel1->SetHeight(41);
    FPanel3 = NewPanel(this, this, "Panel3", alRight);
    FPanel3->SetWidth(92);
    FPanel2 = NewPanel(this, this, "Panel2", alClient);
    FPanel2->SetBorderWidth(4);

    FScrollBox = new TScrollBox(this);
    FScrollBox->SetName("ScrollBox");
    FScrollBox->SetAlign(alClient);
    FScrollBox->SetColor(clWindow);
    FScrollBox->SetParentColor(false);
    FScrollBox->SetParent(FPanel2);

    FImage1 = new TImage(this);
    FImage1->SetName("Image1");
    // AutoSize lets the image take the size of the bitmap that Restore puts in, so the scroll box
    // can scroll a large bitmap.
    FImage1->SetAutoSize(true);
    // At the top left of the scroll box's client area, inside its frame.
    FImage1->SetBounds(FScrollBox->ClientRect().Left, FScrollBox->ClientRect().Top, 0, 0);
    FImage1->SetParent(FScrollBox);
    FImage1->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        Image1MouseDown(sender, button, shift, x, y);
    };
    FImage1->OnMouseMove
        = [this](TObject* sender, TShiftState shift, int x, int y) { Image1MouseMove(sender, shift, x, y); };
    FImage1->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        Image1MouseUp(sender, button, shift, x, y);
    };

    static const char* const captions[4] = { "Left", "Top", "Width", "Height" };
    for (int i = 0; i < 4; ++i) {
        std::string number = std::to_string(i + 1);
        int left = ValueLeft + i * ValuePitch;
        FLabels[i] = new TLabel(this);
        FLabels[i]->SetName("Label" + number);
        FLabels[i]->SetCaption(captions[i]);
        FLabels[i]->SetBounds(left, 2, EditWidth, 13);
        FLabels[i]->SetParent(FPanel1);

        FEdits[i] = new TEdit(this);
        FEdits[i]->SetName("Edit" + number);
        FEdits[i]->SetBounds(left, 16, EditWidth, 21);
        FEdits[i]->SetText("0");
        FEdits[i]->SetParent(FPanel1);
        // Tab order inside the value panel alternates edit and up-down: 0 and 1 for Left, up to 6
        // and 7 for Height.
        FEdits[i]->SetTabOrder(2 * i);
        FLabels[i]->SetFocusControl(FEdits[i]);

        FUpDowns[i] = new TUpDown(this);
        FUpDowns[i]->SetName("UpDown" + number);
        FUpDowns[i]->SetMin(0);
        FUpDowns[i]->SetMax(MaxValue);
        FUpDowns[i]->SetPosition(0);
        FUpDowns[i]->SetWrap(false);
        FUpDowns[i]->SetParent(FPanel1);
        // Associating ties the edit's text to the up-down's position, so a click on the arrows
        // changes the edit and reaches its change handler.
        FUpDowns[i]->SetAssociate(FEdits[i]);
        FUpDowns[i]->SetTabOrder(2 * i + 1);
    }
    // Hooked once every part exists: the handlers read all four up-downs.
    for (TEdit* edit : FEdits) {
        // All four edits share one change handler and one key handler; the change handler reads
        // all four up-downs, so it makes no difference which edit changed.
        edit->OnChange = [this](TObject* sender) { Edit1Change(sender); };
        edit->OnKeyPress = [this](TObject* sender, char32_t& key) { Edit1KeyPress(sender, key); };
    }

    auto button = [this](const std::string& name, const std::string& caption, int top) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetBounds(8, top, 75, 25);
        b->SetParent(FPanel3);
        return b;
    };
    FButton3 = button("Button3", "Reset", 8);
    FButton3->OnClick = [this](TObject* sender) { Button3Click(sender); };
    FButton4 = button("Button4", "Image Size", 38);
    FButton4->OnClick = [this](TObject* sender) { Button4Click(sender); };
    // OK and Cancel start at 80, 17 pixels below Image Size (which ends at 63), which sets the
    // closing buttons apart.
    FButton1 = button("Button1", "&OK", 80);
    FButton1->SetModalResult(mrOk);
    // The click handler writes the values back before the modal result closes the dialog.
    FButton1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    FButton2 = button("Button2", "&Cancel", 110);
    FButton2->SetModalResult(mrCancel);

    FPanel1->SetTabOrder(0);
    FPanel3->SetTabOrder(1);
    FPanel2->SetTabOrder(2);

    // The rectangle is drawn once the bitmap is there, whichever of the
    // two setters came first.
    OnShow = [this](TObject*) { Edit1Change(FEdits[0]); };
}

TKrClipRectDialog::~TKrClipRectDialog() = default;

void TKrClipRectDialog::SetClipRect(TKrClipRect* value)
{
    FClipRect = value;
    if (value) {
        // Each SetPosition can redraw through an edit's change event from a mix of new and old
        // values; the final Edit1Change draws from all four. A nil value keeps the current
        // positions and only redraws.
        FUpDowns[0]->SetPosition(value->Left());
        FUpDowns[1]->SetPosition(value->Top());
        FUpDowns[2]->SetPosition(value->Width());
        FUpDowns[3]->SetPosition(value->Height());
    }
    Edit1Change(FEdits[0]);
}

// The picture is not refreshed here; the next Restore brings the new bitmap in, at the latest the
// one in OnShow.
void TKrClipRectDialog::SetBitmap(TBitmap* value) { FBitmap->Assign(value); }

TRect TKrClipRectDialog::Values() const
{
    return Rect(FUpDowns[0]->Position(), FUpDowns[1]->Position(), FUpDowns[2]->Position(), FUpDowns[3]->Position());
}

void TKrClipRectDialog::Restore() { FImage1->Picture()->Bitmap()->Assign(FBitmap.get()); }

void TKrClipRectDialog::DrawShape(TPoint topLeft, TPoint bottomRight, TPenMode mode)
{
    // The drawing goes onto the picture's own bitmap, which the next Restore overwrites with the
    // clean copy.
    TCanvas* canvas = FImage1->Picture()->Bitmap()->Canvas();
    // Every caller here passes pmCopy, so the red pen overwrites pixels; the old rectangle is
    // removed by Restore, not by drawing over it again.
    canvas->Pen()->SetMode(mode);
    canvas->Pen()->SetColor(clRed);
    // A clear brush leaves the inside showing the bitmap, so only the outline is drawn.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

void TKrClipRectDialog::Image1MouseDown(TObject*, TMouseButton, TShiftState, int x, int y)
{
    // The press wipes the last rectangle and sets FDrawing, so value changes draw nothing until
    // the release; with both corners at the press point, a click without movement gives a
    // zero-size rectangle.
    Restore();
    FDrawing = true;
    FImage1->Picture()->Bitmap()->Canvas()->MoveTo(x, y);
    FOrigin = Point(x, y);
    FMovePt = Point(x, y);
}

void TKrClipRectDialog::Image1MouseMove(TObject*, TShiftState, int x, int y)
{
    // Moves without a press on the image are ignored.
    if (!FDrawing)
        return;
    Restore();
    FMovePt = Point(x, y);
    DrawShape(FOrigin, FMovePt, pmCopy);
}

void TKrClipRectDialog::Image1MouseUp(TObject*, TMouseButton, TShiftState, int x, int y)
{
    if (!FDrawing)
        return;
    FMovePt = Point(x, y);
    // Both points are swapped together: press (50, 80) and release (5, 8) become origin (5, 8) and
    // corner (50, 80), giving Left 5, Top 8, Width 45, Height 72.
    if (x < FOrigin.X || y < FOrigin.Y)
        std::swap(FOrigin, FMovePt);
    Restore();
    DrawShape(FOrigin, FMovePt, pmCopy);
    // While FDrawing is still set the edits' change events draw nothing,
    // so no rectangle is drawn from half-updated values.
    FUpDowns[0]->SetPosition(FOrigin.X);
    FUpDowns[1]->SetPosition(FOrigin.Y);
    FUpDowns[2]->SetPosition(FMovePt.X - FOrigin.X);
    FUpDowns[3]->SetPosition(FMovePt.Y - FOrigin.Y);
    // No redraw is needed after this, because the same rectangle was already drawn above.
    FDrawing = false;
}

void TKrClipRectDialog::Edit1Change(TObject*)
{
    // Skipped during a drag, so neither a typed value nor the release's four position updates
    // replace the rectangle being dragged.
    if (FDrawing)
        return;
    Restore();
    FOrigin = Point(FUpDowns[0]->Position(), FUpDowns[1]->Position());
    // For example, Left 10, Top 20, Width 40 and Height 60 draw from (10, 20) to (50, 80).
    FMovePt = Point(FOrigin.X + FUpDowns[2]->Position(), FOrigin.Y + FUpDowns[3]->Position());
    DrawShape(FOrigin, FMovePt, pmCopy);
}

void TKrClipRectDialog::Edit1KeyPress(TObject*, char32_t& key)
{
    // Key 8 is Backspace; setting the key to 0 swallows any other character that is not a digit,
    // so no sign or letter gets typed.
    if (key != 8 && (key < U'0' || key > U'9'))
        key = 0;
}

// Only OK changes the remembered rectangle, so rereading it gives back the values the dialog was
// opened with; with no rectangle this only redraws.
void TKrClipRectDialog::Button3Click(TObject*) { SetClipRect(FClipRect); }

void TKrClipRectDialog::Button4Click(TObject*)
{
    FUpDowns[0]->SetPosition(0);
    FUpDowns[1]->SetPosition(0);
    // Width and Height come from the clean bitmap, so the rectangle covers all of it.
    FUpDowns[2]->SetPosition(FBitmap->Width());
    FUpDowns[3]->SetPosition(FBitmap->Height());
    // The change events redraw; this covers values that were already so.
    Edit1Change(FEdits[0]);
}

void TKrClipRectDialog::Button1Click(TObject*)
{
    // Without a rectangle OK writes nothing, yet the dialog still closes through its modal result.
    if (!FClipRect)
        return;
    FClipRect->SetLeft(FUpDowns[0]->Position());
    FClipRect->SetTop(FUpDowns[1]->Position());
    FClipRect->SetWidth(FUpDowns[2]->Position());
    FClipRect->SetHeight(FUpDowns[3]->Position());
}

} // namespace tarvo
