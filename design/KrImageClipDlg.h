#pragma once

#include "host/controls/Form.h"

namespace tarvo {

class TButton;
class TImage;
class TPanel;
class TSavePictureDialog;
class TScrollBox;

// The dialog that hands the piece of skin background an image clip has
// cut out to other programs:
//
//   +----------------------------+  [ Save as... ]
//   |+-------+                   |  [To Clipboard]
//   ||picture|                   |
//   |+-------+                   |
//   +----------------------------+  [   Close    ]
//
// The picture (Image's, filled by the caller before ShowModal) shows at
// its own size at the pane's top left, and scrolls when it is larger than
// the pane.
// "Save as..." asks for a file name and writes the picture there as a
// 24-bit BMP file, under exactly the name chosen: no extension is added.
// "To Clipboard" puts the picture on the clipboard (other programs paste
// it as PNG or BMP). A file that cannot be written, or a clipboard that
// cannot take the picture, is reported in a message box and the dialog
// stays open. Close (or Escape, or closing the window) ends the dialog.
// Nothing of the picture changes.
class TKrImageClipDialog : public TForm {
public:
    explicit TKrImageClipDialog(TComponent* owner);
    ~TKrImageClipDialog() override;

    // The picture shown, saved and copied: Image()->Picture()->Bitmap().
    TImage* Image() const { return FImage; }
    TSavePictureDialog* SavePictureDialog() const { return FSavePictureDialog; }

    void Button1Click(TObject* sender);
    void Button3Click(TObject* sender);

private:
    // Owned by the form, named as the component names say.
    TPanel* FPanel1;
    TPanel* FPanel2;
    TScrollBox* FScrollBox1;
    TImage* FImage;
    TButton* FButton1;
    TButton* FButton3;
    TButton* FButton2;
    TSavePictureDialog* FSavePictureDialog;
};

} // namespace tarvo
