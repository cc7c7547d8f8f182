/*
 * Tests the graphic list TKrGraphics and its entry TKrGraphic: the exact bytes of a list stream,
 * round trips, how damaged streams fail, how many change notifications each operation sends, list
 * editing and index errors, and saving to files, folders and a filer property. A stream is the
 * magic and a record count. Each record then has a name length, the name bytes, an empty flag and,
 * when the flag is 0, the bitmap as the bitmap writes itself. Helpers build the expected bytes by
 * concatenation and make bitmaps with a known pixel pattern.
 */
#include "graphics/KrGraphics.h"

#include "foundation/KrConst.h"
#include "host/core/Exceptions.h"
#include "host/core/Filer.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Little-endian, as the stream stores counts and lengths: Le32(1) is 01 00 00 00, and Le32(-1) is
// four 0xFF bytes.
Bytes Le32(int32_t v)
{
    auto u = static_cast<uint32_t>(v);
    return { uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24) };
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The four bytes every list stream starts with; the reader refuses any other or shorter start.
const Bytes Magic = { 0xB6, 0xFD, 0xB2, 0x04 };

// A bitmap whose pixel (x, y) is the word 0x010000 * x + 0x000100 * y + seed.
std::unique_ptr<TBitmap> MakeBitmap(int32_t width, int32_t height, uint32_t seed, TPixelFormat format = pf24bit)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    bitmap->SetPixelFormat(format);
    // For example, pixel (1, 2) with seed 0x112233 is 0x010000 + 0x000200 + 0x112233 = 0x122433.
    // The mask keeps each value within 24 bits.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = (0x010000u * uint32_t(x) + 0x000100u * uint32_t(y) + seed) & 0xFFFFFF;
    return bitmap;
}

std::vector<uint32_t> PixelsOf(const TBitmap& bitmap)
{
    // An empty bitmap gives an empty vector, so two empty bitmaps compare equal whatever their
    // format.
    if (bitmap.Empty())
        return {};
    // The product is taken in size_t, so width times height cannot overflow int.
    return std::vector<uint32_t>(bitmap.Bits(), bitmap.Bits() + size_t(bitmap.Width()) * size_t(bitmap.Height()));
}

// The bytes the bitmap writes itself, used as the expected bitmap part of a record.
Bytes BmpBytes(const TBitmap& bitmap)
{
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return stream.Bytes();
}

// Adds a graphic with the given name and bitmap (empty when none).
void AddGraphic(TKrGraphics& list, const std::string& name, const TBitmap* bitmap = nullptr)
{
    TKrGraphic graphic;
    graphic.SetName(name);
    if (bitmap)
        graphic.Bitmap()->Assign(const_cast<TBitmap*>(bitmap));
    list.Add(&graphic);
}

Bytes Save(const TKrGraphics& list)
{
    TMemoryStream stream;
    list.SaveToStream(stream);
    return stream.Bytes();
}

std::vector<std::string> Names(const TKrGraphics& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Graphic(i)->Name());
    return names;
}

struct ChangeCounter {
    int Count { 0 };
    explicit ChangeCounter(TKrPersistent& target)
    {
        // This replaces the target's OnChange, so only later changes are counted; each test
        // creates the counter after filling the list.
        target.OnChange = [this](TObject*) { ++Count; };
    }
};

TEST(KrGraphicsStream, WritesTheDocumentedBytes)
{
    TKrGraphics list;
    // An empty list is only the magic and a zero count.
    EXPECT_EQ(Save(list), Magic + Le32(0));

    AddGraphic(list, "abc");
    // A record without a bitmap: length 3, the name and an empty flag of 1.
    EXPECT_EQ(Save(list), Magic + Le32(1) + Le32(3) + Text("abc") + Bytes { 1 });

    // An unnamed graphic after a named one: length 0, no name bytes; the BMP
    // follows its Empty byte as the bitmap writes it.
    auto bitmap = MakeBitmap(3, 2, 0x112233);
    AddGraphic(list, "", bitmap.get());
    Bytes expected = Magic + Le32(2) + Le32(3) + Text("abc") + Bytes { 1 } + Le32(0) + Bytes { 0 } + BmpBytes(*bitmap);
    EXPECT_EQ(Save(list), expected);

    // Names are written in Windows-1252 when they fit it, else as UTF-8.
    TKrGraphics named;
    AddGraphic(named, "Gr\xC3\xBC\xC3\x9F"
                      "e");
    AddGraphic(named, "\xCE\xBA");
    // "Grüße" fits Windows-1252, so its five characters are five bytes, with ü as 0xFC and ß as
    // 0xDF. "κ" does not fit, so its two UTF-8 bytes are written with length 2.
    Bytes expectedNamed
        = Magic + Le32(2) + Le32(5) + Bytes { 'G', 'r', 0xFC, 0xDF, 'e', 1 } + Le32(2) + Bytes { 0xCE, 0xBA, 1 };
    EXPECT_EQ(Save(named), expectedNamed);
}

