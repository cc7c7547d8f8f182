// krskin mask: the window region of an image and its region data stream.

#include "apps/krskin/CommandLine.h"
#include "apps/krskin/Commands.h"
#include "host/core/FileUtils.h"
#include "host/core/SysUtils.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"
#include "skin/KrMask.h"

namespace tarvo::krskin {

namespace {

// count comma-separated integers, each within [low, high].
std::vector<int32_t> ParseIntegers(const std::string& option, const std::string& text, size_t count,
    int64_t low, int64_t high, const char* shape)
{
    // Splits text at each comma and checks every field against [low, high], stopping at the first
    // bad field. A wrong field count is caught afterwards. For example, "255,0,0" gives {255,0,0}
    // for --color, "255,0" fails on count, and "255,0,256" fails because 256 is above 255.
    std::vector<int32_t> values;
    bool valid = true;
    size_t start = 0;
    while (valid) {
        size_t comma = text.find(',', start);
        // With no comma left, the field runs to the end of text. So a trailing comma leaves an
        // empty last field, which TryStrToInt must accept or the text is rejected.
        std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int32_t value = 0;
        valid = TryStrToInt(field, value) && value >= low && value <= high;
        values.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (!valid || values.size() != count)
        throw UsageError("mask: option '" + option + "' wants " + shape + ", not '" + text + "'");
    return values;
}

// Joins Left, Top, Right and Bottom with sep: a comma for the bounds, a space for each rectangle
// line.
std::string RectText(const TRect& r, char sep)
{
    return std::to_string(r.Left) + sep + std::to_string(r.Top) + sep + std::to_string(r.Right) + sep
        + std::to_string(r.Bottom);
}

} // namespace

// Prints "rects N bounds L,T,R,B" and then one "L T R B" line per rectangle of the region. When
// CreateRegion yields no region, it prints "rects 0 bounds 0,0,0,0" and no rectangle lines.
int MaskCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("mask", args, { "--color", "--offset", "--rgndata" }, 1);
    std::vector<int32_t> rgb
        = ParseIntegers("--color", RequireOption("mask", line, "--color"), 3, 0, 255, "R,G,B with each value 0..255");
    std::vector<int32_t> offset = { 0, 0 };
    // --offset takes the full int32 range; without it the offset is 0,0.
    if (line.Has("--offset"))
        offset = ParseIntegers("--offset", line.Option("--offset"), 2, INT32_MIN, INT32_MAX, "X,Y");

    TBitmap bitmap;
    bitmap.LoadFromFile(line.Positional[0]);
    TRgnData rgnData;
    // The colour parts were checked to 0..255 by ParseIntegers, so each cast to uint8_t keeps its
    // value.
    ExtGenerateMask(offset[0], offset[1], bitmap,
        RGB(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])), rgnData);

    std::unique_ptr<TRegion> region = rgnData.CreateRegion();
    std::string out;
    if (!region) {
        out = "rects 0 bounds 0,0,0,0\n";
    } else {
        out = "rects " + std::to_string(region->Rects().size()) + " bounds " + RectText(region->GetRgnBox(), ',')
            + "\n";
        for (const TRect& r : region->Rects())
            out += RectText(r, ' ') + "\n";
    }
    // The region data file is saved before anything is printed, so a failed save raises with
    // nothing on standard output.
    if (line.Has("--rgndata"))
        SaveFileAtomically(line.Option("--rgndata"), [&rgnData](TStream& stream) { rgnData.SaveToStream(stream); });
    WriteOutput(out);
    return 0;
}

} // namespace tarvo::krskin
