/*
 * Reads and writes the graphic list stream and keeps the owning list in step with it. TKrGraphic
 * handles one record. TKrGraphics handles the header, the record loop, the file wrappers and
 * folder mode. Every change to the list ends in Changed, and methods that hold a TKrUpdateGuard
 * (Assign, Clear, ReadData, LoadFromFile, LoadFromFolder) fold their steps into one notification.
 * Damage found while reading goes through DamagedList and becomes an EReadError that describes it.
 */
#include "graphics/KrGraphics.h"

#include "foundation/KrConst.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Filer.h"
#include "host/core/Streams.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"

#include <string>

namespace tarvo {

namespace {

// The smallest record: a name length of 0 and the Empty byte.
constexpr int64_t MinRecordSize = 5;

// Every damage report carries this prefix; LoadFromFile later puts the file name in front of the
// message.
[[noreturn]] void DamagedList(const std::string& what) { throw EReadError("Graphic list stream: " + what); }

int32_t ReadInt32Of(TStream& stream, const char* what)
{
    uint8_t b[4];
    if (stream.Read(b, 4) != 4)
        DamagedList(std::string("the stream ends inside ") + what);
    // Byte 0 is the least significant, so the bytes B6 FD B2 04 give 0x04B2FDB6; bit 31 of byte 3
    // becomes the sign.
    return static_cast<int32_t>(uint32_t { b[0] } | (uint32_t { b[1] } << 8) | (uint32_t { b[2] } << 16)
        | (uint32_t { b[3] } << 24));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Why name cannot be a file name inside a folder, or nullptr when it can.
const char* FolderNameProblem(const std::string& name)
{
    if (name.empty())
        return "it is empty";
    // These would resolve to the folder itself or to its parent, not to a file inside the folder.
    if (name == "." || name == "..")
        return "it names a folder, not a file";
    // Both slashes count, so a list checked here is safe on every platform
    // it may be copied to; a leading slash is an absolute path.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "it holds a path separator";
    // File system calls take NUL-terminated names, so anything after a NUL byte would be lost.
    if (name.find('\0') != std::string::npos)
        return "it holds a NUL byte";
    return nullptr;
}

} // namespace

// TKrGraphic

TKrGraphic::TKrGraphic()
    : FBitmap(std::make_unique<TBitmap>())
{
}

TKrGraphic::~TKrGraphic() = default;

void TKrGraphic::SetBitmap(TBitmap* value) { FBitmap->Assign(value); }

void TKrGraphic::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TKrGraphic*>(source);
    if (!other)
        return;
    // The guard makes the name copy and the bitmap copy one change; a source of another type
    // returns before it, with no notification.
    TKrUpdateGuard update(*this);
    FName = other->FName;
    FBitmap->Assign(other->FBitmap.get());
}

void TKrGraphic::LoadFromStream(TStream& stream)
{
    // The name is built in a local variable and stored only after the bitmap step has finished.
    int32_t nameLength = ReadInt32Of(stream, "a name length");
    std::string name;
    if (nameLength < 0)
        DamagedList("name length " + std::to_string(nameLength) + " is negative");
    if (nameLength > 0) {
        // Checked before any allocation: a length of 2,000,000 is over the 65,536-byte limit and
        // is rejected before the string is sized.
        if (nameLength > KrMaxGraphicNameLength)
            DamagedList("name length " + std::to_string(nameLength) + " is larger than the limit of "
                + std::to_string(KrMaxGraphicNameLength) + " bytes");
        // This bounds the allocation by what the stream still holds: with 10 bytes left, a length
        // of 20 is rejected even though it is under the limit.
        if (nameLength > stream.Remaining())
            DamagedList("name length " + std::to_string(nameLength) + " is larger than the "
                + std::to_string(stream.Remaining()) + " bytes left in the stream");
        std::string bytes(static_cast<size_t>(nameLength), '\0');
        if (stream.Read(bytes.data(), nameLength) != nameLength)
            DamagedList("the stream ends inside a name");
        // The stream holds ANSI bytes; SaveToStream converts the UTF-8 name back with
        // Utf8ToAnsiBytes.
        name = AnsiBytesToUtf8(bytes);
    }
    uint8_t empty = 0;
    if (stream.Read(&empty, 1) != 1)
        DamagedList("the stream ends before the empty flag of graphic " + Quoted(name));
    // Any non-zero byte means empty, not only 1, and an empty record has no image bytes after its
    // flag.
    if (empty != 0) {
        FBitmap->Assign(nullptr);
    } else {
        // A bitmap reader at the very start of an empty stream reads an empty
        // image; inside a record the image is missing, which is damage.
        if (stream.Remaining() <= 0)
            DamagedList("the stream ends before the bitmap of graphic " + Quoted(name));
        // The bitmap reader consumes one BMP file image, whose own header gives its length, and
        // leaves the stream at the next record.
        FBitmap->LoadFromStream(stream);
    }
    FName = std::move(name);
}

void TKrGraphic::SaveToStream(TStream& stream) const
{
    std::string bytes = Utf8ToAnsiBytes(FName);
    // The limit is checked on the converted bytes, the same unit the reader checks, so a record
    // written here always passes the reader's limit.
    if (bytes.size() > static_cast<size_t>(KrMaxGraphicNameLength))
        throw EWriteError("Graphic name of " + std::to_string(bytes.size()) + " bytes is longer than the limit of "
            + std::to_string(KrMaxGraphicNameLength) + " bytes");
    stream.WriteInt32(static_cast<int32_t>(bytes.size()));
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // An empty bitmap writes only this byte, so its record takes 4 + name bytes + 1; with an empty
    // name that is the 5 of MinRecordSize.
    stream.WriteByte(FBitmap->Empty() ? 1 : 0);
    if (!FBitmap->Empty())
        FBitmap->SaveToStream(stream);
}

// A null graphic, such as a failed look-up by name, counts as 0 by 0.
int32_t Gw(const TKrGraphic* graphic) { return graphic ? graphic->Bitmap()->Width() : 0; }

int32_t Gh(const TKrGraphic* graphic) { return graphic ? graphic->Bitmap()->Height() : 0; }

// TKrGraphics

TKrGraphics::TKrGraphics() = default;

TKrGraphics::~TKrGraphics()
{
    // OnChange is cleared before the entries are freed, so destroying the list sends no
    // notification to the composer.
    OnChange = nullptr;
    FItems.clear();
}

size_t TKrGraphics::CheckIndex(int index) const
{
    // Every indexed operation passes through here, so index 3 in a list of 3 raises EListError
    // before the vector is touched.
    if (index < 0 || index >= Count())
        throw EListError(msg::ListIndexError(index));
    return static_cast<size_t>(index);
}

TKrGraphic* TKrGraphics::Graphic(int index) const { return FItems[CheckIndex(index)].get(); }

void TKrGraphics::SetGraphic(int index, TKrGraphic* graphic)
{
    // The entry object stays and only its contents are copied, so pointers returned by Graphic
    // stay valid.
    FItems[CheckIndex(index)]->Assign(graphic);
    Changed();
}

int TKrGraphics::Add(TKrGraphic* graphic)
{
    // The list stores its own copy, and the caller keeps ownership of graphic. A nil graphic gives
    // an entry with an empty name and an empty bitmap, because Assign ignores it.
    auto entry = std::make_unique<TKrGraphic>();
    entry->Assign(graphic);
    FItems.push_back(std::move(entry));
    Changed();
    return Count() - 1;
}

void TKrGraphics::Insert(int index, TKrGraphic* graphic)
{
    // Index == Count is allowed here and appends; CheckIndex would reject it.
    if (index < 0 || index > Count())
        throw EListError(msg::ListIndexError(index));
    auto entry = std::make_unique<TKrGraphic>();
    entry->Assign(graphic);
    FItems.insert(FItems.begin() + index, std::move(entry));
    Changed();
}

void TKrGraphics::Delete(int index)
{
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(CheckIndex(index)));
    Changed();
}

