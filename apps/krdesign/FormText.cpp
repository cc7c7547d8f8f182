/*
 * Splits form-file text into lines and, in one pass, builds a tree of object blocks, each holding
 * its name, class, first and last line and indent. A stack of open blocks drives the build: an
 * object line pushes a block, and an end line pops the innermost one into its parent's Children or
 * into FBlocks. Find and BlockText read only what the constructor built: FLines, and the line
 * numbers stored in the blocks.
 */
#include "apps/krdesign/FormText.h"

#include "host/core/Unicode.h"
#include "host/streaming/Parser.h"

#include <algorithm>
#include <cctype>

namespace tarvo::krdesign {

namespace {

// The first word of a line (letters, digits, '_' and '.'), and what follows it.
std::string_view FirstWord(std::string_view text, std::string_view& rest)
{
    // Stops at the first character outside letters, digits, '_' and '.'; for example "PlayButton:
    // TKrButton" gives "PlayButton" with rest ": TKrButton", and text starting with a blank gives
    // an empty word.
    size_t end = 0;
    while (end < text.size()
        && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.'))
        ++end;
    rest = text.substr(end);
    return text.substr(0, end);
}

std::string_view Stripped(std::string_view text)
{
    // Leading blanks are spaces and tabs only, while the end also drops '\r'; an all-blank line
    // gives an empty view.
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

} // namespace

// Only spaces count; a tab ends the count.
size_t LineIndent(std::string_view line)
{
    size_t n = 0;
    while (n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

TFormText::TFormText(std::string_view text)
{
    // A trailing line break adds no empty last line, because the loop stops once start reaches the
    // end; empty text gives no lines and no blocks.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        FLines.emplace_back(line);
        start = end + 1;
    }

    // The blocks open at the current line, outermost first; each is built
    // in place and moved into its holder when its end line comes.
    std::vector<TObjectBlock> open;
    for (size_t i = 0; i < FLines.size(); ++i) {
        std::string_view line = Stripped(FLines[i]);
        std::string_view rest;
        std::string_view word = FirstWord(line, rest);
        int lineNumber = static_cast<int>(i + 1);
        // Matches "end" in any case with only blanks after it; "end;" is not a close, and neither
        // is "end.", because '.' belongs to the word.
        if (AnsiSameText(word, "end") && Stripped(rest).empty()) {
            if (open.empty())
                throw EParserError({}, lineNumber, "'end' without an object");
            TObjectBlock block = std::move(open.back());
            open.pop_back();
            // Inner blocks close before their holders, so each Children list fills in text order.
            block.Last = i;
            (open.empty() ? FBlocks : open.back().Children).push_back(std::move(block));
            continue;
        }
        if (!AnsiSameText(word, "object") && !AnsiSameText(word, "inherited") && !AnsiSameText(word, "inline"))
            continue;
        // A keyword must be followed by a blank, so a bare "object" line opens nothing.
        if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t'))
            continue;
        TObjectBlock block;
        block.First = i;
        block.Indent = LineIndent(FLines[i]);
        std::string_view header = Stripped(rest);
        std::string_view afterName;
        std::string_view first = FirstWord(header, afterName);
        afterName = Stripped(afterName);
        // "Skin: TKrSkin" gives Name "Skin" and ClassName "TKrSkin"; "TKrSkin" alone gives only
        // the class.
        if (!afterName.empty() && afterName.front() == ':') {
            block.Name = first;
            std::string_view ignored;
            block.ClassName = FirstWord(Stripped(afterName.substr(1)), ignored);
        } else {
            block.ClassName = first;
        }
        // For example "object Skin:" with nothing after the colon.
        if (block.ClassName.empty())
            throw EParserError({}, lineNumber, "an object without a class");
        open.push_back(std::move(block));
    }
    if (!open.empty())
        throw EParserError({}, static_cast<int>(FLines.size()), "object " + open.back().Name + " has no 'end'");
}

const TObjectBlock* TFormText::Find(std::string_view name) const
{
    // Every top-level name is checked before any child list; child lists are then taken
    // last-pushed-first, and that order decides which match returns when names repeat. The pointer
    // points into this object's tree.
    std::vector<const std::vector<TObjectBlock>*> lists { &FBlocks };
    while (!lists.empty()) {
        const std::vector<TObjectBlock>* list = lists.back();
        lists.pop_back();
        for (const TObjectBlock& block : *list) {
            if (AnsiSameText(block.Name, name))
                return &block;
            lists.push_back(&block.Children);
        }
    }
    return nullptr;
}

std::string TFormText::BlockText(const TObjectBlock& block, size_t indent) const
{
    std::string text;
    // With Indent 2 and indent 0, "    Left = 348" becomes "  Left = 348".
    for (size_t i = block.First; i <= block.Last; ++i) {
        const std::string& line = FLines[i];
        // Lines indented less than the object line (a hand-made text) keep
        // what indentation they have beyond zero.
        size_t own = std::min(LineIndent(line), block.Indent);
        text.append(indent, ' ');
        text.append(line, own, std::string::npos);
        text += '\n';
    }
    return text;
}

} // namespace tarvo::krdesign
