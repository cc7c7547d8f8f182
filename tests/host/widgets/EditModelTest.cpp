/*
 * Tests the edit model on its own, with no widget. OneLine turns pasted text into a single line.
 * SelectWordAt picks the run of one kind of character around a position. Undo and Redo walk back
 * and forth over edits, restoring the selection as well as the text.
 */
#include "host/widgets/EditModel.h"
#include "host/core/Unicode.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(EditModelTest, PastedTextKeepsToOneLine)
{
    struct Case {
        const char* Name;
        const char* Input;
        const char* Expected;
    };
    // Each case goes through OneLine and then back through Utf32ToUtf8, so a change in either
    // conversion shows here. The "\x01\x7f" literal is split because a hex escape is greedy and
    // would otherwise swallow the 'b' that follows.
    const Case cases[] = {
        { "plain", "abc", "abc" },
        { "CRLF, CR and LF each become one blank", "a\r\nb\rc\nd", "a b c d" },
        { "trailing breaks go", "line\r\n\n", "line" },
        { "leading break stays as a blank", "\nx", " x" },
        { "tab becomes a blank", "a\tb", "a b" },
        { "other control characters go", "a\x01\x7f"
                                         "b",
            "ab" },
        { "UTF-8 is kept", "ä€😀", "ä€😀" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Utf32ToUtf8(TEditModel::OneLine(c.Input)), c.Expected);
    }
}

TEST(EditModelTest, SelectWordAtTakesTheRunOfOneKind)
{
    struct Case {
        const char* Name;
        int Pos;
        const char* Expected;
    };
    // Positions count code points in "grüße_1  ...end". The word takes 0 to 6, the blanks 7 to 8,
    // the dots 9 to 11 and "end" 12 to 14, so 99 lies past the end and takes the last run.
    const Case cases[] = {
        { "first word", 0, "grüße_1" },
        { "inside a word", 3, "grüße_1" },
        { "blanks", 8, "  " },
        { "punctuation", 10, "..." },
        { "last word, past the end", 99, "end" },
    };
    TEditModel model;
    model.SetText("grüße_1  ...end");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        model.SelectWordAt(c.Pos);
        EXPECT_EQ(model.SelText(), c.Expected);
    }
}

TEST(EditModelTest, UndoRestoresTextAndSelection)
{
    TEditModel model;
    model.SetText("hello world");
    // Start 6 and length 5 select "world", which "there" then replaces. MoveCaret(0, false)
    // collapses the selection to the start, so DeleteForward removes the "h".
    model.SetSelection(6, 5);
    ASSERT_TRUE(model.Type(U"there"));
    model.MoveCaret(0, false);
    ASSERT_TRUE(model.DeleteForward());
    EXPECT_EQ(model.Text(), "ello there");
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Text(), "hello there");
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Text(), "hello world");
    EXPECT_EQ(model.SelText(), "world");
    EXPECT_FALSE(model.Undo());
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.Text(), "hello there");
    // A new edit drops what could be redone.
    model.Type(U"!");
    EXPECT_FALSE(model.CanRedo());
}

} // namespace
} // namespace tarvo
