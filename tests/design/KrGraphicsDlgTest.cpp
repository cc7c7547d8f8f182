/*
 * Checks the graphics list editor dialog. The fixture builds a source list of three solid bitmaps
 * (10 x 10 red, 100 x 30 lime, 300 x 300 blue) and a temp folder holding a valid 4-bit bitmap and
 * a text file named like one. Run copies the list into the dialog, runs the test body through a
 * modal hook, and copies the list back only on mrOk. Helpers click rows, answer the file picker
 * through further hooks, and find where a colour appears on the presented window. The cases cover
 * layout, thumbnails, captions, and each button's effect on the list and its selection.
 */
#include "design/KrGraphicsDlg.h"

#include "design/KrGraphicViewDlg.h"
#include "design/KrxdIni.h"
#include "graphics/KrGraphics.h"
#include "host/core/IniFiles.h"
#include "host/core/Strings.h"
#include "host/dialogs/FileDialog.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Image.h"
#include "host/widgets/ListBox.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::ClickButton;
using test::Headless;
using test::Part;

TListBox& List(TForm& form) { return Part<TListBox>(form, "ListBox"); }

// Collects the graphics' names in list order, the form the tests compare against.
Names NamesOf(const TKrGraphics& graphics)
{
    Names names;
    for (int i = 0; i < graphics.Count(); ++i)
        names.push_back(graphics.Graphic(i)->Name());
    return names;
}

// The point in the middle of row index, in the form's coordinates.
TPoint RowPoint(TForm& form, int index)
{
    TListBox& list = List(form);
    TRect row = list.ItemRect(index);
    TPoint origin = list.FormOrigin();
    // X is 120 pixels into the row, right of the 82-pixel thumbnail band, and Y is the row's
    // vertical middle.
    return Point(origin.X + row.Left + 120, origin.Y + (row.Top + row.Bottom) / 2);
}

void ClickRow(TForm& form, int index)
{
    TPoint p = RowPoint(form, index);
    Headless().Click(form, p.X, p.Y);
}

// Answers the picture picker with a file name, or cancels it.
void AnswerPicker(const std::string& fileName)
{
    // The hook answers the next modal form, which is expected to be the picker opened by Add or
    // Replace. Ctrl+A selects the preset name so the typed path replaces it, and Return accepts.
    Application().AddModalHook([fileName](TForm& picker) {
        if (fileName.empty()) {
            ClickButton(picker, "CancelButton");
            return;
        }
        TEdit& name = Part<TEdit>(picker, "FileNameEdit");
        test::ClickOn(picker, name);
        Headless().PressKey(picker, 'A', { ssCtrl });
        Headless().TypeText(picker, fileName);
        Headless().PressKey(picker, VK_RETURN);
    });
}

// The smallest rectangle holding every presented pixel of a colour inside
// area (form coordinates); empty when there is none.
TRect ColourBox(const TForm& form, const TRect& area, TColor colour)
{
    const TBitmap& shown = Headless().WindowOf(form)->Presented();
    // Starts inverted, with Left at area.Right and Right at area.Left, so the first matching pixel
    // sets every side through min and max. If nothing matches, Left stays above Right and the
    // empty TRect is returned; for example, area 0..10 with no match keeps Left 10 and Right 0.
    TRect box = Rect(area.Right, area.Bottom, area.Left, area.Top);
    // Converted once to the presented bitmap's pixel layout so scan-line words can be compared
    // directly.
    uint32_t pixel = ColorToPixel(static_cast<uint32_t>(colour));
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (shown.ScanLine(y)[x] == pixel) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                // Right and Bottom are exclusive, hence the +1: a single match at (4, 7) yields
                // the box from 4,7 to 5,8.
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Left < box.Right ? box : TRect {};
}

struct KrGraphicsDlgTest : testing::Test {
    test::TModalHookGuard hooks;
    test::TKrxdIniGuard ini;
    test::TempDir files;
    // The list under edit, standing for the property's value. Run copies it into the dialog and
    // back only on OK, so tests read it to see what was committed.
    TKrGraphics source;