void TKrGraphics::Exchange(int index1, int index2)
{
    std::swap(FItems[CheckIndex(index1)], FItems[CheckIndex(index2)]);
    Changed();
}

void TKrGraphics::Move(int curIndex, int newIndex)
{
    // Both indices are checked against the full length. The entry is then inserted at to in the
    // shortened list, so moving 0 to 2 in A,B,C gives B,C,A.
    size_t from = CheckIndex(curIndex), to = CheckIndex(newIndex);
    std::unique_ptr<TKrGraphic> entry = std::move(FItems[from]);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(from));
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
    Changed();
}

void TKrGraphics::Clear()
{
    // The guard folds the Delete calls, one per entry, into a single notification.
    TKrUpdateGuard update(*this);
    while (Count() > 0)
        Delete(0);
}

int TKrGraphics::IndexOf(const TKrGraphic* graphic) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == graphic)
            return i;
    return -1;
}

int TKrGraphics::IndexByName(const std::string& name) const
{
    // AnsiCompareText makes Back and back equal; when names repeat, the first match wins.
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompareText(FItems[static_cast<size_t>(i)]->Name(), name) == 0)
            return i;
    return -1;
}

void TKrGraphics::Assign(TPersistent* source)
{
    if (!source) {
        Clear();
        return;
    }
    auto* other = dynamic_cast<TKrGraphics*>(source);
    // A source of another type leaves the list unchanged and sends no notification.
    if (!other)
        return;
    TKrUpdateGuard update(*this);
    // Clearing first would empty the source too when it is this list.
    if (other == this)
        return;
    Clear();
    // Add copies each entry, so the two lists share no graphic objects afterwards.
    for (const auto& entry : other->FItems)
        Add(entry.get());
}

