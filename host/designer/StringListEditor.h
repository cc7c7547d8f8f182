#pragma once

#include "host/controls/Form.h"

namespace tarvo {

class TButton;
class TEdit;
class TLabel;
class TListBox;
class TStringList;

// The modal editor of a string list property:
//
//   +------------------------------+  [ &Add      ]
//   | first line                   |  [ &Delete   ]
//   | second line                  |  [ Move &Up  ]
//   +------------------------------+  [ Move Do&wn]
//   &Line: [second line           ]
//   2 lines                          [ OK ] [Cancel]
//
// The line box edits the selected line as it is typed; Enter there adds a
// new line after it. Add appends an empty line and puts the caret in the
// line box. Lines() holds the result after OK.
class TStringListEditor : public TForm {
public:
    explicit TStringListEditor(TComponent* owner);
    ~TStringListEditor() override;

    // The lines being edited (the list's items); fill before ShowModal,
    // read after.
    TStringList* Lines() const;

protected:
    void BoundsChanged() override;
    void CMVisibleChanged(TMessage& message) override;

private:
    void Layout();
    void Refresh();
    void Select(int index);
    void AddLine(int index);
    void DeleteLine();
    void MoveLine(int delta);
    void LineTyped();

    TListBox* FList { nullptr };
    TLabel* FLineLabel { nullptr };
    TEdit* FLineEdit { nullptr };
    TLabel* FCountLabel { nullptr };
    TButton* FAddButton { nullptr };
    TButton* FDeleteButton { nullptr };
    TButton* FUpButton { nullptr };
    TButton* FDownButton { nullptr };
    TButton* FOkButton { nullptr };
    TButton* FCancelButton { nullptr };
    bool FUpdating { false };
};

} // namespace tarvo
