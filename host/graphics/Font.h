#pragma once

#include "host/core/Color.h"
#include "host/core/Object.h"
#include "host/core/Set.h"

#include <cstdint>
#include <string>

namespace tarvo {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;

// The description of a typeface: which face, how large, which style and
// colour. Size is in points at the screen's 96 pixels per inch; Height is
// the same size as a negative pixel count. Every change that alters a value
// fires OnChange once.
class TFont : public TPersistent {
public:
    static constexpr int PixelsPerInch = 96;

    TFont() = default;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    int Size() const { return FSize; }
    void SetSize(int size);
    int Height() const;
    void SetHeight(int height);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset charset);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    void Assign(TPersistent* source) override;
    // Equal name, size, style, pitch, charset and colour.
    bool SameAs(const TFont& other) const;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    std::string FName { "Tahoma" };
    int FSize { 8 };
    TFontStyles FStyle;
    TFontPitch FPitch { fpDefault };
    TFontCharset FCharset { DEFAULT_CHARSET };
    TColor FColor { clWindowText };
};

} // namespace tarvo
