/*
 * Reads and writes ini text in two ways that share one line scanner and one value encoding.
 * ScanLine sorts each line into a section header, a Key=Value line or anything else, and
 * EncodeValue and DecodeValue let values survive being stored on a trimmed line. TMemIniFile
 * parses the whole file into a vector of sections when it is created and writes it back through
 * GetStrings only in UpdateFile. TIniFile rereads the file's lines on every call, finds the
 * section and key with FindSectionSpan and FindKeyLine, and rewrites all lines through WriteLines.
 * Both match names with AnsiSameText and use the first matching key of a section.
 */
#include "host/core/IniFiles.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Strings.h"
#include "host/core/SysUtils.h"
#include "host/core/Unicode.h"

namespace tarvo {

namespace {

// One line of ini text as the scanner sees it.
struct IniLine {
    enum Kind { Other, Section, Key } Kind { Other };
    std::string Name; // section name or key, trimmed
    std::string Value; // value, trimmed
};

IniLine ScanLine(const std::string& raw)
{
    IniLine line;
    // Trimming first means blanks before ';' or '[' still give a comment or header, and names and
    // values lose their outer blanks.
    std::string s = Trim(raw);
    if (s.empty() || s[0] == ';')
        return line;
    // A lone "[" is not a header because its last character is also '['; "[]" gives a section with
    // an empty name.
    if (s.front() == '[' && s.back() == ']' && s.size() >= 2) {
        line.Kind = IniLine::Section;
        line.Name = Trim(s.substr(1, s.size() - 2));
        return line;
    }
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c"; a non-header line
    // without '=' is Other and ignored.
    auto eq = s.find('=');
    if (eq == std::string::npos)
        return line;
    line.Kind = IniLine::Key;
    line.Name = Trim(s.substr(0, eq));
    line.Value = Trim(s.substr(eq + 1));
    return line;
}

// Value text on a line. Reading trims a value, so a value with outer blanks
// would lose them; a line break would end the line and let the rest of the
// value read as keys and sections of its own. Such a value, and one that is
// itself enclosed in double quotes, is written in double quotes with its
// backslashes and line breaks escaped (\\, \n, \r). Reading drops the
// quotes and the escapes only when the text is exactly what writing some
// value gives, so every value reads back as written, and a line of an
// older file (written raw) reads as it always did unless it happens to be
// in that very form.
bool NeedsQuotes(const std::string& value)
{
    // An empty value is written bare, since "k=" already reads back as empty.
    if (value.empty())
        return false;
    // For example " x" trims to one character against two, so it is quoted.
    if (Trim(value).size() != value.size())
        return true;
    // A value already enclosed in quotes gets a second pair, so DecodeValue gives the inner pair
    // back instead of stripping it.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return true;
    return value.find_first_of("\r\n") != std::string::npos;
}

std::string EncodeValue(const std::string& value)
{
    if (!NeedsQuotes(value))
        return value;
    std::string out = "\"";
    // Only backslash, LF and CR are escaped; inner double quotes are copied as they are, because
    // decoding looks only at the outer pair.
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += '"';
    return out;
}

// What becomes of the quotes around a value that writing did not produce: a
// memory ini file keeps them, a private-profile one drops one pair (its
// rule from before).
enum TStrayQuotes { sqKeep, sqDrop };

// The value a trimmed line value stands for.
std::string DecodeValue(const std::string& text, TStrayQuotes strayQuotes)
{
    // Text not enclosed in a pair of quotes, including a single '"', is returned unchanged.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text;
    std::string inner = text.substr(1, text.size() - 2);
    std::string value;
    // Stays true only while every backslash is followed by a backslash, 'n' or 'r'; any other
    // escape, or a trailing lone backslash (next is '\0'), ends the loop and marks the text as not
    // produced by EncodeValue.
    bool escaped = true;
    for (size_t i = 0; i < inner.size() && escaped; ++i) {
        if (inner[i] != '\\') {
            value += inner[i];
            continue;
        }
        char next = i + 1 < inner.size() ? inner[i + 1] : '\0';
        // Skips the escape's second character; after a trailing backslash this steps past the end
        // and the loop stops.
        ++i;
        switch (next) {
        case '\\':
            value += '\\';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        default:
            escaped = false;
        }
    }
    // Re-encoding rejects text that decodes but is not in canonical form: quoted abc decodes to
    // abc, which encodes bare, so it counts as stray quotes; quoted " x" decodes to " x", which
    // encodes back to the same text and is returned.
    if (escaped && EncodeValue(value) == text)
        return value;
    // sqDrop returns the inner text raw, without undoing any escapes.
    switch (strayQuotes) {
    case sqKeep:
        return text;
    case sqDrop:
        return inner;
    }
    return text;
}

std::vector<std::string> ReadLines(const std::string& fileName)
{
    TStringList lines;
    // A missing file gives no lines, so reads return their defaults and a write starts the file
    // from nothing.
    if (FileExists(fileName))
        lines.LoadFromFile(fileName);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i)
        out.push_back(lines.Strings(i));
    return out;
}

void WriteLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    std::string text;
    // Every line, the last included, ends with '\n', and the whole text is built before
    // SaveFileAtomically replaces the target in one step.
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    SaveFileAtomically(fileName, [&](TStream& s) { s.WriteBuffer(text.data(), static_cast<int64_t>(text.size())); });
}

} // namespace