TEST(KrGraphicsStream, RoundTripsNamesOrderPixelsAndFormats)
{
    auto wide = MakeBitmap(5, 3, 0x000001);
    auto paletted = MakeBitmap(2, 2, 0, pf8bit);
    auto deep = MakeBitmap(4, 1, 0x7F7F7F, pf32bit);
    TKrGraphics list;
    AddGraphic(list, "first.bmp", wide.get());
    AddGraphic(list, "");
    AddGraphic(list, "Gr\xC3\xBC\xC3\x9F"
                     "e.bmp",
        paletted.get());
    AddGraphic(list, "\xCE\xBA\xCE\xB1.bmp");
    // Names whose Windows-1252 bytes would read as other UTF-8 text.
    AddGraphic(list, "\xC3\x83\xC2\xA9"); // "Ã©"
    AddGraphic(list, "\xC3\xA2\xE2\x82\xAC\xC2\xA6"); // "â€¦"
    AddGraphic(list, "last", deep.get());

    TMemoryStream stream(Save(list));
    stream.Seek(0, soEnd);
    stream.Write("tail", 4); // bytes after the list stay unread
    stream.SetPosition(0);
    TKrGraphics loaded;
    loaded.LoadFromStream(stream);
    // The reader stops right after the last record, leaving the four appended bytes unread.
    EXPECT_EQ(stream.Position(), stream.Size() - 4);

    ASSERT_EQ(Names(loaded), Names(list));
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        const TBitmap& a = *list.Graphic(i)->Bitmap();
        const TBitmap& b = *loaded.Graphic(i)->Bitmap();
        EXPECT_EQ(a.Width(), b.Width());
        EXPECT_EQ(a.Height(), b.Height());
        EXPECT_EQ(PixelsOf(a), PixelsOf(b));
        // Pixel formats are compared only for bitmaps that have pixels.
        if (!a.Empty()) {
            EXPECT_EQ(a.PixelFormat(), b.PixelFormat());
        }
    }
}

TEST(KrGraphicsStream, AnyNonZeroEmptyByteMeansAnEmptyBitmap)
{
    // A flag of 7 counts as empty just like 1, so no bitmap bytes are read after it.
    TMemoryStream stream(Magic + Le32(1) + Le32(1) + Text("x") + Bytes { 7 });
    TKrGraphics list;
    list.LoadFromStream(stream);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Graphic(0)->Bitmap()->Empty());
}

