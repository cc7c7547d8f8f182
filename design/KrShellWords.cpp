/*
 * Both public splitters run the same single pass, Split, which keeps a quoting state (none,
 * single, double) and a current word. inWord marks a word as started even while it is empty, so ""
 * yields one empty word while blanks yield none. With a file name, % sequences are handled before
 * the quoting state is looked at; every error is an EConvertError thrown during the pass.
 */
#include "design/KrShellWords.h"

#include "host/core/Exceptions.h"

#include <optional>

namespace tarvo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters a backslash keeps inside double quotes.
bool EscapableInDoubleQuotes(char c) { return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n'; }

// One pass over the text. With a file name, "%" sequences are placeholders
// (recognised first, in every quoting state); without one "%" is plain.
std::vector<std::string> Split(std::string_view text, const std::optional<std::string>& fileName)
{
    enum TQuoting { qtNone,
        qtSingle,
        qtDouble };
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool fileUsed = false;
    TQuoting quoting = qtNone;
    auto patternError = [&](const std::string& what) {
        return EConvertError("Invalid parameter pattern '" + std::string(text) + "': " + what
            + " (only %s, once, for the file name and %% for a percent sign may follow a percent sign)");
    };
    // Takes the "%" sequence at i; returns how many characters it used.
    auto placeholder = [&](size_t i) -> size_t {
        // next is '\0' both past the end and at a real NUL byte; the '\0' case checks the length
        // again to tell them apart.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (next) {
        case 's':
            // With fileUsed, the pattern "%s %s" throws on reaching the second %s.
            if (fileUsed)
                throw patternError("%s appears more than once");
            fileUsed = true;
            word += *fileName;
            break;
        case '%':
            word += '%';
            break;
        case '\0':
            throw patternError(i + 1 < text.size() ? "a percent sign before a NUL character" : "a lone % at the end");
        default:
            throw patternError(std::string("'%") + next + "' is not a placeholder");
        }
        // A placeholder always starts a word, so %s with an empty file name still yields one empty
        // word.
        inWord = true;
        return 2;
    };

    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        // Checked before the quoting switch, so '%s' with the file name a b gives the single word
        // "a b", since the name is appended whole.
        if (fileName && c == '%') {
            i += placeholder(i);
            continue;
        }
        switch (quoting) {
        case qtSingle:
            if (c == '\'')
                quoting = qtNone;
            else
                word += c;
            ++i;
            break;
        case qtDouble:
            if (c == '"') {
                quoting = qtNone;
                ++i;
            } else if (c == '\\' && i + 1 < text.size() && EscapableInDoubleQuotes(text[i + 1])) {
                if (text[i + 1] != '\n')
                    word += text[i + 1];
                i += 2;
            } else {
                word += c;
                ++i;
            }
            break;
        case qtNone:
            if (IsBlank(c)) {
                if (inWord) {
                    words.push_back(std::move(word));
                    word.clear();
                    inWord = false;
                }
                ++i;
            } else if (c == '\'' || c == '"') {
                // Setting inWord on the opening quote is what lets '' produce an empty word.
                quoting = c == '\'' ? qtSingle : qtDouble;
                inWord = true;
                ++i;
            } else if (c == '\\' && i + 1 < text.size()) {
                // A backslash before a placeholder escapes the placeholder's
                // first character, which is no special character.
                if (text[i + 1] == '\n') {
                    // Backslash-newline joins lines without touching inWord, so it neither starts
                    // nor ends a word.
                    i += 2;
                } else if (fileName && text[i + 1] == '%') {
                    // Only the backslash is skipped; the next step sees the % as a placeholder, so
                    // \%s still inserts the file name.
                    ++i;
                } else {
                    word += text[i + 1];
                    inWord = true;
                    i += 2;
                }
            } else {
                // Also reached by a backslash that is the last character, which is kept as itself.
                word += c;
                inWord = true;
                ++i;
            }
            break;
        }
    }
    // Unterminated quotes are detected only after the whole text, so 'abc throws instead of
    // returning abc.
    switch (quoting) {
    case qtNone:
        break;
    case qtSingle:
    case qtDouble:
        throw EConvertError("Unterminated " + std::string(quoting == qtSingle ? "single" : "double") + " quote in '"
            + std::string(text) + "'");
    }
    // The last word has no blank after it to end it, so it is added here.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace

std::vector<std::string> SplitShellWords(std::string_view text) { return Split(text, std::nullopt); }

std::vector<std::string> SplitParameterPattern(std::string_view pattern, const std::string& fileName)
{
    return Split(pattern, fileName);
}

} // namespace tarvo
