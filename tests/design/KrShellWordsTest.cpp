/*
 * Tests SplitShellWords, which splits a command line by shell quoting rules without expanding
 * anything, and SplitParameterPattern, which splits a parameter pattern and puts a file name in
 * place of %s as literal text. Both report bad input as EConvertError. Each case has a name that
 * SCOPED_TRACE prints on failure.
 */
#include "design/KrShellWords.h"

#include "host/core/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using Words = std::vector<std::string>;

TEST(KrShellWordsTest, SplitsAsAShellSplitsWithoutExpanding)
{
    struct Case {
        const char* name;
        std::string text;
        Words expected;
    };
    // The C++ escapes double up: "a\\\nb" is a, backslash, newline, b, which gives the single word
    // "ab".
    const Case cases[] = {
        { "blanks separate words", "  gimp\t-n \n file ", { "gimp", "-n", "file" } },
        { "nothing", " \t ", {} },
        { "double quotes keep blanks", "\"/opt/My Editor/bin/edit\" -x", { "/opt/My Editor/bin/edit", "-x" } },
        { "single quotes keep everything", "'a \"b\" \\n $HOME'", { "a \"b\" \\n $HOME" } },
        { "quotes join with what touches them", "--name=\"a b\"'c d'e", { "--name=a bc de" } },
        { "empty quotes are an empty word", "edit \"\" ''", { "edit", "", "" } },
        { "backslash keeps a blank", "my\\ editor", { "my editor" } },
        { "backslash keeps a quote", "\\\"x\\'", { "\"x'" } },
        { "backslash joins lines", "a\\\nb", { "ab" } },
        { "a trailing backslash stands for itself", "a\\", { "a\\" } },
        { "in double quotes a backslash keeps only $ ` \" \\", "\"\\$ \\` \\\" \\\\ \\n \\a\"",
            { "$ ` \" \\ \\n \\a" } },
        { "nothing is expanded", "$HOME ~/x *.bmp `ls` $(id)", { "$HOME", "~/x", "*.bmp", "`ls`", "$(id)" } },
        { "operators are plain characters", "a|b;c&d>e<f", { "a|b;c&d>e<f" } },
        { "percent signs are plain in a command", "edit %s 100%", { "edit", "%s", "100%" } },
        { "UTF-8 passes through", "\"Bilder bearbeiten\" größe", { "Bilder bearbeiten", "größe" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitShellWords(c.text), c.expected);
    }
}

TEST(KrShellWordsTest, AnUnterminatedQuoteIsAnError)
{
    // The last text is quote, a, backslash, quote: the escaped quote leaves the double quote open.
    for (const char* text : { "\"/opt/edit", "edit 'abc", "\"a\\\"" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(SplitShellWords(text), EConvertError);
    }
}

TEST(KrShellWordsTest, APatternTakesTheFileNameWholeWhereverItStands)
{
    // A file name with every character a shell would treat specially.
    const std::string odd = "/tmp/a b/\"q\" 'x'\\$y*.bmp";
    struct Case {
        const char* name;
        std::string pattern;
        std::string file;
        Words expected;
    };
    // "--scale=50%% %s" with "/f" gives "--scale=50%" and "/f": %% collapses to one percent sign,
    // and the file name is put in as text, not split again.
    const Case cases[] = {
        { "the default", "%s", "/tmp/k/krxe~.bmp", { "/tmp/k/krxe~.bmp" } },
        { "in double quotes", "\"%s\"", "/tmp/k/krxe~.bmp", { "/tmp/k/krxe~.bmp" } },
        { "in single quotes", "'%s'", "/tmp/k/krxe~.bmp", { "/tmp/k/krxe~.bmp" } },
        { "inside a word", "--file=%s -q", "/tmp/f.bmp", { "--file=/tmp/f.bmp", "-q" } },
        { "a file name with blanks stays one word unquoted", "%s", "/tmp/a b/f.bmp", { "/tmp/a b/f.bmp" } },
        { "special characters stay as they are", "-o %s", odd, { "-o", odd } },
        { "%% is a percent sign", "--scale=50%% %s", "/f", { "--scale=50%", "/f" } },
        { "%% in quotes too", "'100%%'", "/f", { "100%" } },
        { "a backslash before a placeholder", "\\%s", "/f", { "/f" } },
        { "without %s the pattern is passed unchanged", "-n --new-window", "/f", { "-n", "--new-window" } },
        { "an empty pattern gives no parameters", "", "/f", {} },
        { "an empty file name is still a word", "%s", "", { "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitParameterPattern(c.pattern, c.file), c.expected);
    }
}

TEST(KrShellWordsTest, APatternWithAnythingButOnePercentSOrPercentPercentIsRefused)
{
    struct Case {
        const char* name;
        std::string pattern;
        std::string mentions;
    };
    // Each message must contain both the quoted problem and the pattern itself.
    const Case cases[] = {
        { "a number placeholder", "%d", "'%d' is not a placeholder" },
        { "a width", "%10s", "'%1' is not a placeholder" },
        { "two file names", "%s %s", "%s appears more than once" },
        { "two file names in one word", "%s%s", "%s appears more than once" },
        { "a lone percent sign at the end", "-q 50%", "a lone % at the end" },
        { "an upper-case S", "%S", "'%S' is not a placeholder" },
        { "a placeholder inside single quotes", "'%x'", "'%x' is not a placeholder" },
        { "an unterminated quote", "\"%s", "Unterminated double quote" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SplitParameterPattern(c.pattern, "/f");
            // Reaching this line means no exception was thrown, which fails the case.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(c.mentions), std::string::npos) << e.Message();
            // Checks that the whole pattern appears in the message, so the user can see which
            // setting is wrong.
            EXPECT_NE(e.Message().find(c.pattern), std::string::npos) << "the message names the pattern";
        }
    }
}

} // namespace
} // namespace tarvo