    KrGraphicsDlgTest()
    {
        AddSource("a.bmp", 10, 10, clRed);
        AddSource("b.bmp", 100, 30, clLime);
        AddSource("c.bmp", 300, 300, clBlue);
        // A valid 16 x 8 4-bit file the picker can load.
        test::SolidBitmap(16, 8, clYellow, pf4bit)->SaveToFile(files.File("yellow.bmp"));
        // A file with a .bmp name but text content, used to make loading fail.
        files.Write("notes.bmp", "these are notes, not a bitmap");
    }
    void AddSource(const std::string& name, int width, int height, TColor colour)
    {
        TKrGraphic graphic;
        graphic.SetName(name);
        graphic.SetBitmap(test::SolidBitmap(width, height, colour).get());
        source.Add(&graphic);
    }

    // Runs the dialog as its property editor does: the list is copied in,
    // and back only after OK. Returns the modal result.
    int Run(const std::function<void(TKrGraphicsDialog&)>& body)
    {
        TKrGraphicsDialog dialog(nullptr);
        dialog.Graphics()->Assign(&source);
        // The hook holds the dialog by reference, and the body runs while the dialog is modal;
        // each test's body ends by closing it.
        Application().AddModalHook([&](TForm&) { body(dialog); });
        int result = dialog.ShowModal();
        if (result == mrOk)
            source.Assign(dialog.Graphics());
        return result;
    }
};

TEST_F(KrGraphicsDlgTest, LaysOutTheListBesideAColumnOfButtonsInTabOrder)
{
    Run([&](TKrGraphicsDialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Graphics Editor");
        EXPECT_EQ(dialog.Width(), 382);
        EXPECT_EQ(dialog.Height(), 358);
        EXPECT_EQ(dialog.BorderStyle(), bsSizeable);
        TRect screen = Headless().WindowOf(dialog)->ScreenBounds();
        // Centred on a 1280 x 1024 screen: Left is (1280 - 382) / 2 = 449 and Top is (1024 - 358)
        // / 2 = 333.
        EXPECT_EQ(screen.Left, (1280 - 382) / 2);
        EXPECT_EQ(screen.Top, (1024 - 358) / 2);
        TListBox& list = List(dialog);
        EXPECT_EQ(list.Style(), lbOwnerDrawVariable);
        EXPECT_EQ(list.ItemHeight(), 62);
        EXPECT_FALSE(list.MultiSelect());
        EXPECT_EQ(list.Count(), 3) << "one row per graphic";
        EXPECT_EQ(list.FormOrigin().X, 2) << "inside a 2-pixel border";
        // The list's 2-pixel left offset, its width, a 2-pixel gap and the 82-pixel button column
        // add up to the client width.
        EXPECT_EQ(list.FormOrigin().X + list.Width() + 2 + 82, dialog.ClientWidth());

        struct Button {
            const char* name;
            const char* caption;
        };
        const Button buttons[] = { { "btnAdd", "Add" }, { "btnReplace", "Replace" }, { "btnEdit", "Edit" },
            { "btnDelete", "Delete" }, { "btnClear", "Clear All" }, { "btnMoveUp", "Move Up" },
            { "btnMoveDown", "Move Down" }, { "btnOK", "OK" }, { "btnCancel", "Cancel" } };
        // Starts below any real top so the first button passes the strictly-greater check.
        int lastTop = -1;
        for (const Button& b : buttons) {
            SCOPED_TRACE(b.name);
            TButton& button = Part<TButton>(dialog, b.name);
            EXPECT_EQ(button.Caption(), b.caption);
            EXPECT_GT(button.FormOrigin().Y, lastTop) << "one column, top down";
            EXPECT_GE(button.FormOrigin().X, list.FormOrigin().X + list.Width());
            lastTop = button.FormOrigin().Y;
            // Each button must hold focus when reached, starting with btnAdd as the first active
            // control; after nine Tab presses, focus has wrapped round to the list.
            EXPECT_EQ(dialog.ActiveControl(), &button) << "Tab order";
            Headless().PressKey(dialog, VK_TAB);
        }
        EXPECT_EQ(dialog.ActiveControl(), &list);
        EXPECT_EQ(Part<TButton>(dialog, "btnOK").ModalResult(), mrOk);
        EXPECT_TRUE(Part<TButton>(dialog, "btnCancel").Cancel());

        TOpenPictureDialog& picker = *dialog.OpenPictureDialog();
        EXPECT_EQ(picker.Filter(), "Bitmaps (*.bmp)|*.bmp");
        EXPECT_EQ(picker.FileName(), "*.bmp");
        EXPECT_TRUE(picker.Options().Contains(ofHideReadOnly));

        // The bottom buttons stay at the foot when the dialog grows.
        TButton& cancel = Part<TButton>(dialog, "btnCancel");
        int fromBottom = dialog.ClientHeight() - cancel.FormOrigin().Y;
        dialog.SetBounds(dialog.Left(), dialog.Top(), 500, 450);
        EXPECT_EQ(dialog.ClientHeight() - cancel.FormOrigin().Y, fromBottom);
        // The list takes the extra width: 500 - 82 - 4 = 414, leaving room for the button column
        // and the two 2-pixel margins.
        EXPECT_EQ(list.Width(), 500 - 82 - 4);
        ClickButton(dialog, "btnCancel");
    });
}

