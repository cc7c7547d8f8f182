#pragma once

#include "host/core/Object.h"

#include <string>
#include <vector>

namespace tarvo {

class TStrings;

// Sections of Key=Value lines. Section and key look-up ignores letter case.
// Every value reads back as it was written and never changes the file's
// structure: one with outer blanks, a line break, or enclosing double quotes
// is written in double quotes, its backslashes and line breaks escaped.
class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(std::string fileName)
        : FFileName(std::move(fileName))
    {
    }

    const std::string& FileName() const { return FFileName; }

    // The stored text; the default only when the key is absent.
    virtual std::string ReadString(const std::string& section, const std::string& ident, const std::string& fallback) = 0;
    virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
    // The key names of a section, in file order.
    virtual void ReadSection(const std::string& section, TStrings& strings) = 0;
    virtual void ReadSections(TStrings& strings) = 0;
    // The Key=Value lines of a section.
    virtual void ReadSectionValues(const std::string& section, TStrings& strings) = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
    virtual void UpdateFile() = 0;

    // Decimal or 0x-prefixed hexadecimal; the default when malformed.
    int ReadInteger(const std::string& section, const std::string& ident, int fallback);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    // Any non-zero integer is true; written as "1" or "0".
    bool ReadBool(const std::string& section, const std::string& ident, bool fallback);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    bool SectionExists(const std::string& section);
    bool ValueExists(const std::string& section, const std::string& ident);

private:
    std::string FFileName;
};

// An ini file held in memory: read once when created (a missing file is an
// empty store; an unreadable one raises EFOpenError), written only by
// UpdateFile, which replaces the file atomically. Lines that are neither a
// section header, a comment nor Key=Value are skipped.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const std::string& fileName);

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& fallback) override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    void ReadSection(const std::string& section, TStrings& strings) override;
    void ReadSections(TStrings& strings) override;
    void ReadSectionValues(const std::string& section, TStrings& strings) override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    void UpdateFile() override;

    // Drops every section.
    void Clear();
    // The whole content as the lines UpdateFile writes, and back.
    void GetStrings(TStrings& strings) const;
    void SetStrings(const TStrings& strings);
    void SetText(const std::string& text);
    std::string Text() const;

private:
    struct Entry {
        std::string Key;
        std::string Value;
    };
    struct Section {
        std::string Name;
        std::vector<Entry> Entries;
    };
    Section* FindSection(const std::string& name);
    Section& AddSection(const std::string& name);
    Entry* FindEntry(Section& section, const std::string& ident);

    std::vector<Section> FSections;
};

// An ini file that every read and write goes straight to, the way a
// system's private-profile store works: reads parse the file afresh (a
// missing file reads as empty), writes edit its lines in place and replace
// it atomically, keeping comments and the order of everything else. One
// enclosing pair of double quotes around a value is dropped on reading.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::string& fileName)
        : TCustomIniFile(fileName)
    {
    }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& fallback) override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    void ReadSection(const std::string& section, TStrings& strings) override;
    void ReadSections(TStrings& strings) override;
    void ReadSectionValues(const std::string& section, TStrings& strings) override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    void UpdateFile() override { }
};

} // namespace tarvo
