#pragma once

// The image store: named bitmaps and the owning, notifying list of them.
//
// Graphic list stream
// -------------------
// One byte format serves the form files (binary property "Graphics"), the
// collection files (.krx) and SaveToFile/LoadFromFile. Integers are
// little-endian, nothing is padded:
//
//   int32  magic 0x04B2FDB6 (bytes B6 FD B2 04)
//   int32  Count
//   Count records, in list order:
//     int32  NameLength
//     bytes  the name (NameLength bytes, no terminator; Utf8ToAnsiBytes)
//     uint8  Empty: 1 for an empty bitmap, 0 when a BMP file image follows
//     bytes  only when Empty is 0: one complete BMP file image; its file
//            header gives its length, and the reader consumes exactly that
//
// On reading, any non-zero Empty byte means an empty bitmap. The reader
// trusts no length: a negative or oversized count or name length raises
// EReadError before anything is allocated.

#include "foundation/KrClasses.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

class TBitmap;
class TFiler;
class TStream;

// The longest name a graphic list stream may hold, in bytes.
inline constexpr int32_t KrMaxGraphicNameLength = 64 * 1024;

// One named bitmap. The name is the key the skinned controls look images up
// by and, in folder mode, the file name of the bitmap.
class TKrGraphic : public TKrPersistent {
public:
    TKrGraphic();
    ~TKrGraphic() override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    // Owned; empty when new.
    TBitmap* Bitmap() const { return FBitmap.get(); }
    // Copies value into the owned bitmap (nil empties it).
    void SetBitmap(TBitmap* value);

    // A TKrGraphic source copies name and bitmap with one notification; any
    // other source, nil included, is ignored.
    void Assign(TPersistent* source) override;

    // One record of the list stream. Reading changes this graphic only when
    // the whole record was read.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    std::string FName;
    std::unique_ptr<TBitmap> FBitmap;
};

// The bitmap's width and height; 0 for no graphic.
int32_t Gw(const TKrGraphic* graphic);
int32_t Gh(const TKrGraphic* graphic);

// An ordered list of graphics that owns its entries. Every operation that
// changes the list fires OnChange once (only while no update is open): the
// composer that owns the list passes it on to its skins. Entries are always
// copies of what the caller passes in.
class TKrGraphics : public TKrPersistent {
public:
    TKrGraphics();
    // Sends no notification.
    ~TKrGraphics() override;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0..Count-1.
    TKrGraphic* Graphic(int index) const;
    // Copies graphic into the existing entry at index.
    void SetGraphic(int index, TKrGraphic* graphic);

    // Appends a copy of graphic and returns its index.
    int Add(TKrGraphic* graphic);
    // Inserts a copy of graphic at index (0..Count).
    void Insert(int index, TKrGraphic* graphic);
    void Delete(int index);
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    // Empties the list; notifies once, also when it was empty.
    void Clear();

    // The position of that very object, -1 when it is not an entry.
    int IndexOf(const TKrGraphic* graphic) const;
    // The first entry whose name equals name ignoring letter case; -1 if none.
    int IndexByName(const std::string& name) const;

    // nil clears the list; a TKrGraphics source is copied entry by entry with
    // one notification; any other source is ignored.
    void Assign(TPersistent* source) override;
    // The binary property "Graphics", written only when the list has entries.
    void DefineProperties(TFiler* filer) override;

    // Clears the list, then reads a graphic list stream, adding each record
    // as it is read (each Add notifies). Wrong magic raises EReadError with
    // the message "Invalid file format." and leaves the list empty; a damaged
    // record raises EReadError or EInvalidGraphic and keeps the records read
    // before it.
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream) const;
    // As LoadFromStream with one notification; a file that cannot be opened
    // raises EFOpenError before the list is touched.
    virtual void LoadFromFile(const std::string& fileName);
    // Replaces the file atomically.
    virtual void SaveToFile(const std::string& fileName) const;

    // Folder mode: each entry's bitmap as the BMP file folder + Name (folder
    // ends with a separator). Both first check every name with
    // CheckFolderNames and touch no file when one fails. Loading reloads the
    // existing entries only and notifies once, also when it fails part way.
    void SaveToFolder(const std::string& folder) const;
    void LoadFromFolder(const std::string& folder);
    // Raises EInvalidOperation naming the first graphic whose name is not a
    // plain file name inside folder: empty, absolute, holding a path
    // separator (either slash) or a NUL byte, or "." or "..".
    void CheckFolderNames(const std::string& folder) const;

    // The readers and writer of the binary property: each one notification.
    void ReadData(TStream& stream);
    void WriteData(TStream& stream);

private:
    size_t CheckIndex(int index) const;

    std::vector<std::unique_ptr<TKrGraphic>> FItems;
};

} // namespace tarvo