TEST(KrGraphicsStream, WrongMagicLeavesAnEmptyList)
{
    const std::vector<std::pair<const char*, Bytes>> cases = {
        { "other magic", Bytes { 0xB6, 0xFD, 0xB2, 0x05 } + Le32(0) },
        { "three bytes", Bytes { 0xB6, 0xFD, 0xB2 } },
        { "nothing", Bytes {} },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TKrGraphics list;
        AddGraphic(list, "old");
        TMemoryStream stream(bytes);
        try {
            list.LoadFromStream(stream);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Invalid file format.");
        }
        // A bad start raises "Invalid file format." and the list loses its old entry as well.
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(KrGraphicsStream, DamagedRecordsRaiseAndKeepTheRecordsBefore)
{
    auto bitmap = MakeBitmap(2, 2, 0x445566);
    // A nine-byte record: length 4, "good" and the empty flag.
    const Bytes good = Le32(4) + Text("good") + Bytes { 1 };
    const Bytes bmp = BmpBytes(*bitmap);
    struct Case {
        const char* Name;
        Bytes Stream;
        int Kept;
        const char* MessagePart;
    };
    // Before any record is read, the count is checked against the bytes left at no less than five
    // bytes per record. After the count, two good records are 18 bytes. A count of 3 needs 15
    // bytes, so it passes and fails only at the third record. A count of 4 needs 20 bytes and is
    // refused at once, with nothing kept.
    const std::vector<Case> cases = {
        { "count cut short", Magic + Bytes { 1, 0 }, 0, "record count" },
        { "negative count", Magic + Le32(-1), 0, "negative" },
        { "count larger than the stream", Magic + Le32(4) + good + good, 0, "does not fit" },
        { "fewer records than counted", Magic + Le32(3) + good + good, 2, "ends inside a name length" },
        { "huge count", Magic + Le32(0x7FFFFFFF) + good, 0, "does not fit" },
        { "negative name length", Magic + Le32(2) + good + Le32(-5) + Bytes { 1, 1, 1, 1, 1 }, 1, "negative" },
        { "name length over the limit", Magic + Le32(2) + good + Le32(0x7FFFFFF0) + Bytes { 1 }, 1, "limit" },
        { "name longer than the stream", Magic + Le32(2) + good + Le32(40) + Text("abc") + Bytes { 1 }, 1,
            "bytes left" },
        { "no empty byte", Magic + Le32(2) + good + Le32(1) + Text("a"), 1, "empty flag" },
        { "no bitmap after a zero empty byte", Magic + Le32(2) + good + Le32(1) + Text("a") + Bytes { 0 }, 1,
            "before the bitmap" },
        { "bitmap header cut short", Magic + Le32(2) + good + Le32(1) + Text("a") + Bytes { 0, 'B', 'M', 0, 0 }, 1,
            "" },
        { "bitmap cut short", Magic + Le32(2) + good + Le32(1) + Text("a") + Bytes { 0 } + Bytes(bmp.begin(), bmp.end() - 3),
            1, "" },
        { "not a bitmap", Magic + Le32(2) + good + Le32(1) + Text("a") + Bytes { 0 } + Text("XXXXXXXXXXXXXXXXXXXX"), 1,
            "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKrGraphics list;
        TMemoryStream stream(c.Stream);
        try {
            list.LoadFromStream(stream);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.MessagePart), std::string::npos) << e.Message();
        } catch (const EInvalidGraphic&) {
        }
        // Records read before the failure stay in the list.
        ASSERT_EQ(list.Count(), c.Kept);
        if (c.Kept) {
            EXPECT_EQ(list.Graphic(0)->Name(), "good");
        }
    }
}

TEST(KrGraphicsTest, EveryChangeNotifiesOnce)
{
    TKrGraphic spare;
    spare.SetName("spare");
    TKrGraphics other;
    AddGraphic(other, "o1");
    AddGraphic(other, "o2");
    TKrClipRect unrelated;
    struct Case {
        const char* Name;
        std::function<void(TKrGraphics&)> Operation;
        int Notifications;
        int CountAfter;
    };
    // Most operations notify exactly once. Queries and SaveToStream send nothing. Assigning from
    // an unrelated class is ignored. Every Clear notifies, even on an empty list. WriteData sends
    // one notification, and LoadFromStream of three records sends four. Insert at index 3, equal
    // to Count, is allowed.
    const std::vector<Case> cases = {
        { "Add", [&](TKrGraphics& l) { l.Add(&spare); }, 1, 4 },
        { "Insert", [&](TKrGraphics& l) { l.Insert(3, &spare); }, 1, 4 },
        { "Delete", [](TKrGraphics& l) { l.Delete(1); }, 1, 2 },
        { "Exchange", [](TKrGraphics& l) { l.Exchange(0, 2); }, 1, 3 },
        { "Move", [](TKrGraphics& l) { l.Move(0, 2); }, 1, 3 },
        { "SetGraphic", [&](TKrGraphics& l) { l.SetGraphic(1, &spare); }, 1, 3 },
        { "Clear", [](TKrGraphics& l) { l.Clear(); }, 1, 0 },
        { "Clear twice", [](TKrGraphics& l) { l.Clear(), l.Clear(); }, 2, 0 },
        { "Assign nil", [](TKrGraphics& l) { l.Assign(nullptr); }, 1, 0 },
        { "Assign a list", [&](TKrGraphics& l) { l.Assign(&other); }, 1, 2 },
        { "Assign itself", [](TKrGraphics& l) { l.Assign(&l); }, 1, 3 },
        { "Assign another class", [&](TKrGraphics& l) { l.Assign(&unrelated); }, 0, 3 },
        { "IndexOf and IndexByName",
            [](TKrGraphics& l) {
                EXPECT_EQ(l.IndexOf(l.Graphic(2)), 2);
                // IndexByName finds "b" although "B" is asked for.
                EXPECT_EQ(l.IndexByName("B"), 1);
            },
            0, 3 },
        { "SaveToStream", [](TKrGraphics& l) { Save(l); }, 0, 3 },
        { "WriteData", [](TKrGraphics& l) { TMemoryStream s; l.WriteData(s); }, 1, 3 },
        { "ReadData of three", [](TKrGraphics& l) { TMemoryStream s(Save(l)); l.ReadData(s); }, 1, 3 },
        { "LoadFromStream of three",
            [](TKrGraphics& l) {
                TMemoryStream s(Save(l));
                l.LoadFromStream(s);
            },
            4, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKrGraphics list;
        AddGraphic(list, "a");
        AddGraphic(list, "b");
        AddGraphic(list, "c");
        ChangeCounter changes(list);
        c.Operation(list);
        EXPECT_EQ(changes.Count, c.Notifications);
        EXPECT_EQ(list.Count(), c.CountAfter);
    }
}

TEST(KrGraphicsTest, ReordersAndCopiesEntries)
{
    TKrGraphics list;
    for (const char* name : { "a", "b", "c", "d" })
        AddGraphic(list, name);
    // Move takes the entry out and puts it back at the new index: a, b, c, d becomes b, c, a, d.
    list.Move(0, 2);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "b", "c", "a", "d" }));
    list.Exchange(0, 3);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "d", "c", "a", "b" }));
    TKrGraphic e;
    e.SetName("e");
    // Inserting at Count appends.
    list.Insert(4, &e);
    list.Insert(0, &e);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "e", "d", "c", "a", "b", "e" }));

    // The list holds copies: the caller's object is not an entry and later
    // changes to it do not reach the list.
    auto bitmap = MakeBitmap(2, 2, 9);
    e.Bitmap()->Assign(bitmap.get());
    e.SetName("changed");
    // The list holds its own copy, not e, so e is not found.
    EXPECT_EQ(list.IndexOf(&e), -1);
    EXPECT_EQ(list.Graphic(0)->Name(), "e");
    EXPECT_TRUE(list.Graphic(0)->Bitmap()->Empty());
    EXPECT_EQ(list.IndexOf(list.Graphic(3)), 3);

    // SetGraphic copies into the existing entry.
    TKrGraphic* entry = list.Graphic(1);
    list.SetGraphic(1, &e);
    // SetGraphic assigns into the existing entry, so the pointer is unchanged.
    EXPECT_EQ(list.Graphic(1), entry);
    EXPECT_EQ(entry->Name(), "changed");
    EXPECT_EQ(PixelsOf(*entry->Bitmap()), PixelsOf(*bitmap));
}

