#pragma once

#include "host/core/Object.h"

#include <cstdint>
#include <string>

namespace tarvo {

// Clipboard formats as the toolkit names them.
inline constexpr uint16_t CF_TEXT = 1;
inline constexpr uint16_t CF_BITMAP = 2;

// The system clipboard, through the application's backend. Text travels
// as UTF-8; a bitmap is offered both as PNG and as a BMP file, so other
// programs can paste it, and either is read back when pasting.
class TClipboard : public TPersistent {
public:
    void Clear();
    // Whether the clipboard holds data that can be pasted as the format.
    bool HasFormat(uint16_t format) const;

    // The text on the clipboard, or "" when it holds none.
    std::string AsText() const;
    void SetAsText(const std::string& text);

    // Puts a TBitmap on the clipboard (other sources raise EConvertError).
    void Assign(TPersistent* source) override;

protected:
    // Pastes the clipboard's bitmap into a TBitmap: EConvertError when the
    // clipboard holds none, EInvalidGraphic when its data is not a
    // readable image.
    void AssignTo(TPersistent* dest) override;
};

// The process's one clipboard object.
TClipboard& Clipboard();

} // namespace tarvo