void TKrGraphics::DefineProperties(TFiler* filer)
{
    TKrPersistent::DefineProperties(filer);
    // The last argument tells the filer whether there is anything to write; an empty list leaves
    // no Graphics property in the form file.
    filer->DefineBinaryProperty(
        "Graphics", [this](TStream& stream) { ReadData(stream); }, [this](TStream& stream) { WriteData(stream); },
        Count() > 0);
}

void TKrGraphics::ReadData(TStream& stream)
{
    // One guard covers the clear and each record's Add, so reading the whole property sends one
    // notification.
    TKrUpdateGuard update(*this);
    Clear();
    LoadFromStream(stream);
}

void TKrGraphics::WriteData(TStream& stream)
{
    TKrUpdateGuard update(*this);
    SaveToStream(stream);
}

void TKrGraphics::LoadFromStream(TStream& stream)
{
    Clear();

    // The magic is read by hand rather than with ReadInt32Of, so both a short header and a wrong
    // one raise the fixed SInvalidFileFormat message, which LoadFromFile passes on unchanged.
    uint8_t magic[4] = {};
    int64_t got = stream.Read(magic, 4);
    if (got != 4
        || static_cast<int32_t>(uint32_t { magic[0] } | (uint32_t { magic[1] } << 8) | (uint32_t { magic[2] } << 16)
               | (uint32_t { magic[3] } << 24))
            != KrGraphicsMagic)
        throw EReadError(SInvalidFileFormat);

    int32_t count = ReadInt32Of(stream, "the record count");
    if (count < 0)
        DamagedList("record count " + std::to_string(count) + " is negative");
    // Each record takes at least MinRecordSize bytes, so the count is bounded before any record is
    // read. With 23 bytes left, at most 4 records fit and a count of 5 is rejected; dividing the
    // size instead of multiplying the count cannot overflow.
    int64_t remaining = stream.Remaining();
    if (count > remaining / MinRecordSize)
        DamagedList("record count " + std::to_string(count) + " does not fit in the " + std::to_string(remaining)
            + " bytes that follow (a record takes at least " + std::to_string(MinRecordSize) + ")");
    // A fresh record object each time, so an empty bitmap does not inherit
    // the format and palette of the record before it.
    for (int32_t i = 0; i < count; ++i) {
        TKrGraphic graphic;
        graphic.LoadFromStream(stream);
        // Add copies the record. When a later record is damaged, the records added before it stay
        // in the list.
        Add(&graphic);
    }
}

void TKrGraphics::SaveToStream(TStream& stream) const
{
    stream.WriteInt32(KrGraphicsMagic);
    stream.WriteInt32(Count());
    for (const auto& entry : FItems)
        entry->SaveToStream(stream);
}

void TKrGraphics::LoadFromFile(const std::string& fileName)
{
    // The stream is opened before the guard and the try, so an open failure leaves the list
    // untouched and its error is not wrapped.
    TFileStream stream(fileName, fmOpenRead);
    TKrUpdateGuard update(*this);
    try {
        LoadFromStream(stream);
    } catch (const EInvalidGraphic& e) {
        // Only the message gains the file name; the exception type stays EInvalidGraphic.
        throw EInvalidGraphic("Graphics file " + Quoted(fileName) + ": " + e.Message());
    } catch (const EReadError& e) {
        // The fixed message of a wrong magic stays as it is.
        if (e.Message() == SInvalidFileFormat)
            throw;
        throw EReadError("Graphics file " + Quoted(fileName) + ": " + e.Message());
    }
}

void TKrGraphics::SaveToFile(const std::string& fileName) const
{
    SaveFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TKrGraphics::CheckFolderNames(const std::string& folder) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string& name = FItems[static_cast<size_t>(i)]->Name();
        if (const char* problem = FolderNameProblem(name))
            throw EInvalidOperation("Graphic " + std::to_string(i) + " (" + Quoted(name)
                + ") cannot be a file name in folder " + Quoted(folder) + ": " + problem);
    }
}

void TKrGraphics::SaveToFolder(const std::string& folder) const
{
    // All names are checked before the first bitmap is written, so a bad name at index 5 leaves no
    // partial set of files.
    CheckFolderNames(folder);
    for (const auto& entry : FItems)
        entry->Bitmap()->SaveToFile(folder + entry->Name());
}

void TKrGraphics::LoadFromFolder(const std::string& folder)
{
    CheckFolderNames(folder);
    // Only the existing entries are reloaded, each by its own name; no entry is added or removed,
    // and other files in the folder are not read.
    TKrUpdateGuard update(*this);
    for (const auto& entry : FItems)
        entry->Bitmap()->LoadFromFile(folder + entry->Name());
}

} // namespace tarvo
