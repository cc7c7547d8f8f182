/*
 * Serializes a component tree into the text form format that FormReader reads. TWriter starts at
 * the root, writing for each component an "object Name: Class" header, then its published
 * properties, with dotted prefixes for sub-objects. It then writes the binary data that
 * DefineProperties reports through DefineBinaryProperty, then the children the root owns, then
 * "end". FWritten, FPrefix and FLevel are shared state across the recursion. Failures inside a
 * property or DefineProperties are rethrown as EWriteError naming the property. The three public
 * functions differ only in where the finished text goes.
 */
#include "host/streaming/FormWriter.h"

#include "host/core/FileUtils.h"
#include "host/core/Filer.h"
#include "host/streaming/ClassRegistry.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/TypInfo.h"

#include <unordered_set>

namespace tarvo {

namespace {

// Bytes of string text per line before the writer continues with '+'.
constexpr size_t StringLineLength = 64;
// Bytes of binary data per line.
constexpr size_t BinaryLineBytes = 32;
// Sub-objects inside sub-objects (Font.Name is one level).
constexpr int MaxSubObjectDepth = 16;

std::string Indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

// The form-file spelling of text; continuation lines start at level.
std::string QuoteString(std::string_view text, int level)
{
    if (text.empty())
        return "''";
    std::string out;
    bool quoted = false;
    size_t lineLength = 0;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Breaking only before a byte that is not a UTF-8 continuation byte keeps multi-byte
        // characters whole, so a line may run slightly past 64 bytes.
        bool continuationByte = byte >= 0x80 && byte < 0xC0;
        if (lineLength >= StringLineLength && !continuationByte) {
            if (quoted)
                out += '\'';
            quoted = false;
            out += " +\n" + Indent(level);
            lineLength = 0;
        }
        // Control bytes are written as #n outside quotes. For example, "a<tab>b" becomes 'a'#9'b'
        // and "it's" becomes 'it''s'.
        if (byte < 0x20 || byte == 0x7F) {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#' + std::to_string(byte);
        } else {
            if (!quoted)
                out += '\'';
            quoted = true;
            out += c == '\'' ? std::string("''") : std::string(1, c);
        }
        // Each source byte counts once, even an apostrophe that is written doubled.
        ++lineLength;
    }
    if (quoted)
        out += '\'';
    return out;
}

class TWriter final : public TFiler {
public:
    explicit TWriter(TComponent* root)
        : FRoot(root)
    {
    }

    // The output is moved out, so each TWriter produces its text once.
    std::string Write()
    {
        WriteObject(FRoot, 1);
        return std::move(FOut);
    }

    void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
        bool hasData) override;

private:
    void WriteObject(TComponent* component, int depth);
    void WriteProperties(TPersistent* object, const TClassInfo* info, const std::string& prefix, int level,
        int subDepth);
    void WriteProperty(TPersistent* object, const TPropInfo& prop, const std::string& name, int level, int subDepth);
    void Line(int level, const std::string& text) { FOut += Indent(level) + text + '\n'; }

    TComponent* FRoot;
    std::string FOut;
    std::unordered_set<const TComponent*> FWritten;
    // Where DefineBinaryProperty writes while DefineProperties runs.
    std::string FPrefix;
    int FLevel { 0 };
};

void TWriter::WriteObject(TComponent* component, int depth)
{
    std::string what = component->Name().empty() ? "a " + component->ClassName() : component->Name();
    if (depth > MaxObjectDepth)
        throw EWriteError("Cannot write " + what + ": components are nested more than "
            + std::to_string(MaxObjectDepth) + " levels deep");
    // A component met a second time, for example one listed twice by GetChildren, stops the write
    // instead of appearing twice.
    if (!FWritten.insert(component).second)
        throw EWriteError("Cannot write " + what + ": it is listed twice among the children");
    const TClassInfo* info = FindClassInfo(*component);
    if (!info)
        throw EWriteError("Cannot write " + what + ": class " + component->ClassName() + " is not registered");
    // Every component except the root must be found by its class name in the registry, because the
    // reader creates it from that name. A root can be read into an existing instance instead.
    if (component != FRoot && FindClass(info->ClassName()) != info)
        throw EWriteError("Cannot write " + what + ": class " + info->ClassName() + " is not registered");
    const std::string& name = component->Name();
    // The header is indented one level less than the body, so the root's header starts at column 0
    // and its properties are indented two spaces.
    Line(depth - 1, "object " + (name.empty() ? std::string() : name + ": ") + info->ClassName());
    WriteProperties(component, info, {}, depth, 0);
    component->GetChildren(
        [&](TComponent* child) {
            // Only children owned by the root are written, matching the reader, which makes the
            // root the owner of everything it creates.
            if (child && child->Owner() == FRoot)
                WriteObject(child, depth + 1);
        },
        FRoot);
    Line(depth - 1, "end");
}

