#pragma once

#include "host/controls/Form.h"
#include "host/graphics/Canvas.h"

#include <memory>

namespace tarvo {

class TBitmap;
class TButton;
class TEdit;
class TImage;
class TKrClipRect;
class TLabel;
class TPanel;
class TScrollBox;
class TUpDown;

// The editor of a skinned control's clip rectangle: the control's bitmap
// with the rectangle drawn over it in red, and the rectangle's four values.
//
//   +--------------------------------+ [  Reset   ]
//   | bitmap, scrolled when large    | [Image Size]
//   |     +--------+                 |
//   |     |  red   |                 | [   OK     ]
//   |     +--------+                 | [  Cancel  ]
//   +--------------------------------+
//   Left      Top       Width     Height
//   [10 ]^v   [20 ]^v   [40 ]^v   [60 ]^v
//
// Dragging over the bitmap (any button) draws the rectangle from the press
// to the pointer; the release sets the four values, the corners exchanged
// when it lies left of or above the press. The four boxes take digits and
// Backspace only, and their up-downs keep each value within 0..32767; a
// change of a value redraws the rectangle. Reset goes back to the values
// the dialog was opened with, Image Size takes the whole bitmap. OK writes
// Left, Top, Width and Height, in that order, through the rectangle's own
// setters and closes with mrOk; Cancel writes nothing. The picture shown
// is always a clean copy of the bitmap plus at most one rectangle.
class TKrClipRectDialog : public TForm {
public:
    explicit TKrClipRectDialog(TComponent* owner);
    ~TKrClipRectDialog() override;

    // Remembers the rectangle edited (not owned) and shows its values.
    void SetClipRect(TKrClipRect* value);
    TKrClipRect* ClipRect() const { return FClipRect; }
    // Copies the bitmap the rectangle is drawn over.
    void SetBitmap(TBitmap* value);
    const TBitmap* Bitmap() const { return FBitmap.get(); }

    // The four values, as the up-downs hold them.
    TRect Values() const;
    // True between a press on the bitmap and its release.
    bool Drawing() const { return FDrawing; }

    // Draws the rectangle on the picture in red.
    void DrawShape(TPoint topLeft, TPoint bottomRight, TPenMode mode);

    void Image1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void Image1MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void Image1MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void Edit1Change(TObject* sender);
    void Edit1KeyPress(TObject* sender, char32_t& key);
    void Button3Click(TObject* sender);
    void Button4Click(TObject* sender);
    void Button1Click(TObject* sender);

private:
    // Puts the clean bitmap back into the picture.
    void Restore();

    std::unique_ptr<TBitmap> FBitmap;
    bool FDrawing { false };
    TPoint FOrigin;
    TPoint FMovePt;
    TKrClipRect* FClipRect { nullptr };

    // Owned by the form.
    TPanel* FPanel1;
    TPanel* FPanel2;
    TPanel* FPanel3;
    TScrollBox* FScrollBox;
    TImage* FImage1;
    TLabel* FLabels[4];
    TEdit* FEdits[4];
    TUpDown* FUpDowns[4];
    TButton* FButton1;
    TButton* FButton2;
    TButton* FButton3;
    TButton* FButton4;
};

} // namespace tarvo