TEST(KrGraphicsTest, IndexErrorsAreListErrors)
{
    TKrGraphics list;
    AddGraphic(list, "a");
    TKrGraphic g;
    // Insert accepts Count but not Count + 1. Every failing call throws EListError and leaves the
    // list as it was.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        { "Graphic(-1)", [&] { list.Graphic(-1); } },
        { "Graphic(Count)", [&] { list.Graphic(1); } },
        { "SetGraphic(Count)", [&] { list.SetGraphic(1, &g); } },
        { "Insert(Count + 1)", [&] { list.Insert(2, &g); } },
        { "Delete(Count)", [&] { list.Delete(1); } },
        { "Exchange", [&] { list.Exchange(0, 1); } },
        { "Move", [&] { list.Move(1, 0); } },
    };
    for (const auto& [name, operation] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(operation(), EListError);
        EXPECT_EQ(Names(list), std::vector<std::string> { "a" });
    }
}

TEST(KrGraphicsTest, IndexByNameIgnoresCaseAndFindsTheFirst)
{
    TKrGraphics list;
    for (const char* name : { "Button.BMP", "\xC3\x84rger.bmp", "button.bmp" })
        AddGraphic(list, name);
    EXPECT_EQ(list.IndexByName("button.bmp"), 0);
    // The case comparison covers non-ASCII letters: Ä matches ä.
    EXPECT_EQ(list.IndexByName("\xC3\xA4RGER.BMP"), 1);
    // Only whole names match.
    EXPECT_EQ(list.IndexByName("button"), -1);
    EXPECT_EQ(list.IndexByName(""), -1);
}

