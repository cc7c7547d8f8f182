#pragma once

#include "host/core/Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// A failure while reading form-file text, at a known line. The message
// names the file (or says the text came from memory) and the line.
class EParserError : public EReadError {
public:
    EParserError(const std::string& fileName, int line, const std::string& what);

    const std::string& FileName() const { return FFileName; }
    int Line() const { return FLine; }
    // The message without the file and line.
    const std::string& What() const { return FWhat; }

private:
    std::string FFileName;
    int FLine;
    std::string FWhat;
};

enum TTokenKind {
    toEOF,
    toSymbol,  // an identifier, possibly dotted: Left, ClipRect.Left, Form1.Button1
    toInteger, // decimal with optional minus sign, or $hex
    toString,  // one or more adjacent 'quoted' parts and #nnn codes
    toChar,    // any other single character: = : [ ] ( ) { } , +
};

// The tokenizer of form-file text (UTF-8; a leading byte-order mark is
// skipped). Line breaks are white space; a token knows the line it starts
// on. Every malformed token raises EParserError.
class TParser {
public:
    explicit TParser(std::string_view text, std::string fileName = {});

    TTokenKind Token() const { return FToken; }
    // The symbol's text, or the decoded value of a string.
    const std::string& TokenString() const { return FTokenString; }
    int64_t TokenInt() const { return FTokenInt; }
    char TokenChar() const { return FTokenChar; }
    int TokenLine() const { return FTokenLine; }
    const std::string& FileName() const { return FFileName; }

    void NextToken();
    // True when the current token is the symbol word, ignoring case.
    bool TokenSymbolIs(std::string_view word) const;
    bool TokenCharIs(char c) const { return FToken == toChar && FTokenChar == c; }
    void CheckChar(char c) const;
    void CheckSymbol() const;
    // With the current token '{': reads hex digit pairs up to '}' and moves
    // to the token after it.
    std::vector<uint8_t> ReadBinary();

    // How the current token reads in a message.
    std::string TokenDescription() const;
    [[noreturn]] void Error(const std::string& what) const;
    [[noreturn]] void ErrorAt(int line, const std::string& what) const;

private:
    int Peek(size_t ahead = 0) const;
    void SkipWhite();
    void ReadNumber();
    void ReadStringToken();
    void ReadSymbol();

    std::string_view FText;
    std::string FFileName;
    size_t FPos { 0 };
    int FLine { 1 };
    TTokenKind FToken { toEOF };
    std::string FTokenString;
    int64_t FTokenInt { 0 };
    char FTokenChar { 0 };
    int FTokenLine { 1 };
};

// One property value as written in a form file, before it is given a type.
struct TFormValue {
    enum TKind {
        fvInteger, // -5, $FF
        fvSymbol,  // True, bsButton, clRed, KrComposer1, nil
        fvString,  // 'text' #13#10 'more', joined with + across lines
        fvSet,     // [fsBold, fsItalic]
        fvList,    // ('a' 'b')
        fvBinary,  // {0A1B...}
    };
    TKind Kind { fvInteger };
    int64_t Int { 0 };
    std::string Text;               // symbol or string
    std::vector<std::string> Items; // set members or list strings
    std::vector<uint8_t> Bytes;
};

// Reads the value that starts at the parser's current token and leaves the
// parser on the token after it.
TFormValue ReadFormValue(TParser& parser);

} // namespace tarvo