void TWriter::WriteProperties(TPersistent* object, const TClassInfo* info, const std::string& prefix, int level,
    int subDepth)
{
    if (subDepth > MaxSubObjectDepth)
        throw EWriteError("Cannot write property " + prefix + "..: sub-objects are nested more than "
            + std::to_string(MaxSubObjectDepth) + " levels deep");
    if (info)
        for (const TPropInfo* prop : info->Properties())
            WriteProperty(object, *prop, prefix + prop->Name(), level, subDepth);
    // These are set after the published properties, because writing sub-objects re-enters
    // WriteProperties and overwrites them.
    FPrefix = prefix;
    FLevel = level;
    try {
        object->DefineProperties(this);
    } catch (const EWriteError&) {
        throw;
    } catch (const Exception& e) {
        throw EWriteError("Cannot write the data of " + (prefix.empty() ? object->ClassName() : prefix) + ": "
            + e.Message());
    }
}

void TWriter::WriteProperty(TPersistent* object, const TPropInfo& prop, const std::string& name, int level,
    int subDepth)
{
    try {
        if (!prop.IsStored(object))
            return;
        switch (prop.Kind()) {
        case pkInteger:
        case pkBoolean:
        case pkEnum:
        case pkSet:
        case pkColor:
            Line(level, name + " = " + prop.OrdinalToText(prop.GetOrdinal(object)));
            return;
        case pkString:
            Line(level, name + " = " + QuoteString(prop.GetString(object), level + 1));
            return;
        case pkPersistent: {
            TPersistent* sub = prop.GetObject(object);
            const TClassInfo* exact = FindClassInfo(*sub);
            // A sub-object's properties stay at the same indentation, under a longer prefix such
            // as "Font.", and count one level toward MaxSubObjectDepth.
            WriteProperties(sub, exact ? exact : prop.ObjectClass(), name + ".", level, subDepth + 1);
            return;
        }
        case pkStrings: {
            auto* strings = dynamic_cast<TStrings*>(prop.GetObject(object));
            std::string text = name + ".Strings = (";
            // Each line is written one step late so the last item can carry ")". For {"a","b"} the
            // output is "X.Strings = (", "  'a'", "  'b')", and an empty list gives "X.Strings =
            // ()".
            for (int i = 0; i < strings->Count(); ++i) {
                Line(level, text);
                text = Indent(1) + QuoteString(strings->Strings(i), level + 2);
            }
            Line(level, text + ")");
            return;
        }
        case pkComponent: {
            TComponent* target = prop.GetComponent(object);
            // A reference is written only when its target is the root or owned by it and has a
            // name; otherwise the property is left out.
            bool inForm = target == FRoot || target->Owner() == FRoot;
            if (inForm && !target->Name().empty())
                Line(level, name + " = " + target->Name());
            return;
        }
        }
    } catch (const EWriteError&) {
        throw;
    } catch (const Exception& e) {
        throw EWriteError("Cannot write property " + name + ": " + e.Message());
    }
}

void TWriter::DefineBinaryProperty(const std::string& name, TStreamProc, TStreamProc writeData, bool hasData)
{
    if (!hasData || !writeData)
        return;
    TMemoryStream stream;
    writeData(stream);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    std::string head = FPrefix + name + " = {";
    if (bytes.empty()) {
        Line(FLevel, head + "}");
        return;
    }
    Line(FLevel, head);
    static const char digits[] = "0123456789ABCDEF";
    // The bytes are written as uppercase hex, 32 bytes per line. For 40 bytes that is a line of 64
    // digits, then a line of 16 digits with "}" appended.
    for (size_t start = 0; start < bytes.size(); start += BinaryLineBytes) {
        std::string text;
        size_t end = std::min(bytes.size(), start + BinaryLineBytes);
        for (size_t i = start; i < end; ++i) {
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        Line(FLevel + 1, end == bytes.size() ? text + "}" : text);
    }
}

} // namespace

std::string WriteComponentToText(TComponent* root)
{
    if (!root)
        throw EWriteError("No component to write");
    return TWriter(root).Write();
}

void WriteComponent(TStream& stream, TComponent* root)
{
    std::string text = WriteComponentToText(root);
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void WriteComponentToFile(const std::string& fileName, TComponent* root)
{
    std::string text = WriteComponentToText(root);
    // The whole text is produced before the file is touched, so a serialization error is raised
    // before SaveFileAtomically is called.
    SaveFileAtomically(fileName, [&](TStream& stream) { stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size())); });
}

} // namespace tarvo
