// Draws the package's palette bitmaps: 24 x 24 pixels in the sixteen
// standard colours, one per registered component class, written as 4-bit
// BMP files named after the class in capitals (TKRSKIN.bmp, ...). The
// bottom-left pixel is the background, which a palette shows as
// transparent.
//
//   palettegen DIR            writes the bitmaps into DIR
//   palettegen DIR --check    checks that DIR holds exactly what it draws
//   palettegen DIR --preview FILE.png   also writes an enlarged sheet

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/PngFile.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// Each icon is a square of this many pixels; WritePreview also scales from it, so each preview
// cell is 24 * 3 + 12 = 84 pixels wide.
constexpr int Size = 24;
// Draw fills the whole bitmap with this colour before an icon is drawn, and WritePreview leaves
// any pixel of the bottom-left pixel's colour white, so an icon pixel painted in this colour also
// disappears from the preview.
constexpr TColor Background = clOlive;

// The order fixes the palette: StandardPalette converts these in sequence, so entry i of each
// 4-bit file is Standard[i], and Draw rejects any pixel not found here.
const std::array<TColor, 16> Standard { clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
    clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite };

// Every call sets the brush or pen colour it needs itself, so a drawing does not depend on what
// the previous call left on the canvas; c must point at the canvas being drawn on.
struct TPainter {
    TCanvas* c;

    void Fill(TColor color, int l, int t, int r, int b)
    {
        c->Brush()->SetColor(color);
        c->FillRect(Rect(l, t, r, b));
    }
    void Frame(TColor color, int l, int t, int r, int b)
    {
        c->Brush()->SetColor(color);
        c->FrameRect(Rect(l, t, r, b));
    }
    void Line(TColor color, int x1, int y1, int x2, int y2)
    {
        c->Pen()->SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
        // The extra pixel makes (x2, y2) itself part of the line, so each line covers both of its
        // ends.
        c->SetPixel(x2, y2, color);
    }
    void Dot(TColor color, int x, int y) { c->SetPixel(x, y, color); }
    void Disc(TColor fill, TColor edge, int l, int t, int r, int b)
    {
        c->Brush()->SetColor(fill);
        c->Pen()->SetColor(edge);
        c->Ellipse(l, t, r, b);
    }
    void Shape(TColor fill, TColor edge, std::vector<TPoint> points)
    {
        c->Brush()->SetColor(fill);
        c->Pen()->SetColor(edge);
        c->Polygon(points);
    }
    // A raised bevel: light on top and left, dark on bottom and right.
    void Raised(int l, int t, int r, int b)
    {
        // Traced for Button's Raised(2, 6, 22, 18): white runs along row 6 from x 2 to 20 and down
        // column 2 from y 6 to 16; gray runs down column 21 from y 7 to 17 and along row 17 from x
        // 3 to 21.
        Line(clWhite, l, t, r - 2, t);
        Line(clWhite, l, t, l, b - 2);
        Line(clGray, r - 1, t + 1, r - 1, b - 1);
        Line(clGray, l + 1, b - 1, r - 1, b - 1);
    }
};

// The skin: a window cut to a rounded, irregular outline.
void Skin(TPainter& p)
{
    p.Shape(clNavy, clBlack, { { 3, 6 }, { 8, 2 }, { 16, 2 }, { 21, 6 }, { 21, 17 }, { 17, 21 }, { 6, 21 }, { 3, 17 } });
    p.Shape(clBlue, clBlue, { { 5, 7 }, { 9, 4 }, { 15, 4 }, { 19, 7 }, { 19, 9 }, { 5, 9 } });
    p.Fill(clTeal, 5, 10, 20, 19);
    p.Fill(clAqua, 6, 11, 12, 13);
    p.Dot(clYellow, 16, 6);
    p.Dot(clYellow, 17, 6);
    p.Fill(clWhite, 7, 15, 17, 16);
    p.Fill(clWhite, 7, 17, 13, 18);
}

