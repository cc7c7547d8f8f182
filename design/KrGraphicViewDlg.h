#pragma once

#include "host/controls/Form.h"

namespace tarvo {

class TImage;
class TScrollBox;

// A window that shows one bitmap at its own size, on white, scrolling when
// it is larger than the window. It sees the keys first: Escape closes it.
class TKrGraphicViewDialog : public TForm {
public:
    explicit TKrGraphicViewDialog(TComponent* owner);

    TImage* Image1() const { return FImage1; }
    TScrollBox* ScrollBox1() const { return FScrollBox1; }

    void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);

private:
    // Owned by the form.
    TScrollBox* FScrollBox1;
    TImage* FImage1;
};

// The viewer while one is open (the graphics editor opens it), else nil.
extern TKrGraphicViewDialog* KrGraphicViewDialog;

} // namespace tarvo
