/*
 * Parses a text form and builds the component tree it describes. TReader walks the file
 * recursively: a header, then a body of properties and nested objects. Each nested object is
 * created with the root as its owner. Property paths are resolved through class descriptions, and
 * a name that a class does not publish falls back to DefineProperties. Component references are
 * queued as fixups, and FLoaded records objects in completion order; Finish replays both once the
 * last 'end' is read. Abort undoes the components created on any failure. The public functions
 * only get the text and choose between reading into a given root and creating one.
 */
#include "host/streaming/FormReader.h"

#include "host/core/Filer.h"
#include "host/core/Unicode.h"
#include "host/streaming/ClassRegistry.h"
#include "host/streaming/TypInfo.h"

#include <algorithm>
#include <new>

namespace tarvo {

namespace {

// Splits on every dot. "Font.Style" gives {"Font", "Style"} and "Caption" gives {"Caption"}; when
// no dot remains, substr with npos takes the rest of the string.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

[[noreturn]] void BadValue(const TPropInfo& prop, const std::string& what)
{
    throw EConvertError("Invalid value for property " + prop.Name() + ": " + what);
}

// Reads one form; used once.
class TReader final : public TFiler {
public:
    TReader(std::string_view text, const std::string& fileName)
        : FParser(text, fileName)
    {
    }

    // Reads into root or, when root is null, into a new root of the file's
    // class owned by createOwner (which may be null too).
    TComponent* Read(TComponent* root, TComponent* createOwner);

    void DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc writeData,
        bool hasData) override;

private:
    struct TFixup {
        TPersistent* Instance;
        const TPropInfo* Prop;
        std::string Name; // empty for nil
        int Line;
    };
    struct TLoadedEntry {
        TComponent* Component;
        int Line;
    };

    void ReadHeader(std::string& name, std::string& className, int& line);
    void ReadBody(TComponent* component, const TClassInfo* info, int depth);
    void ReadObject(TComponent* parent, int depth);
    void ReadProperty(TComponent* component, const TClassInfo* info);
    void AssignProperty(TComponent* component, const TClassInfo* info, const std::string& path, TFormValue& value,
        int line);
    void AssignValue(TPersistent* object, const TPropInfo& prop, TFormValue& value, int line);
    bool ReadDefinedProperty(TPersistent* object, const std::string& name, TFormValue& value);
    void Finish();
    void Abort(TComponent* createdRoot);
    bool OwnedByRoot(const TComponent* component) const;

    // Runs f; an exception it raises becomes an EParserError at line.
    template<typename F>
    void Guard(int line, F&& f)
    {
        // Parser errors already carry a line and are passed on unchanged, and so is running out of
        // memory. Any other standard exception becomes an EParserError at the given line that
        // keeps its message.
        try {
            f();
        } catch (const EParserError&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            throw EParserError(FParser.FileName(), line, e.what());
        }
    }

    TParser FParser;
    TComponent* FRoot { nullptr };
    std::vector<TComponent*> FCreated;
    std::vector<TLoadedEntry> FLoaded;
    std::vector<TFixup> FFixups;