// The composer: a stack of named bitmaps.
void Composer(TPainter& p)
{
    const TColor fills[] = { clMaroon, clGreen, clNavy };
    // Offsets 0, 4 and 8 give the rectangles (3,3,15,13), (7,7,19,17) and (11,11,23,21); each
    // later one is drawn over the earlier, so the navy one is in front.
    for (int i = 0; i < 3; ++i) {
        int o = i * 4;
        p.Fill(fills[i], 3 + o, 3 + o, 15 + o, 13 + o);
        p.Frame(clBlack, 3 + o, 3 + o, 15 + o, 13 + o);
    }
    // The front picture: a hill under a sun.
    p.Fill(clAqua, 12, 12, 22, 20);
    p.Shape(clLime, clGreen, { { 12, 20 }, { 16, 15 }, { 19, 17 }, { 21, 15 }, { 21, 20 } });
    p.Disc(clYellow, clYellow, 17, 12, 20, 15);
    p.Frame(clBlack, 11, 11, 23, 21);
}

// The button: a raised face with a caption bar.
void Button(TPainter& p)
{
    p.Fill(clSilver, 2, 6, 22, 18);
    p.Frame(clBlack, 1, 5, 23, 19);
    p.Raised(2, 6, 22, 18);
    p.Fill(clNavy, 7, 11, 17, 13);
    p.Line(clBlack, 14, 14, 18, 20);
    p.Shape(clWhite, clBlack, { { 13, 13 }, { 13, 21 }, { 15, 19 }, { 17, 22 }, { 18, 21 }, { 16, 18 }, { 19, 18 } });
}

void CheckBox(TPainter& p)
{
    p.Fill(clWhite, 4, 4, 20, 20);
    p.Frame(clGray, 3, 3, 21, 21);
    p.Line(clBlack, 4, 4, 19, 4);
    p.Line(clBlack, 4, 4, 4, 19);
    // The two passes, w = 0 and w = 1, draw the tick two pixels thick; the line after adds a third
    // row to the short stroke only.
    for (int w = 0; w < 2; ++w) {
        p.Line(clGreen, 7, 11 + w, 10, 14 + w);
        p.Line(clGreen, 10, 14 + w, 17, 7 + w);
    }
    p.Line(clGreen, 7, 13, 10, 16);
}

void RadioButton(TPainter& p)
{
    p.Disc(clWhite, clGray, 3, 3, 21, 21);
    p.Disc(clNavy, clNavy, 8, 8, 16, 16);
    p.Dot(clBlue, 10, 10);
    p.Dot(clBlue, 11, 10);
    p.Dot(clBlue, 10, 11);
}

void Slider(TPainter& p)
{
    p.Fill(clGray, 2, 11, 22, 13);
    p.Line(clWhite, 2, 13, 21, 13);
    // Ticks stand at x = 3, 6, ... 21: seven of them, each two pixels tall.
    for (int x = 3; x <= 21; x += 3)
        p.Line(clBlack, x, 18, x, 19);
    p.Shape(clSilver, clBlack, { { 10, 4 }, { 16, 4 }, { 16, 14 }, { 13, 17 }, { 10, 14 } });
    p.Line(clWhite, 11, 5, 11, 13);
    p.Fill(clRed, 12, 7, 15, 9);
}

void ProgressBar(TPainter& p)
{
    p.Fill(clWhite, 2, 8, 22, 16);
    p.Frame(clGray, 1, 7, 23, 17);
    // x takes 3, 7 and 11, giving three lime blocks ending at 6, 10 and 14 and leaving the bar's
    // right part white.
    for (int x = 3; x < 15; x += 4)
        p.Fill(clLime, x, 9, x + 3, 15);
    for (int x = 3; x < 15; x += 4)
        p.Line(clGreen, x, 14, x + 2, 14);
}

void Led(TPainter& p)
{
    p.Disc(clGray, clBlack, 3, 3, 21, 21);
    p.Disc(clMaroon, clMaroon, 5, 5, 19, 19);
    p.Disc(clRed, clRed, 6, 6, 17, 17);
    p.Fill(clWhite, 8, 8, 10, 10);
    p.Dot(clYellow, 10, 8);
    p.Dot(clYellow, 8, 10);
}

void Image(TPainter& p)
{
    p.Fill(clAqua, 3, 4, 21, 20);
    p.Shape(clGreen, clGreen, { { 3, 20 }, { 9, 11 }, { 13, 16 }, { 16, 13 }, { 21, 19 }, { 21, 20 } });
    p.Shape(clWhite, clWhite, { { 8, 13 }, { 9, 11 }, { 10, 13 } });
    p.Disc(clYellow, clOlive, 14, 6, 19, 11);
    p.Frame(clBlack, 2, 3, 22, 21);
}

