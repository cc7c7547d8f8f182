#pragma once

// The object blocks of form-file text, as the designer cuts, copies and
// pastes components:
//
//   object Skin: TKrSkin              <- First (the object line)
//     Composer = Composer             <- properties, one or more lines each
//     object PlayButton: TKrButton    <- a nested block
//       Left = 348
//     end
//   end                               <- Last (closes the innermost open block)
//
// A line whose text starts with the word object, inherited or inline opens
// a block; a line that is the word end closes the innermost open block.
// Property values never start a line with either word: continued strings
// and list items start with a quote, binary data with hex digits.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::krdesign {

struct TObjectBlock {
    std::string Name; // empty for an unnamed object
    std::string ClassName;
    size_t First { 0 };  // the object line
    size_t Last { 0 };   // the end line
    size_t Indent { 0 }; // spaces before the object line
    std::vector<TObjectBlock> Children;
};

class TFormText {
public:
    // Splits text into lines and finds its blocks. Raises EParserError for
    // an object line without a class, an end without an open block and a
    // block left open at the end of the text.
    explicit TFormText(std::string_view text);

    const std::vector<std::string>& Lines() const { return FLines; }
    // The blocks that no other block holds, in text order.
    const std::vector<TObjectBlock>& Blocks() const { return FBlocks; }
    // The block of the object of that name (ignoring case), at any depth;
    // nil when there is none.
    const TObjectBlock* Find(std::string_view name) const;
    // The lines of a block, shifted so that its object line starts at
    // indent spaces, each ended by a line break.
    std::string BlockText(const TObjectBlock& block, size_t indent) const;

private:
    std::vector<std::string> FLines;
    std::vector<TObjectBlock> FBlocks;
};

// The indentation of a line: how many spaces it starts with.
size_t LineIndent(std::string_view line);

} // namespace tarvo::krdesign