    // The defined property being looked for while DefineProperties runs.
    const std::string* FDefinedName { nullptr };
    TFormValue* FDefinedValue { nullptr };
    bool FDefinedFound { false };
    bool FDefinedNotBinary { false };
};

TComponent* TReader::Read(TComponent* root, TComponent* createOwner)
{
    std::string name, className;
    int line = 0;
    ReadHeader(name, className, line);
    TComponent* createdRoot = nullptr;
    if (!root) {
        const TClassInfo* info = FindClass(className);
        if (!info)
            FParser.ErrorAt(line, "Class " + className + " is not registered");
        // With an owner, the owner takes the new root. Otherwise the root is released from its
        // unique_ptr and returned raw, and the public wrapper takes it back.
        Guard(line, [&] { root = createOwner ? info->Create(*createOwner) : info->Create().release(); });
        createdRoot = root;
    } else if (!AnsiSameText(root->ClassName(), className)) {
        const TClassInfo* info = FindClass(className);
        if (!info || !info->IsInstance(root))
            FParser.ErrorAt(line, "The form is a " + className + ", which a " + root->ClassName() + " is not");
    }
    FRoot = root;
    try {
        root->SetLoadingState(true);
        if (!name.empty() && name != root->Name())
            Guard(line, [&] { root->SetName(name); });
        // The root may lack a registered description. Its properties then cannot be found, and
        // AssignProperty reports that case.
        ReadBody(root, FindClassInfo(*root), 1);
        if (FParser.Token() != toEOF)
            FParser.Error("End of file expected after the form's last 'end' but " + FParser.TokenDescription()
                + " found");
        // The root is pushed after everything nested in it, so it comes last in FLoaded and its
        // Loaded runs last.
        FLoaded.push_back({ root, line });
        Finish();
    } catch (...) {
        // Abort gets null for a caller-supplied root, so that root survives the failure.
        Abort(createdRoot);
        throw;
    }
    return root;
}

void TReader::ReadHeader(std::string& name, std::string& className, int& line)
{
    // Only plain 'object' headers are read. An 'inherited' or 'inline' header reaching ReadObject
    // through ReadBody fails here.
    if (FParser.TokenSymbolIs("inherited") || FParser.TokenSymbolIs("inline"))
        FParser.Error("'" + FParser.TokenString() + "' objects are not supported");
    if (!FParser.TokenSymbolIs("object"))
        FParser.Error("'object' expected but " + FParser.TokenDescription() + " found");
    line = FParser.TokenLine();
    FParser.NextToken();
    FParser.CheckSymbol();
    std::string first = FParser.TokenString();
    FParser.NextToken();
    // The header is either "object Name: Class" or "object Class"; in the second form the name
    // stays empty.
    if (FParser.TokenCharIs(':')) {
        FParser.NextToken();
        FParser.CheckSymbol();
        name = first;
        className = FParser.TokenString();
        FParser.NextToken();
    } else {
        className = first;
    }
    // Symbols may contain dots because property paths are read as one symbol, so dotted names and
    // class names are refused here.
    if (name.find('.') != std::string::npos)
        FParser.ErrorAt(line, "Invalid component name " + name);
    if (className.find('.') != std::string::npos)
        FParser.ErrorAt(line, "Invalid class name " + className);
}

void TReader::ReadBody(TComponent* component, const TClassInfo* info, int depth)
{
    for (;;) {
        if (FParser.TokenSymbolIs("end")) {
            FParser.NextToken();
            return;
        }
        // Nested headers of any of the three kinds go to ReadObject, so the unsupported kinds are
        // reported by ReadHeader with their own message.
        if (FParser.TokenSymbolIs("object") || FParser.TokenSymbolIs("inherited") || FParser.TokenSymbolIs("inline")) {
            ReadObject(component, depth + 1);
            continue;
        }
        if (FParser.Token() != toSymbol)
            FParser.Error("Property name, 'object' or 'end' expected but " + FParser.TokenDescription() + " found");
        ReadProperty(component, info);
    }
}

void TReader::ReadObject(TComponent* parent, int depth)
{
    std::string name, className;
    int line = 0;
    ReadHeader(name, className, line);
    // The depth is checked only after the header is consumed, so the error points at that object's
    // line. The root is level 1.
    if (depth > MaxObjectDepth)
        FParser.ErrorAt(line, "Objects are nested more than " + std::to_string(MaxObjectDepth) + " levels deep");
    const TClassInfo* info = FindClass(className);
    if (!info)
        FParser.ErrorAt(line, "Class " + className + " is not registered");
    TComponent* component = nullptr;
    // Every nested object is owned by the root, whatever its nesting; its parent is set separately
    // below.
    Guard(line, [&] { component = info->Create(*FRoot); });
    // The component is recorded before its name or parent is set, so Abort can free it even if one
    // of those setters throws.
    FCreated.push_back(component);
    component->SetLoadingState(true);
    if (!name.empty())
        Guard(line, [&] { component->SetName(name); });
    // The parent is set before any property is read, as the header describes.
    Guard(line, [&] { component->SetParentComponent(parent); });
    ReadBody(component, info, depth);
    // A component is recorded only after its body, so every child precedes its parent in FLoaded.
    FLoaded.push_back({ component, line });
}

void TReader::ReadProperty(TComponent* component, const TClassInfo* info)
{
    int line = FParser.TokenLine();
    std::string path = FParser.TokenString();
    FParser.NextToken();
    FParser.CheckChar('=');
    FParser.NextToken();
    // The whole value is parsed before assignment, so syntax errors are raised by the parser
    // itself. Guard attributes assignment errors to the line where the property name began.
    TFormValue value = ReadFormValue(FParser);
    Guard(line, [&] { AssignProperty(component, info, path, value, line); });
}

void TReader::AssignProperty(TComponent* component, const TClassInfo* info, const std::string& path,
    TFormValue& value, int line)
{
    std::vector<std::string> parts = SplitPath(path);
    TPersistent* object = component;
    const TClassInfo* objectInfo = info;
    // The message changes when the component's own class has no description: then every lookup
    // fails, not just this one.
    auto unknown = [&] {
        if (!info)
            return EConvertError(component->ClassName() + " has no property " + path
                + ": its class is not registered, so its properties are unknown");
        return EConvertError(component->ClassName() + " has no property " + path);
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        // With no description for the current object, no published property is found. Only
        // DefineProperties can then accept the last path element.
        const TPropInfo* prop = objectInfo ? objectInfo->FindProperty(parts[i]) : nullptr;
        if (!prop) {
            if (last && ReadDefinedProperty(object, parts[i], value))
                return;
            throw unknown();
        }
        if (last) {
            AssignValue(object, *prop, value, line);
            return;
        }
        // "AutoSave.Strings" assigns a string-list property as a whole. The item list is copied
        // into a temporary TStringList and passed to SetObject; "Strings" must be the final
        // element.
        if (prop->Kind() == pkStrings && i + 2 == parts.size() && AnsiSameText(parts[i + 1], "Strings")) {
            if (value.Kind != TFormValue::fvList)
                BadValue(*prop, "a list of strings in parentheses is expected");
            TStringList lines;
            for (const std::string& item : value.Items)
                lines.Add(item);
            prop->SetObject(object, &lines);
            return;
        }
        if (prop->Kind() != pkPersistent)
            throw unknown();
        TPersistent* sub = prop->GetObject(object);
        if (!sub)
            throw EConvertError("Property " + prop->Name() + " holds no object");
        // The sub-object's own registered class is preferred over the property's declared class,
        // so properties added by a derived sub-object class can be found.
        const TClassInfo* exact = FindClassInfo(*sub);
        objectInfo = exact ? exact : prop->ObjectClass();
        object = sub;
    }
}

void TReader::AssignValue(TPersistent* object, const TPropInfo& prop, TFormValue& value, int line)
{
    switch (prop.Kind()) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor:
        // The property converts the form value to its ordinal itself, so the range and the
        // accepted spellings of the value are decided there.
        prop.SetOrdinal(object, prop.OrdinalFromValue(value));
        return;
    case pkString:
        if (value.Kind != TFormValue::fvString)
            BadValue(prop, "a string is expected");
        prop.SetString(object, value.Text);
        return;
    // Object and list properties cannot take a value directly. The messages point to the path
    // forms AssignProperty handles, and BadValue never returns, so no case falls through.
    case pkPersistent:
        BadValue(prop, "it is an object whose properties are set one by one (" + prop.Name() + ".Name = ...)");
    case pkStrings:
        BadValue(prop, "it is a list, written as " + prop.Name() + ".Strings = ( ... )");
    case pkComponent:
        if (value.Kind != TFormValue::fvSymbol)
            BadValue(prop, "a component name is expected");
        if (prop.ReadOnly())
            throw EConvertError("Property " + prop.Name() + " is read-only");
        // References are only queued, because the target may appear later in the file. "nil" in
        // any case becomes the empty name, which Finish resolves to null.
        FFixups.push_back({ object, &prop, AnsiSameText(value.Text, "nil") ? std::string() : value.Text, line });
        return;
    }
}

