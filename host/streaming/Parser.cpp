/*
 * Turns form-file text into tokens, then assembles tokens into untyped property values. TParser
 * keeps a string_view into the caller's text, so that text must outlive it, and it always has one
 * current token loaded: the constructor reads the first one, NextToken moves on, and the Check and
 * Is helpers inspect it. ReadFormValue consumes one complete value starting at the current token,
 * calling ReadBinary for brace data, which scans raw characters rather than tokens. Every error
 * throws EParserError carrying the file name and line.
 */
#include "host/streaming/Parser.h"

#include "host/core/Unicode.h"

#include <limits>

namespace tarvo {

namespace {

// Only ASCII letters and underscore start or continue identifiers; outside strings, NextToken
// rejects bytes of 0x7F and above.
bool IsAlpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }
int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Location(const std::string& fileName, int line)
{
    std::string where = fileName.empty() ? "Error in form text" : "Error in form file \"" + fileName + "\"";
    return where + " at line " + std::to_string(line) + ": ";
}

} // namespace

EParserError::EParserError(const std::string& fileName, int line, const std::string& what)
    : EReadError(Location(fileName, line) + what)
    , FFileName(fileName)
    , FLine(line)
    , FWhat(what)
{
}

TParser::TParser(std::string_view text, std::string fileName)
    : FText(text)
    , FFileName(std::move(fileName))
{
    // A UTF-8 byte-order mark at the very start is skipped; the constructor then loads the first
    // token so that Token() is valid immediately.
    if (FText.substr(0, 3) == "\xEF\xBB\xBF")
        FPos = 3;
    NextToken();
}

int TParser::Peek(size_t ahead) const
{
    size_t at = FPos + ahead;
    // Bytes are returned unsigned, so UTF-8 bytes stay positive and -1 can mean end of text.
    return at < FText.size() ? static_cast<unsigned char>(FText[at]) : -1;
}

void TParser::SkipWhite()
{
    for (;;) {
        int c = Peek();
        // A CRLF pair counts as one line: the '\r' is passed over without counting and the
        // following '\n' counts. A lone '\r' counts on its own.
        if (c == '\n') {
            ++FLine;
        } else if (c == '\r') {
            if (Peek(1) != '\n')
                ++FLine;
        } else if (c != ' ' && c != '\t' && c != '\f' && c != '\v') {
            return;
        }
        ++FPos;
    }
}

void TParser::NextToken()
{
    SkipWhite();
    // The line is recorded after white space is skipped, so errors point at the token's own line.
    FTokenLine = FLine;
    FTokenString.clear();
    FTokenInt = 0;
    FTokenChar = 0;
    int c = Peek();
    if (c < 0) {
        FToken = toEOF;
    } else if (IsAlpha(c)) {
        ReadSymbol();
    } else if (IsDigit(c) || (c == '-' && IsDigit(Peek(1))) || (c == '$' && HexValue(Peek(1)) >= 0)) {
        ReadNumber();
    } else if (c == '\'' || c == '#') {
        ReadStringToken();
    } else if (c > ' ' && c < 0x7F) {
        FToken = toChar;
        FTokenChar = static_cast<char>(c);
        ++FPos;
    } else {
        // Control characters and any byte of 0x7F or above outside a string stop parsing here.
        Error("unexpected character #" + std::to_string(c));
    }
}

void TParser::ReadSymbol()
{
    size_t start = FPos;
    for (;;) {
        while (IsAlnum(Peek()))
            ++FPos;
        // A dot joins the symbol only when a letter or underscore follows it, so Font.Name is one
        // symbol while a trailing dot is left for the next token.
        if (Peek() == '.' && IsAlpha(Peek(1)))
            ++FPos;
        else
            break;
    }
    FToken = toSymbol;
    FTokenString.assign(FText.substr(start, FPos - start));
}