TEST_F(KrGraphicsDlgTest, RowsShowThumbnailsSqueezedInEachDimensionAndCentredDownTheRow)
{
    Run([&](TKrGraphicsDialog& dialog) {
        struct Case {
            const char* name;
            int row;
            TColor colour;
            int top;
            int width;
            int height;
        };
        // Rows are 62 pixels high and the thumbnail band is 62 wide. A side longer than 62 is
        // squeezed to 62 on its own, a shorter side is kept, and the result is centred down the
        // row. A height of 10 gives top (62 - 10) / 2 = 26, 30 gives 16 and 62 gives 0, so the 100
        // x 30 image becomes 62 x 30.
        const Case cases[] = {
            { "10 x 10 at its own size", 0, clRed, 26, 10, 10 },
            { "100 x 30 squeezed across only", 1, clLime, 16, 62, 30 },
            { "300 x 300 squeezed both ways", 2, clBlue, 0, 62, 62 },
        };
        // Lets the owner-drawn rows paint before the presented pixels are read.
        Application().ProcessMessages();
        TListBox& list = List(dialog);
        TPoint origin = list.FormOrigin();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TRect row = list.ItemRect(c.row);
            EXPECT_EQ(row.Height(), 62);
            // Moves the row from list to form coordinates, the space ColourBox scans.
            TRect area = OffsetRect(row, origin.X, origin.Y);
            EXPECT_EQ(ColourBox(dialog, area, c.colour),
                Bounds(area.Left, area.Top + c.top, c.width, c.height));
            // The caption stands right of the thumbnail band.
            TRect text = ColourBox(dialog, Rect(area.Left, area.Top, area.Right, area.Bottom), clBlack);
            EXPECT_GE(text.Left, origin.X + 82);
            EXPECT_GT(text.Height(), 4);
            // The black text must straddle the row's middle line, 31 of 62, from above and below.
            EXPECT_LT(text.Top - area.Top, 31);
            EXPECT_GT(text.Bottom - area.Top, 31) << "centred down the row";
        }
        ClickButton(dialog, "btnCancel");
    });
}