bool TReader::ReadDefinedProperty(TPersistent* object, const std::string& name, TFormValue& value)
{
    // The pointers are cleared even when DefineProperties throws. A DefineBinaryProperty call
    // outside this window then does nothing.
    struct TReset {
        TReader& Reader;
        ~TReset()
        {
            Reader.FDefinedName = nullptr;
            Reader.FDefinedValue = nullptr;
        }
    } reset { *this };
    FDefinedName = &name;
    FDefinedValue = &value;
    FDefinedFound = false;
    FDefinedNotBinary = false;
    // DefineProperties calls back DefineBinaryProperty once per defined property. The call whose
    // name matches consumes the value and sets the two flags.
    object->DefineProperties(this);
    if (FDefinedNotBinary)
        throw EConvertError("Invalid value for property " + name + ": binary data in braces is expected");
    return FDefinedFound;
}

void TReader::DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc, bool)
{
    // Only the first matching name is used, and only when it can be read. Other calls during the
    // same DefineProperties pass are ignored.
    if (!FDefinedName || FDefinedFound || !readData || !AnsiSameText(name, *FDefinedName))
        return;
    FDefinedFound = true;
    if (FDefinedValue->Kind != TFormValue::fvBinary) {
        FDefinedNotBinary = true;
        return;
    }
    // The bytes are moved out of the form value, so the value is consumed by this read.
    TMemoryStream stream(std::move(FDefinedValue->Bytes));
    readData(stream);
}

