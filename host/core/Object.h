#pragma once

#include <functional>
#include <string>

namespace tarvo {

class TFiler;

// The root of every class of the toolkit and the library.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The class's own name without namespace, for example "TKrSkin".
    std::string ClassName() const;
};

// The first argument of every event is the object that sends it.
using TNotifyEvent = std::function<void(TObject* sender)>;

// An object whose state can be copied from another with Assign. Assign asks
// the source (AssignTo) when the target does not know the source's class; a
// pair that neither side knows raises EConvertError and changes nothing.
class TPersistent : public TObject {
public:
    virtual void Assign(TPersistent* source);

    // Lets a class store data in form files that no published property
    // describes, through TFiler::DefineBinaryProperty.
    virtual void DefineProperties(TFiler* filer);

protected:
    virtual void AssignTo(TPersistent* dest);
    [[noreturn]] void AssignError(TPersistent* source);
};

} // namespace tarvo
