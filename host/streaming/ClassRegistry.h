#pragma once

#include "host/streaming/TypInfo.h"

#include <string_view>
#include <vector>

namespace tarvo {

// The component classes that form files may name, found by class name
// (ignoring case). Registering a class again does nothing; another class of
// the same name raises EFilerError.
void RegisterClassInfo(const TClassInfo& info);

// Takes a class out of the registry (nothing when it is not in it).
void UnregisterClassInfo(const TClassInfo& info);

template<typename T>
void RegisterClass()
{
    static_assert(std::derived_from<T, TComponent>, "form files create components");
    RegisterClassInfo(ClassInfo<T>());
}

template<typename... T>
void RegisterClasses()
{
    (RegisterClass<T>(), ...);
}

// The registered class of that name; null when there is none.
const TClassInfo* FindClass(std::string_view className);
// The same; raises EFilerError naming the class when there is none.
const TClassInfo& GetClass(std::string_view className);
// Every registered class, in registration order.
std::vector<const TClassInfo*> RegisteredClasses();

} // namespace tarvo
