#pragma once

#include "host/designer/DesignIntf.h"
#include "host/streaming/TypInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

class TPropertyEditor;
using TPropertyEditorPtr = std::unique_ptr<TPropertyEditor>;
using TGetPropProc = std::function<void(TPropertyEditorPtr editor)>;

// Edits one published property of the selected objects (components, or the
// sub-objects of an expanded property). The text it shows and takes is the
// text of form files, through the property's own description, so the
// inspector and the form files never disagree about a value.
//
// Derived editors inherit the constructor (using TPropertyEditor::
// TPropertyEditor) and override what they change.
class TPropertyEditor {
public:
    TPropertyEditor(IDesigner* designer, std::vector<TPersistent*> instances, const TPropInfo& prop);
    virtual ~TPropertyEditor() = default;
    TPropertyEditor(const TPropertyEditor&) = delete;
    TPropertyEditor& operator=(const TPropertyEditor&) = delete;

    IDesigner* Designer() const { return FDesigner; }
    const TPropInfo& PropInfo() const { return FProp; }
    // How many objects the editor edits, and each of them (null outside
    // 0..PropCount-1).
    int PropCount() const { return static_cast<int>(FInstances.size()); }
    TPersistent* GetComponent(int index) const;

    virtual std::string GetName() const;
    virtual TPropertyAttributes GetAttributes() const;
    // The value of the first object as text; empty when the objects'
    // values differ.
    virtual std::string GetValue() const;
    // Sets every object's value from text, then tells the designer. Raises
    // EConvertError (or ERangeError) for text that is no value of the
    // property, leaving every value as it was.
    virtual void SetValue(const std::string& value);
    // The values to choose from (paValueList).
    virtual void GetValues(const TGetStrProc& proc);
    // The sub-properties (paSubProperties).
    virtual void GetProperties(const TGetPropProc& proc);
    // The editing action of a double-click or the ellipsis button. Here:
    // with a value list, the next value after the current one.
    virtual void Edit();
    // Whether every object holds the same value.
    virtual bool AllEqual() const;

    // The value of an object property: the live sub-object, list or
    // referenced component of the first object (null when there is none).
    TPersistent* GetOrdValue() const;
    // An ordinal property's value in the first object.
    int64_t GetIntValue() const;
    void SetIntValue(int64_t value);
    std::string GetStrValue() const;
    void SetStrValue(const std::string& value);

protected:
    // Tells the designer that the form changed.
    void Modified();
    // Where component names are looked up: the designer's form, else the
    // first object's owner.
    TComponent* LookupRoot() const;
    // Sets a value in every object; when one of them refuses it, the
    // objects already set get their old values back before the error passes.
    void SetEach(const std::function<void(TPersistent*)>& set);

private:
    IDesigner* FDesigner;
    std::vector<TPersistent*> FInstances;
    const TPropInfo& FProp;
};

// A property editor class: what registration stores and the inspector
// instantiates.
struct TPropertyEditorClass {
    std::string ClassName;
    std::function<TPropertyEditorPtr(IDesigner*, std::vector<TPersistent*>, const TPropInfo&)> Create;
    explicit operator bool() const { return static_cast<bool>(Create); }
};

template<typename E>
TPropertyEditorClass PropertyEditorClass()
{
    static_assert(std::derived_from<E, TPropertyEditor>, "a property editor derives from TPropertyEditor");
    return { detail::TypeName(typeid(E)),
        [](IDesigner* designer, std::vector<TPersistent*> instances, const TPropInfo& prop) -> TPropertyEditorPtr {
            return std::make_unique<E>(designer, std::move(instances), prop);
        } };
}

} // namespace tarvo