void TParser::ReadNumber()
{
    FToken = toInteger;
    if (Peek() == '$') {
        ++FPos;
        uint64_t value = 0;
        int digits = 0;
        for (int d; (d = HexValue(Peek())) >= 0; ++FPos) {
            value = value * 16 + static_cast<uint64_t>(d);
            // Each digit is checked so the value never exceeds INT64_MAX, and a 17th digit is
            // refused outright, since another multiply by 16 could overflow 64 bits. Example:
            // $7FFFFFFFFFFFFFFF is accepted; $8000000000000000 is too large.
            if (++digits > 16 || value > uint64_t { std::numeric_limits<int64_t>::max() })
                Error("number too large");
        }
        FTokenInt = static_cast<int64_t>(value);
    } else {
        bool negative = Peek() == '-';
        if (negative)
            ++FPos;
        // The magnitude may reach 2^63 for the most negative value.
        const uint64_t limit = uint64_t { std::numeric_limits<int64_t>::max() } + (negative ? 1 : 0);
        uint64_t value = 0;
        for (; IsDigit(Peek()); ++FPos) {
            uint64_t d = static_cast<uint64_t>(Peek() - '0');
            // Testing before multiplying keeps value*10+d within limit. Example: for
            // -9223372036854775808, value is 922337203685477580 at the last digit, and (2^63 - 8)
            // / 10 equals it, so the 8 is accepted; value becomes 2^63, which 0 - value turns into
            // INT64_MIN.
            if (value > (limit - d) / 10)
                Error("number too large");
            value = value * 10 + d;
        }
        if (Peek() == '.' && IsDigit(Peek(1)))
            Error("floating-point numbers are not supported");
        FTokenInt = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
    }
    // A letter or digit right after the number, as in 12px or $FFG, makes the whole token invalid
    // instead of splitting it.
    if (IsAlnum(Peek()))
        Error("invalid number");
}

void TParser::ReadStringToken()
{
    FToken = toString;
    // Quoted parts and # codes with nothing between them form one token, so 'a'#13#10'b' is a
    // single string, while 'a' 'b' with a space is two string tokens.
    for (;;) {
        int c = Peek();
        if (c == '\'') {
            ++FPos;
            for (;;) {
                int d = Peek();
                // A quoted part cannot span lines; text crosses lines through # codes or '+'
                // joins.
                if (d < 0 || d == '\n' || d == '\r')
                    Error("unterminated string");
                ++FPos;
                // A doubled quote inside the string stands for one quote character; a single quote
                // ends this part.
                if (d == '\'') {
                    if (Peek() != '\'')
                        break;
                    ++FPos;
                }
                FTokenString.push_back(static_cast<char>(d));
            }
        } else if (c == '#') {
            ++FPos;
            uint32_t code = 0;
            bool any = false;
            if (Peek() == '$') {
                ++FPos;
                for (int d; (d = HexValue(Peek())) >= 0; ++FPos, any = true)
                    if ((code = code * 16 + static_cast<uint32_t>(d)) > 0x10FFFF)
                        Error("character code too large");
            } else {
                for (; IsDigit(Peek()); ++FPos, any = true)
                    if ((code = code * 10 + static_cast<uint32_t>(Peek() - '0')) > 0x10FFFF)
                        Error("character code too large");
            }
            if (!any)
                Error("character code expected after '#'");
            // Code points up to 0x10FFFF are allowed except the UTF-16 surrogate range, which has
            // no UTF-8 encoding. The code is appended as UTF-8.
            if (code >= 0xD800 && code <= 0xDFFF)
                Error("character code " + std::to_string(code) + " is not a character");
            AppendUtf8(FTokenString, static_cast<char32_t>(code));
        } else {
            return;
        }
    }
}

bool TParser::TokenSymbolIs(std::string_view word) const
{
    return FToken == toSymbol && AnsiSameText(FTokenString, word);
}

void TParser::CheckChar(char c) const
{
    if (!TokenCharIs(c))
        Error(std::string("'") + c + "' expected but " + TokenDescription() + " found");
}

void TParser::CheckSymbol() const
{
    if (FToken != toSymbol)
        Error("identifier expected but " + TokenDescription() + " found");
}

