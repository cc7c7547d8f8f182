/*
 * Gives every object its unqualified runtime class name and carries out the Assign handshake:
 * Assign hands the copy to the source's AssignTo, whose default reports failure through
 * AssignError as an EConvertError.
 */
#include "host/core/Object.h"

#include "host/core/Exceptions.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace tarvo {

std::string TObject::ClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // The mangled name is used when demangling fails, and the part after the last "::" is
    // returned.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void TPersistent::Assign(TPersistent* source)
{
    if (source)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::DefineProperties(TFiler*) { }

void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* source)
{
    std::string sourceName = source ? source->ClassName() : "nil";
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName() + ".");
}

} // namespace tarvo