TEST_F(KrGraphicsDlgTest, CaptionsNameTheGraphicItsSizeAndItsPixelFormat)
{
    struct Case {
        TPixelFormat format;
        const char* expected;
    };
    const Case cases[] = {
        { pfDevice, "back.bmp - 320 x 200 (Device)" },
        { pf1bit, "back.bmp - 320 x 200 (1bit)" },
        { pf4bit, "back.bmp - 320 x 200 (4bit)" },
        { pf8bit, "back.bmp - 320 x 200 (8bit)" },
        { pf15bit, "back.bmp - 320 x 200 (15bit)" },
        { pf16bit, "back.bmp - 320 x 200 (16bit)" },
        { pf24bit, "back.bmp - 320 x 200 (24bit)" },
        { pf32bit, "back.bmp - 320 x 200 (32bit)" },
        { pfCustom, "back.bmp - 320 x 200 (Custom)" },
    };
    TKrGraphic graphic;
    graphic.SetName("back.bmp");
    graphic.Bitmap()->SetSize(320, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        graphic.Bitmap()->SetPixelFormat(c.format);
        EXPECT_EQ(KrGraphicCaption(graphic), c.expected);
    }
    TKrGraphic empty;
    // A fresh graphic gives an empty name, 0 x 0 and 24bit, so its caption starts with the
    // separator.
    EXPECT_EQ(KrGraphicCaption(empty), " - 0 x 0 (24bit)");
}