std::vector<uint8_t> TParser::ReadBinary()
{
    CheckChar('{');
    std::vector<uint8_t> bytes;
    int high = -1;
    for (;;) {
        // Digits are read as raw characters with white space skipped between them, so binary data
        // can span many lines. The '{' itself was already consumed as the current token.
        SkipWhite();
        int c = Peek();
        if (c < 0)
            Error("binary data not closed by '}'");
        ++FPos;
        if (c == '}')
            break;
        int d = HexValue(c);
        // ErrorAt uses the current line rather than the token line, because the bad digit may sit
        // many lines after the '{'.
        if (d < 0)
            ErrorAt(FLine, "invalid character in binary data");
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0)
        ErrorAt(FLine, "odd number of hex digits in binary data");
    // Loads the token after '}' so that the caller carries on as it would after any other value.
    NextToken();
    return bytes;
}

std::string TParser::TokenDescription() const
{
    switch (FToken) {
    case toEOF:
        return "end of file";
    case toSymbol:
        return "'" + FTokenString + "'";
    case toInteger:
        return "number " + std::to_string(FTokenInt);
    case toString:
        return "a string";
    case toChar:
        return std::string("'") + FTokenChar + "'";
    }
    return {};
}

void TParser::Error(const std::string& what) const { ErrorAt(FTokenLine, what); }

void TParser::ErrorAt(int line, const std::string& what) const { throw EParserError(FFileName, line, what); }

TFormValue ReadFormValue(TParser& parser)
{
    TFormValue value;
    // A string value may continue with '+' and another string, possibly on a later line, and the
    // parts are concatenated.
    auto readString = [&parser] {
        std::string text = parser.TokenString();
        parser.NextToken();
        while (parser.TokenCharIs('+')) {
            parser.NextToken();
            if (parser.Token() != toString)
                parser.Error("string expected after '+' but " + parser.TokenDescription() + " found");
            text += parser.TokenString();
            parser.NextToken();
        }
        return text;
    };
    switch (parser.Token()) {
    case toInteger:
        value.Kind = TFormValue::fvInteger;
        value.Int = parser.TokenInt();
        parser.NextToken();
        return value;
    case toSymbol:
        value.Kind = TFormValue::fvSymbol;
        value.Text = parser.TokenString();
        parser.NextToken();
        return value;
    case toString:
        value.Kind = TFormValue::fvString;
        value.Text = readString();
        return value;
    case toChar:
        break;
    case toEOF:
        // Error does not return, so end of file never reaches the character cases below.
        parser.Error("value expected but end of file found");
    }
    // A leading '+' is allowed on a number; +-5 is refused because the token after '+' is already
    // negative.
    if (parser.TokenCharIs('+')) {
        parser.NextToken();
        if (parser.Token() != toInteger || parser.TokenInt() < 0)
            parser.Error("number expected after '+'");
        value.Kind = TFormValue::fvInteger;
        value.Int = parser.TokenInt();
        parser.NextToken();
    } else if (parser.TokenCharIs('[')) {
        value.Kind = TFormValue::fvSet;
        parser.NextToken();
        // An empty set [] is valid. Otherwise members must be identifiers separated by commas, so
        // a trailing comma fails at CheckSymbol.
        if (parser.TokenCharIs(']')) {
            parser.NextToken();
            return value;
        }
        for (;;) {
            parser.CheckSymbol();
            value.Items.push_back(parser.TokenString());
            parser.NextToken();
            if (parser.TokenCharIs(']'))
                break;
            if (!parser.TokenCharIs(','))
                parser.Error("',' or ']' expected but " + parser.TokenDescription() + " found");
            parser.NextToken();
        }
        parser.NextToken();
    } else if (parser.TokenCharIs('(')) {
        value.Kind = TFormValue::fvList;
        parser.NextToken();
        // Each list item is one string, itself possibly joined with '+'. Adjacent strings
        // separated by white space are separate items, as in ('a' 'b').
        while (!parser.TokenCharIs(')')) {
            if (parser.Token() != toString)
                parser.Error("string or ')' expected but " + parser.TokenDescription() + " found");
            value.Items.push_back(readString());
        }
        parser.NextToken();
    } else if (parser.TokenCharIs('{')) {
        value.Kind = TFormValue::fvBinary;
        value.Bytes = parser.ReadBinary();
    } else {
        parser.Error("value expected but " + parser.TokenDescription() + " found");
    }
    return value;
}

} // namespace tarvo
