/*
 * Keeps the component classes that form files may name as a function-local vector of pointers to
 * their descriptions, so each description must outlive its registration. FindClass scans that
 * vector in registration order, comparing names without regard to case. GetClass,
 * RegisterClassInfo and RegisteredClasses are all built on FindClass and the vector.
 */
#include "host/streaming/ClassRegistry.h"

#include "host/core/Unicode.h"

namespace tarvo {

namespace {

std::vector<const TClassInfo*>& Registered()
{
    static std::vector<const TClassInfo*> classes;
    return classes;
}

} // namespace

void RegisterClassInfo(const TClassInfo& info)
{
    // A class registered again at the same address is skipped. A different description under the
    // same name, in any letter case, is refused, so a name never resolves to two classes.
    const TClassInfo* existing = FindClass(info.ClassName());
    if (existing == &info)
        return;
    if (existing)
        throw EFilerError("A class named " + info.ClassName() + " is already registered");
    Registered().push_back(&info);
}

void UnregisterClassInfo(const TClassInfo& info) { std::erase(Registered(), &info); }

const TClassInfo* FindClass(std::string_view className)
{
    for (const TClassInfo* info : Registered())
        if (AnsiSameText(info->ClassName(), className))
            return info;
    return nullptr;
}

const TClassInfo& GetClass(std::string_view className)
{
    const TClassInfo* info = FindClass(className);
    if (!info)
        throw EFilerError("Class " + std::string(className) + " is not registered");
    return *info;
}

std::vector<const TClassInfo*> RegisteredClasses() { return Registered(); }

} // namespace tarvo