// Image text: digits drawn from a strip of glyph images.
void ImageText(TPainter& p)
{
    p.Fill(clBlack, 1, 5, 23, 19);
    // A horizontal segment is 5 x 1 starting one pixel right of x; a vertical one is 1 x 4
    // starting one pixel below y: segment(9, 7, false) fills column 9, rows 8 to 11.
    auto segment = [&](int x, int y, bool horizontal) {
        if (horizontal)
            p.Fill(clLime, x + 1, y, x + 6, y + 1);
        else
            p.Fill(clLime, x, y + 1, x + 1, y + 5);
    };
    // "2"
    segment(3, 7, true);
    segment(9, 7, false);
    segment(3, 12, true);
    segment(3, 12, false);
    segment(3, 17, true);
    // "7"
    segment(13, 7, true);
    segment(19, 7, false);
    segment(19, 12, false);
    p.Dot(clGreen, 11, 17);
}

// The label: a letter drawn as pixel art with a shadow.
void Label(TPainter& p)
{
    // The shadow is drawn first, one pixel right and down, so the navy letter drawn second covers
    // it except along its lower-right side.
    auto letter = [&](TColor color, int dx, int dy) {
        p.Line(color, 4 + dx, 19 + dy, 10 + dx, 3 + dy);
        p.Line(color, 5 + dx, 19 + dy, 11 + dx, 3 + dy);
        p.Line(color, 11 + dx, 3 + dy, 17 + dx, 19 + dy);
        p.Line(color, 12 + dx, 3 + dy, 18 + dx, 19 + dy);
        p.Line(color, 7 + dx, 13 + dy, 15 + dx, 13 + dy);
    };
    letter(clGray, 1, 1);
    letter(clNavy, 0, 0);
    p.Line(clRed, 3, 21, 20, 21);
}

// The hot spot: a dashed area under a pointer.
void HotSpot(TPainter& p)
{
    // i runs 2, 4, ... 18, so every other pixel is set along rows 2 and 17 and columns 2 and 19,
    // giving the dashed outline.
    for (int i = 2; i < 20; i += 2) {
        p.Dot(clBlack, i, 2);
        p.Dot(clBlack, i, 17);
        p.Dot(clBlack, 2, i);
        p.Dot(clBlack, 19, i);
    }
    p.Fill(clYellow, 4, 4, 18, 16);
    p.Shape(clWhite, clBlack, { { 11, 8 }, { 11, 21 }, { 14, 18 }, { 16, 22 }, { 18, 21 }, { 16, 17 }, { 20, 17 } });
}

// The image clip: a picture with crop marks around a part of it.
void ImageClip(TPainter& p)
{
    p.Fill(clTeal, 5, 5, 19, 19);
    p.Shape(clLime, clGreen, { { 5, 19 }, { 10, 11 }, { 14, 16 }, { 19, 12 }, { 19, 19 } });
    p.Fill(clBlack, 2, 5, 5, 6);
    p.Fill(clBlack, 5, 2, 6, 5);
    p.Fill(clBlack, 19, 18, 22, 19);
    p.Fill(clBlack, 18, 19, 19, 22);
    p.Fill(clRed, 5, 5, 12, 6);
    p.Fill(clRed, 5, 5, 6, 12);
    p.Fill(clRed, 12, 18, 19, 19);
    p.Fill(clRed, 18, 12, 19, 19);
}

// Name is both the file's stem (Name + ".bmp") and the text of Draw's error; Draw paints onto a
// canvas already filled with Background.
struct TIcon {
    const char* Name;
    std::function<void(TPainter&)> Draw;
};

// The list's order is the order of writing, checking and the preview's columns; the static vector
// is built on the first call and shared afterwards.
const std::vector<TIcon>& Icons()
{
    static const std::vector<TIcon> icons {
        { "TKRCOMPOSER", Composer },
        { "TKRSKIN", Skin },
        { "TKRIMAGECLIP", ImageClip },
        { "TKRBUTTON", Button },
        { "TKRLABEL", Label },
        { "TKRCHECKBOX", CheckBox },
        { "TKRRADIOBUTTON", RadioButton },
        { "TKRSLIDER", Slider },
        { "TKRIMAGE", Image },
        { "TKRPROGRESSBAR", ProgressBar },
        { "TKRLED", Led },
        { "TKRIMAGETEXT", ImageText },
        { "TKRHOTSPOT", HotSpot },
    };
    return icons;
}