// TCustomIniFile

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int fallback)
{
    std::string text = ReadString(section, ident, "");
    // At least one character must follow the prefix; "0x" alone goes to StrToIntDef.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        try {
            size_t used = 0;
            // stoul throws when there are no digits or the number is out of range; the catch turns
            // that into the fallback.
            unsigned long v = std::stoul(text.substr(2), &used, 16);
            // used must cover every character after the prefix, so "0x1G" fails; values up to
            // 0xFFFFFFFF wrap into int, so "0xFFFFFFFF" reads as -1.
            if (used == text.size() - 2 && v <= 0xFFFFFFFFul)
                return static_cast<int>(static_cast<uint32_t>(v));
        } catch (const std::exception&) {
        }
        // A malformed hex value gives the fallback, with no decimal parse tried.
        return fallback;
    }
    return StrToIntDef(text, fallback);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool fallback)
{
    // The fallback passes through ReadInteger as 1 or 0, so an absent or malformed value returns
    // it unchanged, and any non-zero number such as "0x10" is true.
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

bool TCustomIniFile::SectionExists(const std::string& section)
{
    // Each call lists every section, which for TIniFile means a file read; the name match is
    // whatever TStringList::IndexOf compares.
    TStringList sections;
    ReadSections(sections);
    return sections.IndexOf(section) >= 0;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident)
{
    TStringList keys;
    ReadSection(section, keys);
    return keys.IndexOf(ident) >= 0;
}

// TMemIniFile

TMemIniFile::TMemIniFile(const std::string& fileName)
    : TCustomIniFile(fileName)
{
    // An empty name or an absent file gives an empty store; errors from LoadFromFile propagate.
    if (!fileName.empty() && FileExists(fileName)) {
        TStringList lines;
        lines.LoadFromFile(fileName);
        SetStrings(lines);
    }
}

TMemIniFile::Section* TMemIniFile::FindSection(const std::string& name)
{
    // Linear case-insensitive search, so names that differ only in case address one section.
    for (auto& section : FSections)
        if (AnsiSameText(section.Name, name))
            return &section;
    return nullptr;
}

TMemIniFile::Section& TMemIniFile::AddSection(const std::string& name)
{
    if (Section* existing = FindSection(name))
        return *existing;
    // The reference points into FSections, and a later push_back may move it, so it has to be used
    // before another section is added.
    FSections.push_back(Section { name, {} });
    return FSections.back();
}

TMemIniFile::Entry* TMemIniFile::FindEntry(Section& section, const std::string& ident)
{
    for (auto& entry : section.Entries)
        if (AnsiSameText(entry.Key, ident))
            return &entry;
    return nullptr;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& fallback)
{
    Section* s = FindSection(section);
    Entry* e = s ? FindEntry(*s, ident) : nullptr;
    return e ? e->Value : fallback;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    // A new section is appended after all others; an existing key keeps its place and its stored
    // letter case, and only its value changes.
    Section& s = AddSection(section);
    if (Entry* e = FindEntry(s, ident))
        e->Value = value;
    else
        s.Entries.push_back(Entry { ident, value });
}

void TMemIniFile::ReadSection(const std::string& section, TStrings& strings)
{
    strings.BeginUpdate();
    // The target is cleared first, so a missing section leaves it empty.
    strings.Clear();
    if (Section* s = FindSection(section))
        for (auto& entry : s->Entries)
            strings.Add(entry.Key);
    strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStrings& strings)
{
    strings.BeginUpdate();
    strings.Clear();
    for (auto& section : FSections)
        strings.Add(section.Name);
    strings.EndUpdate();
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStrings& strings)
{
    strings.BeginUpdate();
    strings.Clear();
    if (Section* s = FindSection(section))
        for (auto& entry : s->Entries)
            strings.Add(entry.Key + "=" + entry.Value);
    strings.EndUpdate();
}

void TMemIniFile::EraseSection(const std::string& section)
{
    // Removes every case-insensitive match; nothing happens when there is none.
    std::erase_if(FSections, [&](const Section& s) { return AnsiSameText(s.Name, section); });
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    if (Section* s = FindSection(section))
        std::erase_if(s->Entries, [&](const Entry& e) { return AnsiSameText(e.Key, ident); });
}

void TMemIniFile::Clear() { FSections.clear(); }

void TMemIniFile::GetStrings(TStrings& strings) const
{
    strings.BeginUpdate();
    strings.Clear();
    for (auto& section : FSections) {
        // Each section is followed by a blank line; keys are written as stored and only values are
        // encoded.
        strings.Add("[" + section.Name + "]");
        for (auto& entry : section.Entries)
            strings.Add(entry.Key + "=" + EncodeValue(entry.Value));
        strings.Add("");
    }
    strings.EndUpdate();
}

void TMemIniFile::SetStrings(const TStrings& strings)
{
    // Replaces the whole store; a section repeated in the input merges into the first through
    // AddSection.
    Clear();
    Section* current = nullptr;
    for (int i = 0; i < strings.Count(); ++i) {
        IniLine line = ScanLine(strings.Strings(i));
        switch (line.Kind) {
        case IniLine::Section:
            current = &AddSection(line.Name);
            break;
        case IniLine::Key:
            // Keys before the first section have nowhere to go. A key that
            // appears twice keeps its first value, as a reader would see it.
            if (current && !FindEntry(*current, line.Name))
                current->Entries.push_back(Entry { line.Name, DecodeValue(line.Value, sqKeep) });
            break;
        case IniLine::Other:
            break;
        }
    }
}

void TMemIniFile::SetText(const std::string& text)
{
    TStringList lines;
    // A leading UTF-8 byte order mark is stripped so it does not become part of the first line.
    lines.SetText(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    SetStrings(lines);
}

std::string TMemIniFile::Text() const
{
    TStringList lines;
    GetStrings(lines);
    return lines.Text();
}

void TMemIniFile::UpdateFile()
{
    // The text is built before saving, so a failure while building it leaves the file as it was.
    std::string text = Text();
    SaveFileAtomically(FileName(), [&](TStream& s) { s.WriteBuffer(text.data(), static_cast<int64_t>(text.size())); });
}

// TIniFile

namespace {

// Where a section's lines lie in a file: its header and one past its last
// key line (so new keys go after the last key, before trailing blanks).
struct SectionSpan {
    // -1 means the section was not found; FindSectionSpan sets both fields together.
    long Header { -1 };
    long EndOfKeys { -1 };
};

SectionSpan FindSectionSpan(const std::vector<std::string>& lines, const std::string& section)
{
    SectionSpan span;
    // The first matching header opens the span and the next header of any name closes it; later
    // headers with the same name are never examined.
    for (size_t i = 0; i < lines.size(); ++i) {
        IniLine line = ScanLine(lines[i]);
        if (line.Kind == IniLine::Section) {
            if (span.Header >= 0)
                break;
            if (AnsiSameText(line.Name, section)) {
                span.Header = static_cast<long>(i);
                span.EndOfKeys = span.Header + 1;
            }
        } else if (line.Kind == IniLine::Key && span.Header >= 0) {
            // Only key lines move the end, so comments and blanks after the last key lie outside
            // the span.
            span.EndOfKeys = static_cast<long>(i) + 1;
        }
    }
    return span;
}

long FindKeyLine(const std::vector<std::string>& lines, const SectionSpan& span, const std::string& ident)
{
    for (long i = span.Header + 1; i < span.EndOfKeys; ++i) {
        IniLine line = ScanLine(lines[static_cast<size_t>(i)]);
        if (line.Kind == IniLine::Key && AnsiSameText(line.Name, ident))
            return i;
    }
    return -1;
}


} // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& fallback)
{
    auto lines = ReadLines(FileName());
    SectionSpan span = FindSectionSpan(lines, section);
    if (span.Header < 0)
        return fallback;
    long key = FindKeyLine(lines, span, ident);
    // sqDrop strips one stray pair of quotes from a value that EncodeValue did not produce.
    return key < 0 ? fallback : DecodeValue(ScanLine(lines[static_cast<size_t>(key)]).Value, sqDrop);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    auto lines = ReadLines(FileName());
    std::string entry = ident + "=" + EncodeValue(value);
    SectionSpan span = FindSectionSpan(lines, section);
    if (span.Header < 0) {
        // A new section goes at the end, after one blank line unless the file is empty or already
        // ends with a blank.
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    } else if (long key = FindKeyLine(lines, span, ident); key >= 0) {
        // The whole line is replaced, so the key takes the caller's letter case.
        lines[static_cast<size_t>(key)] = entry;
    } else {
        // Inserted right after the last key, so the section's trailing comments and blank lines
        // stay below it.
        lines.insert(lines.begin() + span.EndOfKeys, entry);
    }
    WriteLines(FileName(), lines);
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings)
{
    auto lines = ReadLines(FileName());
    SectionSpan span = FindSectionSpan(lines, section);
    strings.BeginUpdate();
    strings.Clear();
    // With no section, Header + 1 is 0 and EndOfKeys is -1, so nothing is added.
    for (long i = span.Header + 1; span.Header >= 0 && i < span.EndOfKeys; ++i) {
        IniLine line = ScanLine(lines[static_cast<size_t>(i)]);
        if (line.Kind == IniLine::Key)
            strings.Add(line.Name);
    }
    strings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& strings)
{
    strings.BeginUpdate();
    strings.Clear();
    for (const auto& raw : ReadLines(FileName())) {
        IniLine line = ScanLine(raw);
        // Each section is listed once, in order of first appearance; whether a name that differs
        // only in case counts as a repeat depends on IndexOf.
        if (line.Kind == IniLine::Section && strings.IndexOf(line.Name) < 0)
            strings.Add(line.Name);
    }
    strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings)
{
    auto lines = ReadLines(FileName());
    SectionSpan span = FindSectionSpan(lines, section);
    strings.BeginUpdate();
    strings.Clear();
    for (long i = span.Header + 1; span.Header >= 0 && i < span.EndOfKeys; ++i) {
        IniLine line = ScanLine(lines[static_cast<size_t>(i)]);
        if (line.Kind == IniLine::Key)
            strings.Add(line.Name + "=" + DecodeValue(line.Value, sqDrop));
    }
    strings.EndUpdate();
}

void TIniFile::EraseSection(const std::string& section)
{
    auto lines = ReadLines(FileName());
    SectionSpan span = FindSectionSpan(lines, section);
    if (span.Header < 0)
        return;
    // Erases from the header up to the next header or the end of the file, so comments and blanks
    // after the last key go with it, unlike EndOfKeys.
    size_t end = static_cast<size_t>(span.Header) + 1;
    while (end < lines.size() && ScanLine(lines[end]).Kind != IniLine::Section)
        ++end;
    lines.erase(lines.begin() + span.Header, lines.begin() + static_cast<long>(end));
    WriteLines(FileName(), lines);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    auto lines = ReadLines(FileName());
    SectionSpan span = FindSectionSpan(lines, section);
    long key = span.Header < 0 ? -1 : FindKeyLine(lines, span, ident);
    if (key < 0)
        return;
    // Only the first matching key line goes; a later duplicate in the same section is what the
    // next read finds.
    lines.erase(lines.begin() + key);
    WriteLines(FileName(), lines);
}

} // namespace tarvo
