// The graphic list reader on arbitrary bytes. It must fail only with the
// toolkit's exceptions, never read past the stream, and a list it accepts
// must survive SaveToStream and LoadFromStream unchanged.

#include "graphics/KrGraphics.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace tarvo;

namespace {

// A few bytes of run-length data can describe a bitmap of the largest size
// the codec accepts, and every record of a small input can do so again. The
// harness stops a list once its bitmaps hold this many pixels in all, so one
// input cannot use more memory than a few such bitmaps.
constexpr int64_t PixelBudget = int64_t { 1 } << 24;

struct TBudgetExceeded { };

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    if (a.Empty())
        return true;
    return std::memcmp(a.Bits(), b.Bits(), size_t(a.Width()) * size_t(a.Height()) * 4) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream input(std::vector<uint8_t>(data, data + size));
    TKrGraphics list;
    int counted = 0;
    int64_t pixels = 0;
    list.OnChange = [&](TObject*) {
        for (; counted < list.Count(); ++counted)
            pixels += int64_t { list.Graphic(counted)->Bitmap()->Width() } * list.Graphic(counted)->Bitmap()->Height();
        counted = list.Count();
        if (pixels > PixelBudget)
            throw TBudgetExceeded {};
    };
    try {
        list.LoadFromStream(input);
    } catch (const Exception&) {
        Check(input.Position() <= input.Size());
        return 0;
    } catch (const TBudgetExceeded&) {
        return 0;
    }
    Check(input.Position() <= input.Size());
    list.OnChange = nullptr;

    TMemoryStream saved;
    list.SaveToStream(saved);
    saved.SetPosition(0);
    TKrGraphics again;
    again.LoadFromStream(saved);
    Check(saved.Position() == saved.Size());
    Check(again.Count() == list.Count());
    bool sameNames = true;
    for (int i = 0; i < list.Count(); ++i) {
        const TKrGraphic* a = list.Graphic(i);
        const TKrGraphic* b = again.Graphic(i);
        // A name whose Windows-1252 bytes happen to be valid UTF-8 reads back
        // as that UTF-8 text; every other name survives as it is.
        Check(b->Name() == AnsiBytesToUtf8(Utf8ToAnsiBytes(a->Name())));
        sameNames = sameNames && b->Name() == a->Name();
        Check(SamePixels(*a->Bitmap(), *b->Bitmap()));
    }
    if (sameNames) {
        TMemoryStream resaved;
        again.SaveToStream(resaved);
        Check(resaved.Bytes() == saved.Bytes());
    }
    return 0;
}