TEST_F(KrGraphicsDlgTest, AddAppendsTheFileNamedByItsFileNameAndSelectsIt)
{
    int result = Run([&](TKrGraphicsDialog& dialog) {
        // Adding the same file twice gives two entries: the list grows to 4 and then 5, and each
        // new last row, index 3 and then 4, is selected.
        for (int i = 0; i < 2; ++i) {
            AnswerPicker(files.File("yellow.bmp"));
            ClickButton(dialog, "btnAdd");
            EXPECT_EQ(List(dialog).Count(), 4 + i);
            EXPECT_EQ(List(dialog).ItemIndex(), 3 + i);
        }
        ClickButton(dialog, "btnOK");
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(NamesOf(source), (Names { "a.bmp", "b.bmp", "c.bmp", "yellow.bmp", "yellow.bmp" }));
    TBitmap* added = source.Graphic(3)->Bitmap();
    EXPECT_EQ(added->Width(), 16);
    EXPECT_EQ(added->Height(), 8);
    // The loaded bitmap keeps the file's 4-bit format and its size.
    EXPECT_EQ(added->PixelFormat(), pf4bit);
    EXPECT_EQ(added->Canvas()->Pixels(2, 2), clYellow);
}

TEST_F(KrGraphicsDlgTest, AFileThatIsNoBitmapOrACancelledPickerLeavesTheListAsItWas)
{
    struct Case {
        const char* name;
        const char* button;
        std::string file; // empty: the picker is cancelled
        bool reported;
    };
    // Both picker answers leave the list as it was; only a file that fails to load is expected to
    // raise a message, and that message must name the file.
    const Case cases[] = {
        { "Add, not a bitmap", "btnAdd", files.File("notes.bmp"), true },
        { "Replace, not a bitmap", "btnReplace", files.File("notes.bmp"), true },
        { "Add, cancelled", "btnAdd", "", false },
        { "Replace, cancelled", "btnReplace", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](TKrGraphicsDialog& dialog) {
            ClickRow(dialog, 1);
            AnswerPicker(c.file);
            std::string message;
            if (c.reported)
                test::AnswerMessage(message);
            ClickButton(dialog, c.button);
            if (c.reported) {
                EXPECT_NE(message.find("notes.bmp"), std::string::npos) << message;
            }
            // Every queued hook was used: the picker was shown and, where expected, the message
            // box too.
            EXPECT_FALSE(Application().HasModalHooks());
            EXPECT_EQ(NamesOf(*dialog.Graphics()), (Names { "a.bmp", "b.bmp", "c.bmp" }));
            // Row 1 still holds the 100-pixel-wide lime bitmap, so Replace did not touch it.
            EXPECT_EQ(dialog.Graphics()->Graphic(1)->Bitmap()->Width(), 100);
            EXPECT_EQ(List(dialog).Count(), 3);
            EXPECT_TRUE(dialog.Visible());
            ClickButton(dialog, "btnOK");
        });
    }
}

TEST_F(KrGraphicsDlgTest, ReplacePutsTheFilesNameAndBitmapInPlaceOfTheSelectedGraphic)
{
    Run([&](TKrGraphicsDialog& dialog) {
        ClickRow(dialog, 1);
        AnswerPicker(files.File("yellow.bmp"));
        ClickButton(dialog, "btnReplace");
        // Replace keeps the row count and keeps the selection on the replaced row.
        EXPECT_EQ(List(dialog).ItemIndex(), 1);
        EXPECT_EQ(List(dialog).Count(), 3);
        ClickButton(dialog, "btnOK");
    });
    EXPECT_EQ(NamesOf(source), (Names { "a.bmp", "yellow.bmp", "c.bmp" }));
    EXPECT_EQ(source.Graphic(1)->Bitmap()->Width(), 16);
    EXPECT_EQ(source.Graphic(1)->Bitmap()->Canvas()->Pixels(0, 0), clYellow);
}

TEST_F(KrGraphicsDlgTest, DeleteSelectsTheGraphicAboveOrTheFirst)
{
    struct Case {
        const char* name;
        int graphics;
        int row;
        Names remaining;
        int selected;
    };
    // Deleting row r selects r - 1, or row 0 when r is 0, or nothing (-1) once the list is empty;
    // for example, deleting the middle of three leaves a and c with index 0 selected.
    const Case cases[] = {
        { "the last of three", 3, 2, { "a.bmp", "b.bmp" }, 1 },
        { "the middle one", 3, 1, { "a.bmp", "c.bmp" }, 0 },
        { "the first of three", 3, 0, { "b.bmp", "c.bmp" }, 0 },
        { "the only one", 1, 0, {}, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKrGraphics original;
        // Each case trims the shared source to its size and restores the full list afterwards, so
        // the next case starts from a, b, c.
        original.Assign(&source);
        while (source.Count() > c.graphics)
            source.Delete(source.Count() - 1);
        Run([&](TKrGraphicsDialog& dialog) {
            ClickRow(dialog, c.row);
            ClickButton(dialog, "btnDelete");
            EXPECT_EQ(NamesOf(*dialog.Graphics()), c.remaining);
            EXPECT_EQ(List(dialog).Count(), static_cast<int>(c.remaining.size()));
            EXPECT_EQ(List(dialog).ItemIndex(), c.selected);
            ClickButton(dialog, "btnOK");
        });
        EXPECT_EQ(NamesOf(source), c.remaining);
        source.Assign(&original);
    }
}

TEST_F(KrGraphicsDlgTest, ClearAllEmptiesTheListOnlyWhenTheUserConfirms)
{
    struct Case {
        const char* answer;
        Names remaining;
    };
    // Clicking OK in the confirmation clears every graphic, while Cancel keeps all three.
    const Case cases[] = { { "OK", {} }, { "Cancel", { "a.bmp", "b.bmp", "c.bmp" } } };
    TKrGraphics original;
    original.Assign(&source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        source.Assign(&original);
        Run([&](TKrGraphicsDialog& dialog) {
            std::string question;
            // Answers the confirmation box by its button caption and records its message text.
            Application().AddModalHook([&](TForm& box) {
                question = Part<TControl>(box, "Message").Caption();
                EXPECT_EQ(box.Caption(), "Confirm");
                ClickButton(box, c.answer);
            });
            ClickButton(dialog, "btnClear");
            EXPECT_EQ(question, "Clear list?");
            EXPECT_EQ(NamesOf(*dialog.Graphics()), c.remaining);
            EXPECT_EQ(List(dialog).Count(), static_cast<int>(c.remaining.size()));
            ClickButton(dialog, "btnOK");
        });
    }
}

TEST_F(KrGraphicsDlgTest, MoveUpAndMoveDownCarryTheSelectedGraphicOnePlace)
{
    struct Case {
        const char* name;
        int row;
        const char* button;
        Names order;
        int selected;
    };
    // A move swaps the selected graphic with its neighbour and keeps it selected at its new index;
    // at either end, the order and the selection stay put.
    const Case cases[] = {
        { "down from the first", 0, "btnMoveDown", { "b.bmp", "a.bmp", "c.bmp" }, 1 },
        { "up from the last", 2, "btnMoveUp", { "a.bmp", "c.bmp", "b.bmp" }, 1 },
        { "up from the first does nothing", 0, "btnMoveUp", { "a.bmp", "b.bmp", "c.bmp" }, 0 },
        { "down from the last does nothing", 2, "btnMoveDown", { "a.bmp", "b.bmp", "c.bmp" }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](TKrGraphicsDialog& dialog) {
            ClickRow(dialog, c.row);
            ClickButton(dialog, c.button);
            EXPECT_EQ(NamesOf(*dialog.Graphics()), c.order);
            EXPECT_EQ(List(dialog).ItemIndex(), c.selected);
            // Cancel after the move, so source keeps a, b, c for the next case.
            ClickButton(dialog, "btnCancel");
        });
    }
}

TEST_F(KrGraphicsDlgTest, WithoutASelectionTheButtonsAndDoubleClickDoNothing)
{
    // Runs first with three unselected graphics, then with an empty list. gtest builds a fresh
    // fixture for each test, so clearing source here affects no other test.
    for (bool empty : { false, true }) {
        SCOPED_TRACE(empty ? "an empty list" : "nothing selected");
        if (empty)
            source.Clear();
        Run([&](TKrGraphicsDialog& dialog) {
            int modal = 0;
            // Counts and closes any modal form, so a button or double click that opened the
            // editor, the viewer or a confirmation would show up as modal > 0.
            Application().AddModalHook([&](TForm& form) {
                ++modal;
                form.Close();
            });
            for (const char* name : { "btnReplace", "btnEdit", "btnDelete", "btnMoveUp", "btnMoveDown" })
                ClickButton(dialog, name);
            TPoint below = RowPoint(dialog, 0);
            // Double clicks 10 pixels above the list's bottom edge, below the rows, where no item
            // is hit.
            Headless().DoubleClick(dialog, below.X, List(dialog).FormOrigin().Y + List(dialog).Height() - 10);
            EXPECT_EQ(modal, 0);
            // Drops the counting hook before OK closes the dialog.
            Application().ClearModalHooks();
            EXPECT_EQ(dialog.Graphics()->Count(), empty ? 0 : 3);
            EXPECT_EQ(List(dialog).ItemIndex(), -1);
            ClickButton(dialog, "btnOK");
        });
    }
}

TEST_F(KrGraphicsDlgTest, CancelEscapeOrClosingAfterEditsLeavesTheListAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(TForm&)> close;
    };
    const Case cases[] = {
        { "Cancel", [](TForm& f) { ClickButton(f, "btnCancel"); } },
        { "Escape", [](TForm& f) { Headless().PressKey(f, VK_ESCAPE); } },
        { "closing the window", [](TForm& f) { f.Close(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = Run([&](TKrGraphicsDialog& dialog) {
            // The edits trace as follows. Add gives a, b, c, yellow. Move Down on row 0 gives b,
            // a, c, yellow with row 1 selected. Delete leaves b, c, yellow and selects row 0.
            // Replace then turns b into yellow. Each way of closing must discard all of it.
            AnswerPicker(files.File("yellow.bmp"));
            ClickButton(dialog, "btnAdd");
            ClickRow(dialog, 0);
            ClickButton(dialog, "btnMoveDown");
            ClickButton(dialog, "btnDelete");
            AnswerPicker(files.File("yellow.bmp"));
            ClickButton(dialog, "btnReplace");
            EXPECT_EQ(NamesOf(*dialog.Graphics()), (Names { "yellow.bmp", "c.bmp", "yellow.bmp" }));
            c.close(dialog);
        });
        // Escape and closing the window both report mrCancel, like the Cancel button.
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(NamesOf(source), (Names { "a.bmp", "b.bmp", "c.bmp" }));
        EXPECT_EQ(source.Graphic(0)->Bitmap()->Width(), 10);
    }
}

TEST_F(KrGraphicsDlgTest, EditHandsACopyOfTheSelectedBitmapToTheExternalEditor)
{
    test::SolidBitmap(5, 5, clFuchsia)->SaveToFile(files.File("edited.bmp"));
    // The editor script copies edited.bmp over the file path it is given as $1, then creates done
    // to signal that it has finished.
    files.Write("editor.sh", "#!/bin/sh\ncp '" + files.File("edited.bmp") + "' \"$1\"\ntouch '" + files.File("done") + "'\n");
    fs::permissions(files.File("editor.sh"), fs::perms::owner_all);
    // Stores the script's path under the Edit key of KrxdSection in the ini file the guard
    // provides.
    TIniFile(ini.FileName()).WriteString(KrxdSection, "Edit", files.File("editor.sh"));

    struct Case {
        const char* name;
        const char* button;
        int width;
    };
    // Cancel in the edit dialog keeps the 100-pixel lime bitmap, while OK takes the 5-pixel
    // fuchsia one written by the script.
    const Case cases[] = { { "Cancel drops the edit", "btnCancel", 100 }, { "OK takes it", "btnOK", 5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed so each case waits for its own run of the script.
        fs::remove(files.File("done"));
        Run([&](TKrGraphicsDialog& dialog) {
            ClickRow(dialog, 1);
            Application().AddModalHook([&](TForm& editor) {
                EXPECT_EQ(editor.Name(), "KrEditDialog");
                ClickButton(editor, "btnExecute");
                // Waits for the script to signal completion before the edit dialog is answered.
                ASSERT_TRUE(test::WaitForFile(files.File("done")));
                ClickButton(editor, c.button);
            });
            ClickButton(dialog, "btnEdit");
            EXPECT_EQ(List(dialog).ItemIndex(), 1);
            ClickButton(dialog, "btnOK");
        });
        EXPECT_EQ(NamesOf(source), (Names { "a.bmp", "b.bmp", "c.bmp" }));
        EXPECT_EQ(source.Graphic(1)->Bitmap()->Width(), c.width);
    }
    // Checked after the loop, so it relies on the OK case coming last.
    EXPECT_EQ(source.Graphic(1)->Bitmap()->Canvas()->Pixels(0, 0), clFuchsia);
}

TEST_F(KrGraphicsDlgTest, DoubleClickShowsTheBitmapInTheViewerUntilEscape)
{
    Run([&](TKrGraphicsDialog& dialog) {
        bool shown = false;
        Application().AddModalHook([&](TForm& form) {
            shown = true;
            // KrGraphicViewDialog points at the shown viewer while it is up and is back to nullptr
            // after it closes.
            EXPECT_EQ(KrGraphicViewDialog, &form);
            EXPECT_EQ(form.Caption(), "Graphic Viewer");
            TImage& image = Part<TImage>(form, "Image1");
            // The viewer shows row 1's 100 x 30 bitmap at its own size, not the squeezed
            // thumbnail.
            EXPECT_EQ(image.Width(), 100);
            EXPECT_EQ(image.Height(), 30);
            TPoint p = image.FormOrigin();
            EXPECT_EQ(test::PresentedPixel(form, p.X + 50, p.Y + 15), clLime);
            Headless().PressKey(form, 'A');
            EXPECT_TRUE(form.Visible()) << "other keys do nothing";
            Headless().PressKey(form, VK_ESCAPE);
        });
        TPoint p = RowPoint(dialog, 1);
        Headless().DoubleClick(dialog, p.X, p.Y);
        EXPECT_TRUE(shown);
        EXPECT_EQ(KrGraphicViewDialog, nullptr);
        EXPECT_TRUE(dialog.Visible());
        ClickButton(dialog, "btnCancel");
    });
}

} // namespace
} // namespace tarvo