std::vector<uint32_t> StandardPalette()
{
    std::vector<uint32_t> palette;
    for (TColor color : Standard)
        palette.push_back(ColorToPixel(static_cast<uint32_t>(color)));
    return palette;
}

// Fills the background, draws the icon, checks every pixel against Standard and only then
// converts; an icon using any other colour throws instead of returning a bitmap.
std::unique_ptr<TBitmap> Draw(const TIcon& icon)
{
    auto result = std::make_unique<TBitmap>();
    TBitmap& bitmap = *result;
    bitmap.SetSize(Size, Size);
    TPainter painter { bitmap.Canvas() };
    painter.Fill(Background, 0, 0, Size, Size);
    painter.c->Pen()->SetWidth(1);
    icon.Draw(painter);
    // Only the sixteen colours: anything else would be a drawing mistake.
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            TColor color = bitmap.Canvas()->Pixels(x, y);
            bool standard = false;
            for (TColor s : Standard)
                standard = standard || s == color;
            if (!standard)
                throw Exception(std::string(icon.Name) + " has a colour outside the sixteen");
        }
    // The check above means each pixel has an entry in the palette set on the next line.
    bitmap.SetPixelFormat(pf4bit);
    bitmap.SetPalette(StandardPalette());
    return result;
}

// The serialized form of a bitmap, compared byte for byte with a stored file in --check mode.
std::vector<uint8_t> Bytes(const TBitmap& bitmap)
{
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return stream.Bytes();
}

// With 13 icons the sheet is 84 * 13 + 12 = 1104 by 96 pixels on white; icon i sits at x = 12 + 84
// * i, y = 12, each source pixel becoming a 3 x 3 block through the division by Scale.
void WritePreview(const std::string& fileName)
{
    constexpr int Scale = 3;
    constexpr int Cell = Size * Scale + 12;
    int count = static_cast<int>(Icons().size());
    int width = Cell * count + 12;
    int height = Cell + 12;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFF);
    for (int i = 0; i < count; ++i) {
        // Icons are drawn afresh here, apart from the drawing main does for the files.
        std::unique_ptr<TBitmap> drawn = Draw(Icons()[static_cast<size_t>(i)]);
        const TBitmap& icon = *drawn;
        // The key is the pixel at column 0 of row Size - 1; pixels equal to it keep the sheet's
        // white.
        uint32_t key = icon.ScanLine(Size - 1)[0];
        for (int y = 0; y < Size * Scale; ++y)
            for (int x = 0; x < Size * Scale; ++x) {
                uint32_t pixel = icon.ScanLine(y / Scale)[x / Scale];
                if (pixel != key)
                    pixels[static_cast<size_t>(12 + y) * static_cast<size_t>(width) + static_cast<size_t>(12 + i * Cell + x)]
                        = pixel;
            }
    }
    // The row stride is width, since pixels holds exactly width entries per row.
    SavePngToFile(fileName, pixels.data(), width, height, width);
}

} // namespace

// Exit status: 2 for a missing DIR, 1 when any file differs or an exception escapes, 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: palettegen DIR [--check | --preview FILE.png]\n");
        return 2;
    }
    std::string dir = argv[1];
    // Only an exact "--check" as the second argument turns on checking; other arguments there are
    // ignored apart from "--preview".
    bool check = argc > 2 && std::strcmp(argv[2], "--check") == 0;
    try {
        // The preview needs a file name after "--preview"; without one only the bitmaps are
        // written.
        if (argc > 3 && std::strcmp(argv[2], "--preview") == 0)
            WritePreview(argv[3]);
        int differences = 0;
        for (const TIcon& icon : Icons()) {
            std::string file = dir + "/" + icon.Name + ".bmp";
            std::unique_ptr<TBitmap> bitmap = Draw(icon);
            // Write mode makes DIR, creating parents through ForceDirectories, before every file
            // and replaces whatever file has that name.
            if (!check) {
                ForceDirectories(dir);
                bitmap->SaveToFile(file);
                continue;
            }
            // Check mode reads the stored file whole and compares it to the freshly drawn bitmap's
            // bytes; every icon is checked before returning, so each differing file is reported.
            TMemoryStream stored;
            stored.LoadFromFile(file);
            if (stored.Bytes() != Bytes(*bitmap)) {
                std::fprintf(stderr, "%s differs from what palettegen draws\n", file.c_str());
                ++differences;
            }
        }
        return differences == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "palettegen: %s\n", e.what());
        return 1;
    }
}
