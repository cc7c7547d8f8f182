#pragma once

#include "host/core/Object.h"

#include <memory>
#include <string>

namespace tarvo {

class TBitmap;
class TFiler;
class TStream;

// A holder of one graphic, or of none: today the graphic is always a
// TBitmap. Files are read as BMP or PNG, whichever their bytes are, and
// written as PNG when the name ends in ".png" and as BMP otherwise. Every
// change of the graphic (a new one, loading, Assign, drawing on the
// bitmap's canvas) fires OnChange once.
//
// In form files the graphic is the binary property Data: the length of the
// graphic's class name in one byte, the name, then the graphic in its own
// file format.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    // The graphic, or nil when the picture holds none.
    TBitmap* Graphic() const { return FBitmap.get(); }
    // The bitmap, made empty on first use when the picture holds none.
    TBitmap* Bitmap();
    // Copies value; nil leaves the picture without a graphic.
    void SetBitmap(const TBitmap* value);

    // The graphic's size; 0 without one.
    int Width() const;
    int Height() const;

    // Raises EFOpenError when the file cannot be read and EInvalidGraphic
    // when it is neither a readable BMP nor a readable PNG image; the
    // picture is then unchanged.
    void LoadFromFile(const std::string& fileName);
    // Replaces the file atomically. A picture without a graphic writes an
    // empty BMP file; PNG has no empty image and raises EInvalidGraphic.
    void SaveToFile(const std::string& fileName) const;

    // A TPicture or TBitmap source is copied; nil clears the picture.
    void Assign(TPersistent* source) override;
    void DefineProperties(TFiler* filer) override;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    // Takes bitmap as the graphic (nil: none) and reports the change.
    void SetGraphic(std::unique_ptr<TBitmap> bitmap);
    void ReadData(TStream& stream);
    void WriteData(TStream& stream) const;

    std::unique_ptr<TBitmap> FBitmap;
};

} // namespace tarvo
