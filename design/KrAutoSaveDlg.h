#pragma once

#include "host/controls/Form.h"

namespace tarvo {

class TButton;
class TListBox;
class TPanel;
class TSpeedButton;
class TStrings;

// The dialog that chooses which ordinary controls on a skin have their
// position, colour, hint and font saved with the skin (the skin's
// AutoSave list):
//
//   Available Controls             Auto-Save Controls
//   +---------------------+       +---------------------+
//   | Edit1 : TEdit       |  [>]  | Panel1 : TPanel     |
//   | Memo1 : TMemo       |  [<]  |                     |
//   |                     |  [>>] |                     |
//   |                     |  [<<] |                     |
//   +---------------------+       +---------------------+
//                                        [  OK  ] [Cancel]
//
// Each entry reads "Name : ClassName". Both lists keep their entries
// sorted (ignoring case) and select several with Ctrl and Shift. ">" moves
// the selected available entries over, "<" the selected auto-save entries
// back, ">>" and "<<" move every entry. Dragging the selected entries of a
// list onto the other list moves them too; a list refuses a drop of its
// own entries. OK closes with mrOk, Cancel (or Escape) with mrCancel.
class TKrAutoSaveDialog : public TForm {
public:
    explicit TKrAutoSaveDialog(TComponent* owner);
    ~TKrAutoSaveDialog() override;

    // Offers parent's direct children, skinned controls left out: those
    // whose name list holds (ignoring case) under "Auto-Save Controls",
    // the others under "Available Controls". Shows the dialog; true when
    // it closed with OK. list is only read; a nil parent offers nothing.
    bool Execute(TWinControl* parent, const TStrings& list);
    // Replaces list with the names of the "Auto-Save Controls" entries, in
    // their order, as the controls spell them.
    void GetControls(TStrings& list) const;

    TListBox* ListBox1() const { return FListBox1; }
    TListBox* ListBox2() const { return FListBox2; }

    void SpeedButton1Click(TObject* sender);
    void SpeedButton2Click(TObject* sender);
    void SpeedButton3Click(TObject* sender);
    void SpeedButton4Click(TObject* sender);
    void ListBox1DragOver(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept);
    void ListBox1DragDrop(TObject* sender, TObject* source, int x, int y);
    void ListBox2DragOver(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept);
    void ListBox2DragDrop(TObject* sender, TObject* source, int x, int y);

private:
    // A list column: a caption over a list box, on a panel of the form.
    TListBox* AddColumn(TPanel* column, const std::string& number, const std::string& caption);
    TSpeedButton* AddMoveButton(const std::string& name, const std::string& caption, int top);

    // Owned by the form, named as the component names say.
    TPanel* FButtonPanel;
    TPanel* FAvailablePanel;
    TPanel* FMovePanel;
    TPanel* FSavedPanel;
    TListBox* FListBox1;
    TListBox* FListBox2;
    TSpeedButton* FSpeedButton1;
    TSpeedButton* FSpeedButton2;
    TSpeedButton* FSpeedButton3;
    TSpeedButton* FSpeedButton4;
    TButton* FButton1;
    TButton* FButton2;
};

} // namespace tarvo
