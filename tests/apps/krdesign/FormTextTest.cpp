/*
 * Tests TFormText, which splits form text into nested object blocks with line indexes, finds a
 * block by name without regard to case, and cuts a block's text out at a new indentation. The
 * first test reads one form with tricky content. The second checks that unbalanced text raises
 * EParserError carrying the line of the fault.
 */
#include "apps/krdesign/FormText.h"

#include "host/streaming/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::krdesign {
namespace {

// The caption and hint hold the words object and end inside quotes, and the composer has no name
// and a value spread over two lines, so only a parser that skips quoted text and keeps multi-line
// values whole gets the blocks right.
constexpr const char* Form = "object Form1: TForm\n"
                             "  Caption = 'object X: TY'\n"
                             "  object Skin: TKrSkin\n"
                             "    object PlayButton: TKrButton\n"
                             "      Hint = 'end'\n"
                             "    end\n"
                             "  end\n"
                             "  object TKrComposer\n"
                             "    Graphics.Graphics = {\n"
                             "      0A0B}\n"
                             "  end\n"
                             "end\n";

TEST(FormTextTest, FindsNestedBlocksAndTheirLines)
{
    TFormText text(Form);
    ASSERT_EQ(text.Blocks().size(), 1u);
    const TObjectBlock& root = text.Blocks().front();
    EXPECT_EQ(root.Name, "Form1");
    EXPECT_EQ(root.First, 0u);
    EXPECT_EQ(root.Last, 11u);
    ASSERT_EQ(root.Children.size(), 2u);
    // A block written with only a class gets an empty Name.
    EXPECT_EQ(root.Children[1].Name, "");
    EXPECT_EQ(root.Children[1].ClassName, "TKrComposer");

    const TObjectBlock* button = text.Find("playbutton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->ClassName, "TKrButton");
    EXPECT_EQ(button->First, 3u);
    EXPECT_EQ(button->Last, 5u);
    // X appears only inside the quoted caption, so no block has that name.
    EXPECT_EQ(text.Find("X"), nullptr);

    // A block taken out and indented anew keeps its inner layout.
    EXPECT_EQ(text.BlockText(*text.Find("Skin"), 0), "object Skin: TKrSkin\n"
                                                     "  object PlayButton: TKrButton\n"
                                                     "    Hint = 'end'\n"
                                                     "  end\n"
                                                     "end\n");
    // An indent of 4 moves the whole block four spaces right, and the inner lines keep their
    // two-space steps below it.
    EXPECT_EQ(text.BlockText(*button, 4), "    object PlayButton: TKrButton\n      Hint = 'end'\n    end\n");
}

TEST(FormTextTest, UnbalancedTextIsRefusedWithItsLine)
{
    struct Case {
        const char* name;
        const char* text;
        int line;
    } cases[] = {
        { "an end too many", "object A: TForm\nend\nend\n", 3 },
        { "a block left open", "object A: TForm\n  object B: TButton\nend\n", 3 },
        { "no class", "object A:\nend\n", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TFormText text(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EParserError& e) {
            // Error lines count from one, unlike block indexes: the surplus end in the first case
            // is the third line, 3.
            EXPECT_EQ(e.Line(), c.line) << e.what();
        }
    }
    // Text that holds no objects at all has no blocks.
    EXPECT_TRUE(TFormText("just some words\n").Blocks().empty());
}

} // namespace
} // namespace tarvo::krdesign