void TReader::Finish()
{
    // csReading is cleared on every component before any reference is resolved or any Loaded runs.
    for (const TLoadedEntry& entry : FLoaded)
        entry.Component->SetReadingState(false);
    for (const TFixup& fixup : FFixups) {
        TComponent* target = nullptr;
        if (!fixup.Name.empty()) {
            // The root is matched by its own name first, since FindComponent searches only the
            // components it owns. An empty root name never matches.
            target = !FRoot->Name().empty() && AnsiSameText(FRoot->Name(), fixup.Name)
                ? FRoot
                : FRoot->FindComponent(fixup.Name);
            if (!target)
                throw EParserError(FParser.FileName(), fixup.Line,
                    "Invalid value for property " + fixup.Prop->Name() + ": there is no component named "
                        + fixup.Name);
        }
        Guard(fixup.Line, [&] { fixup.Prop->SetComponent(fixup.Instance, target); });
    }
    // The fixups are cleared after they are applied, so Abort has none left to drop if a later
    // Loaded throws.
    FFixups.clear();
    // Loaded runs in FLoaded order, with children before parents and the root last, after every
    // reference has been set.
    for (const TLoadedEntry& entry : FLoaded)
        Guard(entry.Line, [&] { entry.Component->Loaded(); });
    for (const TLoadedEntry& entry : FLoaded)
        entry.Component->SetLoadingState(false);
}

bool TReader::OwnedByRoot(const TComponent* component) const
{
    // This is a linear scan of the root's component list, which Abort runs once for each created
    // component.
    for (int i = 0; i < FRoot->ComponentCount(); ++i)
        if (FRoot->Components(i) == component)
            return true;
    return false;
}

void TReader::Abort(TComponent* createdRoot)
{
    FFixups.clear();
    FLoaded.clear();
    if (createdRoot) {
        // The created components were all given this root as owner, so they are left to its
        // deletion rather than deleted one by one.
        FCreated.clear();
        delete createdRoot;
        return;
    }
    // Last first, as an owner frees them. Only pointers still in the root's
    // list are touched: a component may have freed another.
    while (!FCreated.empty()) {
        TComponent* component = FCreated.back();
        FCreated.pop_back();
        if (OwnedByRoot(component))
            delete component;
    }
    // Only a caller-supplied root reaches this point; its csLoading is cleared while the
    // properties already set on it stay.
    FRoot->SetLoadingState(false);
}

std::string ReadRest(TStream& stream)
{
    // A negative remaining count is treated as zero, giving an empty text. Otherwise the rest of
    // the stream is read in one call.
    int64_t remaining = std::max<int64_t>(stream.Remaining(), 0);
    std::string text(static_cast<size_t>(remaining), '\0');
    stream.ReadBuffer(text.data(), remaining);
    return text;
}

} // namespace

void ReadComponentFromText(std::string_view text, TComponent* root, const std::string& fileName)
{
    // A null root would make Read create one, so this entry point refuses it.
    if (!root)
        throw EReadError("No component to read the form into");
    TReader reader(text, fileName);
    reader.Read(root, nullptr);
}

void ReadComponent(TStream& stream, TComponent* root, const std::string& fileName)
{
    ReadComponentFromText(ReadRest(stream), root, fileName);
}

void ReadComponentFromFile(const std::string& fileName, TComponent* root)
{
    TFileStream stream(fileName, fmOpenRead);
    ReadComponent(stream, root, fileName);
}

std::unique_ptr<TComponent> CreateComponentFromText(std::string_view text, const std::string& fileName)
{
    TReader reader(text, fileName);
    // No owner is given, so the unique_ptr is the root's only owner.
    return std::unique_ptr<TComponent>(reader.Read(nullptr, nullptr));
}

std::unique_ptr<TComponent> CreateComponentFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead);
    return CreateComponentFromText(ReadRest(stream), fileName);
}

TComponent* CreateComponentFromFile(const std::string& fileName, TComponent& owner)
{
    TFileStream stream(fileName, fmOpenRead);
    // The text is kept in a local so it lives as long as the reader that parses it.
    std::string text = ReadRest(stream);
    TReader reader(text, fileName);
    return reader.Read(nullptr, &owner);
}

} // namespace tarvo
