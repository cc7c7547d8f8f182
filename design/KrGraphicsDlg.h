#pragma once

#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/widgets/ListBox.h"

#include <array>
#include <memory>
#include <string>

namespace tarvo {

class TButton;
class TKrGraphic;
class TKrGraphics;
class TListBox;
class TOpenPictureDialog;
class TPanel;

// The height of a row of the graphics list, and the largest thumbnail.
inline constexpr int KrGraphicRowHeight = 62;
// Where the caption of a row starts, from the list's left edge.
inline constexpr int KrGraphicCaptionLeft = 82;

// The names of the pixel formats in the rows' captions.
inline constexpr std::array<const char*, 9> PixelFormatNames {
    "Device", "1bit", "4bit", "8bit", "15bit", "16bit", "24bit", "32bit", "Custom"
};

// Where a row draws the thumbnail of a width x height bitmap: at the row's
// left edge, each dimension up to 62 pixels kept and a larger one squeezed
// to 62 on its own (the shape is not kept), centred down the 62-pixel band.
TRect KrThumbnailRect(const TRect& row, int width, int height);
// The caption of a row: "name - width x height (format)".
std::string KrGraphicCaption(const TKrGraphic& graphic);

// The editor of a list of named bitmaps. It works on its own copy,
// Graphics: the caller assigns the list to edit before ShowModal and takes
// Graphics back when it returns mrOk.
//
//   +-------------------------------------+ [  Add    ]
//   |[thumb] back.bmp - 320 x 200 (24bit) | [ Replace ]
//   |[thumb] knob.bmp - 30 x 30 (8bit)    | [  Edit   ]
//   |                                     | [ Delete  ]
//   |                                     | [Clear All]
//   |                                     | [ Move Up ]
//   |                                     | [Move Down]
//   |                                     |
//   |                                     | [   OK    ]
//   +-------------------------------------+ [ Cancel  ]
//
// Each row shows the thumbnail and the caption of one graphic. Add asks
// for a bitmap file and appends it, named by its file name; Replace puts
// a file's bitmap and name in place of the selected graphic; Edit hands
// the selected bitmap to the external editor dialog; Delete removes the
// selected graphic and selects the one above (or the first); Clear All
// empties the list after the user confirms "Clear list?"; Move Up and Move
// Down move the selected graphic one place. A double click on a row shows
// its bitmap in the viewer. OK closes with mrOk, Cancel (or Escape, or
// closing the window) with mrCancel. A file that cannot be read as a
// bitmap leaves the list as it was; the error is shown in a message box.
class TKrGraphicsDialog : public TForm {
public:
    explicit TKrGraphicsDialog(TComponent* owner);
    ~TKrGraphicsDialog() override;

    // The working copy; owned.
    TKrGraphics* Graphics() const { return FGraphics.get(); }
    TListBox* ListBox() const { return FListBox; }
    TOpenPictureDialog* OpenPictureDialog() const { return FOpenPictureDialog; }

    void ButtonAddClick(TObject* sender);
    void btnReplaceClick(TObject* sender);
    void btnEditClick(TObject* sender);
    void ButtonDeleteClick(TObject* sender);
    void ButtonClearClick(TObject* sender);
    void ButtonMoveUpClick(TObject* sender);
    void ButtonMoveDownClick(TObject* sender);
    void SpeedButton1Click(TObject* sender);
    void ListBoxDrawItem(TWinControl* control, int index, TRect rect, TOwnerDrawState state);
    void ListBoxDblClick(TObject* sender);
    // One list row per graphic, after every change of the list.
    void GraphicsChanged(TObject* sender);

private:
    // A button of the column: on parent in place row, which is also its
    // place in parent's tab order.
    TButton* AddButton(TWinControl* parent, const std::string& name, const std::string& caption, int row);
    // Asks for a bitmap file and reads it into graphic, named by its file
    // name. False when the user cancelled; raises when the file cannot be
    // read as a bitmap.
    bool PickGraphic(TKrGraphic& graphic);
    void ReportError(const std::string& message);

    std::unique_ptr<TKrGraphics> FGraphics;
    // Owned by the form.
    TPanel* FButtonPanel;
    TPanel* FClosePanel;
    TPanel* FListPanel;
    TListBox* FListBox;
    TButton* FBtnAdd;
    TButton* FBtnReplace;
    TButton* FBtnEdit;
    TButton* FBtnDelete;
    TButton* FBtnClear;
    TButton* FBtnMoveUp;
    TButton* FBtnMoveDown;
    TButton* FBtnOK;
    TButton* FBtnCancel;
    TOpenPictureDialog* FOpenPictureDialog;
};

} // namespace tarvo
