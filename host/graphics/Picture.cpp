/*
 * Keeps at most one bitmap, owned through FBitmap. Every replacement goes through SetGraphic,
 * which hooks the new bitmap's OnChange to this picture's Changed and then reports the change.
 * LoadFromFile checks the file's first bytes to choose a reader and builds the whole bitmap before
 * installing it. Form streaming runs through DefineProperties, which hands ReadData and WriteData
 * to the filer.
 */
#include "host/graphics/Picture.h"

#include "host/core/Exceptions.h"
#include "host/core/Filer.h"
#include "host/core/Streams.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/PngFile.h"

#include <array>
#include <cstring>

namespace tarvo {

namespace {

constexpr std::array<uint8_t, 8> PngSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
constexpr const char* BitmapClassName = "TBitmap";

bool EndsWithPng(const std::string& fileName)
{
    // The comparison ignores case, so "a.PNG" matches; names shorter than four characters never
    // match.
    return fileName.size() >= 4 && LowerCase(std::string_view(fileName).substr(fileName.size() - 4)) == ".png";
}

} // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

TBitmap* TPicture::Bitmap()
{
    // Even this getter fires OnChange the first time, because the new empty bitmap is installed
    // through SetGraphic.
    if (!FBitmap)
        SetGraphic(std::make_unique<TBitmap>());
    return FBitmap.get();
}

void TPicture::SetBitmap(const TBitmap* value)
{
    if (!value) {
        SetGraphic(nullptr);
        return;
    }
    if (value == FBitmap.get())
        return;
    auto copy = std::make_unique<TBitmap>();
    // The const_cast is needed only because Assign takes a non-const pointer.
    copy->Assign(const_cast<TBitmap*>(value));
    SetGraphic(std::move(copy));
}

void TPicture::SetGraphic(std::unique_ptr<TBitmap> bitmap)
{
    FBitmap = std::move(bitmap);
    // The lambda captures this; the bitmap is owned by FBitmap and is released or replaced only
    // here.
    if (FBitmap)
        FBitmap->OnChange = [this](TObject*) { Changed(); };
    // Fires on clearing too, when bitmap is null.
    Changed();
}

int TPicture::Width() const { return FBitmap ? FBitmap->Width() : 0; }

int TPicture::Height() const { return FBitmap ? FBitmap->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName)
{
    std::array<uint8_t, PngSignature.size()> head {};
    int64_t got = 0;
    {
        // The stream lives in its own block so the file is closed before the readers below open it
        // again by name.
        TFileStream stream(fileName, fmOpenRead);
        got = stream.Read(head.data(), static_cast<int64_t>(head.size()));
    }
    auto bitmap = std::make_unique<TBitmap>();
    // A file shorter than eight bytes leaves zeros in head, so it cannot match the signature.
    if (head == PngSignature) {
        TPngImage image = LoadPngFromFile(fileName);
        bitmap->SetSize(image.Width, image.Height);
        // Pixels are packed Width words per row. For a 10-pixel-wide image, row 2 starts at
        // Pixels[20] and 40 bytes are copied to that row's ScanLine.
        for (int y = 0; y < image.Height; ++y)
            std::memcpy(bitmap->ScanLine(y), image.Pixels.data() + static_cast<size_t>(y) * image.Width,
                static_cast<size_t>(image.Width) * sizeof(uint32_t));
    } else if (got == 0 || (got >= 2 && head[0] == 'B' && head[1] == 'M')) {
        // An empty file reads as an empty bitmap, as the BMP reader has it.
        bitmap->LoadFromFile(fileName);
    } else {
        // Thrown before SetGraphic, so the current graphic stays in place.
        throw EInvalidGraphic("Picture file \"" + fileName + "\" is neither a BMP nor a PNG image");
    }
    SetGraphic(std::move(bitmap));
}

void TPicture::SaveToFile(const std::string& fileName) const
{
    TBitmap empty;
    // With no graphic, an empty local bitmap is written instead.
    const TBitmap* bitmap = FBitmap ? FBitmap.get() : &empty;
    if (EndsWithPng(fileName))
        SavePngToFile(fileName, bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Width());
    else
        bitmap->SaveToFile(fileName);
}

void TPicture::Assign(TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        // Assigning a picture to itself is skipped.
        if (picture != this)
            SetBitmap(picture->Graphic());
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        SetBitmap(bitmap);
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::DefineProperties(TFiler* filer)
{
    TPersistent::DefineProperties(filer);
    // Data is written only when a non-empty bitmap exists, which lets WriteData dereference
    // FBitmap without a check.
    filer->DefineBinaryProperty(
        "Data", [this](TStream& stream) { ReadData(stream); }, [this](TStream& stream) { WriteData(stream); },
        FBitmap && !FBitmap->Empty());
}

void TPicture::ReadData(TStream& stream)
{
    // The name's length fits in one byte; "TBitmap" is written as the byte 7 followed by its seven
    // characters.
    uint8_t length = stream.ReadByte();
    std::string className(length, '\0');
    stream.ReadBuffer(className.data(), length);
    if (className != BitmapClassName)
        throw EReadError("Picture data holds a graphic of class \"" + className + "\", which cannot be read");
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(stream);
    SetGraphic(std::move(bitmap));
}

void TPicture::WriteData(TStream& stream) const
{
    std::string className = BitmapClassName;
    stream.WriteByte(static_cast<uint8_t>(className.size()));
    stream.WriteBuffer(className.data(), static_cast<int64_t>(className.size()));
    FBitmap->SaveToStream(stream);
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace tarvo