TEST(KrGraphicTest, AssignCopiesOnlyFromAGraphic)
{
    TKrGraphic source;
    source.SetName("src");
    auto bitmap = MakeBitmap(3, 3, 1);
    source.SetBitmap(bitmap.get());
    TKrGraphic target;
    ChangeCounter changes(target);
    target.Assign(&source);
    // Assign copies the name and the bitmap with a single notification.
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(target.Name(), "src");
    EXPECT_EQ(PixelsOf(*target.Bitmap()), PixelsOf(*bitmap));
    EXPECT_EQ(Gw(&target), 3);
    EXPECT_EQ(Gh(&target), 3);
    // Gw and Gh give the bitmap's size, and 0 for nullptr.
    EXPECT_EQ(Gw(nullptr), 0);

    target.Assign(nullptr);
    target.Assign(bitmap.get());
    // nullptr and a non-graphic such as a bitmap are ignored, with no notification, and the name
    // is kept.
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(target.Name(), "src");
}

TEST(KrGraphicsFile, LoadsWithOneNotificationAndSavesAtomically)
{
    test::TempDir dir;
    auto bitmap = MakeBitmap(4, 4, 3);
    TKrGraphics list;
    AddGraphic(list, "a", bitmap.get());
    AddGraphic(list, "b");
    AddGraphic(list, "c", bitmap.get());
    const std::string file = dir.File("skin.krx");
    list.SaveToFile(file);
    Bytes written = Save(list);
    // The file holds exactly the bytes SaveToStream writes.
    EXPECT_EQ(dir.Read("skin.krx"), std::string(written.begin(), written.end()));

    TKrGraphics loaded;
    ChangeCounter changes(loaded);
    loaded.LoadFromFile(file);
    // A whole file load sends one notification, not one per record.
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(Names(loaded), Names(list));

    // A missing file raises before the list is touched.
    EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.krx")), EFOpenError);
    EXPECT_EQ(loaded.Count(), 3);
    EXPECT_EQ(changes.Count, 1);

    // A name too long for the format fails the write part way; the old file
    // stays as it was and no temporary file is left behind.
    AddGraphic(list, std::string(KrMaxGraphicNameLength + 1, 'n'));
    EXPECT_THROW(list.SaveToFile(file), EWriteError);
    EXPECT_EQ(dir.Read("skin.krx"), std::string(written.begin(), written.end()));
    EXPECT_EQ(dir.Entries(), std::vector<std::string> { "skin.krx" });
}

TEST(KrGraphicsFile, DamagedFileNotifiesOnceAndNamesTheFile)
{
    test::TempDir dir;
    // Two records: a good one, then one whose bitmap stops after the two 'BM' bytes.
    Bytes bytes = Magic + Le32(2) + Le32(1) + Text("a") + Bytes { 1 } + Le32(1) + Text("b") + Bytes { 0, 'B', 'M' };
    dir.Write("bad.krx", std::string(bytes.begin(), bytes.end()));
    dir.Write("magic.krx", "not a list");
    TKrGraphics list;
    ChangeCounter changes(list);
    try {
        list.LoadFromFile(dir.File("bad.krx"));
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        // The error message names the file.
        EXPECT_NE(e.Message().find("bad.krx"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(changes.Count, 1);
    // Still one notification, and the record read before the damage stays.
    EXPECT_EQ(Names(list), std::vector<std::string> { "a" });

    try {
        list.LoadFromFile(dir.File("magic.krx"));
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid file format.");
    }
    // A bad start empties the list, as it does with streams.
    EXPECT_EQ(list.Count(), 0);
}

TEST(KrGraphicsFolder, SavesAndReloadsEachEntryByName)
{
    test::TempDir dir;
    auto red = MakeBitmap(2, 3, 0xFF0000);
    auto blue = MakeBitmap(3, 2, 0x0000FF);
    TKrGraphics list;
    AddGraphic(list, "a.bmp", red.get());
    AddGraphic(list, "b.bmp", blue.get());
    AddGraphic(list, "empty.bmp");
    list.SaveToFolder(dir.Folder());
    EXPECT_EQ(dir.Entries(), (std::vector<std::string> { "a.bmp", "b.bmp", "empty.bmp" }));
    // Each entry goes to a file with its own name, and an empty bitmap gives a zero-length file.
    EXPECT_EQ(dir.Read("empty.bmp"), "");

    // Reloading touches exactly the entries' files: a.bmp now holds the blue
    // image, the extra file is ignored, and nothing is added.
    std::string blueBytes = dir.Read("b.bmp");
    dir.Write("a.bmp", blueBytes);
    dir.Write("extra.bmp", blueBytes);
    ChangeCounter changes(list);
    list.LoadFromFolder(dir.Folder());
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(PixelsOf(*list.Graphic(0)->Bitmap()), PixelsOf(*blue));
    // The zero-length file of the empty entry reads back as an empty bitmap.
    EXPECT_TRUE(list.Graphic(2)->Bitmap()->Empty());

    // Entries are read in order and the first missing file stops the load:
    // the entries before it have their new images, the rest their old ones.
    TKrGraphics partial;
    AddGraphic(partial, "a.bmp");
    AddGraphic(partial, "gone.bmp");
    AddGraphic(partial, "b.bmp");
    ChangeCounter partialChanges(partial);
    EXPECT_THROW(partial.LoadFromFolder(dir.Folder()), EFOpenError);
    EXPECT_EQ(partialChanges.Count, 1);
    EXPECT_FALSE(partial.Graphic(0)->Bitmap()->Empty());
    // gone.bmp is missing, so b.bmp after it is never read and keeps its empty bitmap, while a.bmp
    // before it has received the file's image.
    EXPECT_TRUE(partial.Graphic(2)->Bitmap()->Empty());
}

TEST(KrGraphicsFolder, RejectsNamesThatLeaveTheFolderBeforeTouchingAnyFile)
{
    // Each case puts its bad name at index 1, after a valid one, so the error must name "Graphic
    // 1".
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "empty", "" },
        { "dot", "." },
        { "dot dot", ".." },
        { "absolute", "/tmp/x.bmp" },
        { "parent", "../x.bmp" },
        { "sub folder", "sub/x.bmp" },
        { "backslash", "..\\x.bmp" },
        { "NUL byte", std::string("a\0.bmp", 6) },
    };
    for (const auto& [caseName, name] : cases) {
        SCOPED_TRACE(caseName);
        test::TempDir dir;
        auto bitmap = MakeBitmap(1, 1, 0);
        TKrGraphics list;
        AddGraphic(list, "fine.bmp", bitmap.get());
        AddGraphic(list, name, bitmap.get());
        try {
            list.SaveToFolder(dir.Folder());
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(e.Message().find("Graphic 1"), std::string::npos) << e.Message();
        }
        // All names are checked before any write, so even fine.bmp is not written.
        EXPECT_TRUE(dir.Entries().empty());

        dir.Write("fine.bmp", "garbage");
        ChangeCounter changes(list);
        EXPECT_THROW(list.LoadFromFolder(dir.Folder()), EInvalidOperation);
        EXPECT_EQ(changes.Count, 0);
        // Loading checks the names first too: no notification, and the garbage in fine.bmp never
        // reaches entry 0.
        EXPECT_EQ(PixelsOf(*list.Graphic(0)->Bitmap()), PixelsOf(*bitmap));
    }
}

// Records what DefineProperties asks for.
class FakeFiler : public TFiler {
public:
    // Keeps the name, both callbacks and the HasData flag, so the test can run the callbacks
    // itself.
    void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
        bool hasData) override
    {
        Name = name;
        Read = std::move(readData);
        Write = std::move(writeData);
        HasData = hasData;
        ++Calls;
    }
    std::string Name;
    TStreamProc Read, Write;
    bool HasData { false };
    int Calls { 0 };
};

TEST(KrGraphicsFiler, DefinesTheBinaryPropertyGraphics)
{
    TKrGraphics list;
    FakeFiler empty;
    list.DefineProperties(&empty);
    EXPECT_EQ(empty.Calls, 1);
    EXPECT_EQ(empty.Name, "Graphics");
    // HasData is false while the list is empty and true once it holds an entry.
    EXPECT_FALSE(empty.HasData);

    auto bitmap = MakeBitmap(2, 1, 5);
    AddGraphic(list, "one", bitmap.get());
    FakeFiler writer;
    list.DefineProperties(&writer);
    EXPECT_TRUE(writer.HasData);
    TMemoryStream stored;
    ChangeCounter writeChanges(list);
    writer.Write(stored);
    // Running the write callback sends one notification and writes the same bytes as SaveToStream.
    EXPECT_EQ(writeChanges.Count, 1);
    EXPECT_EQ(stored.Bytes(), Save(list));

    TKrGraphics target;
    AddGraphic(target, "old");
    FakeFiler reader;
    target.DefineProperties(&reader);
    ChangeCounter readChanges(target);
    stored.SetPosition(0);
    reader.Read(stored);
    EXPECT_EQ(readChanges.Count, 1);
    // The read callback replaces the old entry with the stored one, with one notification.
    EXPECT_EQ(Names(target), std::vector<std::string> { "one" });
    EXPECT_EQ(PixelsOf(*target.Graphic(0)->Bitmap()), PixelsOf(*bitmap));
}

} // namespace
} // namespace tarvo
