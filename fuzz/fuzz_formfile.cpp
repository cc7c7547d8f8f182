// Reads arbitrary bytes as a form file into a root with properties of every
// kind. A form that reads must write, read back and write the same text.

#include "host/core/Filer.h"
#include "host/core/Streams.h"
#include "host/graphics/Font.h"
#include "host/streaming/ClassRegistry.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tarvo::fuzz {
namespace {

// The three values give the Enum and Set properties below their names to read and write.
enum TFuzzKind { fkOne,
    fkTwo,
    fkThree };
using TFuzzKinds = TSet<TFuzzKind>;

// A nested persistent object with two integer properties, each defaulting to 0, like its fields.
class TFuzzRect : public TPersistent {
public:
    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }

    static void DescribeProperties(TPropertyList<TFuzzRect>& p)
    {
        p.Inherit<TPersistent>();
        p.Int("Left", &TFuzzRect::Left, &TFuzzRect::SetLeft, 0);
        p.Int("Width", &TFuzzRect::Width, &TFuzzRect::SetWidth, 0);
    }

private:
    int FLeft { 0 };
    int FWidth { 0 };
};

// A component that keeps its own parent and child lists, so the writer nests children and the
// reader reattaches them through SetParentComponent. It carries one property of each kind the
// streaming system handles.
class TFuzzWidget : public TComponent {
public:
    explicit TFuzzWidget(TComponent* owner)
        : TComponent(owner)
    {
    }
    // Unlinks itself from its parent and detaches its children, so no list keeps a pointer to a
    // destroyed widget.
    ~TFuzzWidget() override
    {
        if (FParent)
            FParent->Remove(this);
        for (TFuzzWidget* child : FChildren)
            child->FParent = nullptr;
    }

    bool HasParent() const override { return FParent != nullptr; }
    TComponent* GetParentComponent() const override { return FParent; }
    // A parent that is not a TFuzzWidget is cast to null and leaves the widget without a parent.
    void SetParentComponent(TComponent* parent) override
    {
        if (FParent)
            FParent->Remove(this);
        FParent = dynamic_cast<TFuzzWidget*>(parent);
        if (FParent)
            FParent->FChildren.push_back(this);
    }
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override
    {
        TComponent::GetChildren(proc, root);
        // Iterates over a copy, so a proc that reparents or destroys a child does not disturb the
        // loop.
        for (TFuzzWidget* child : std::vector<TFuzzWidget*>(FChildren))
            proc(child);
    }
    void DefineProperties(TFiler* filer) override
    {
        filer->DefineBinaryProperty(
            "Data",
            [this](TStream& stream) {
                // The binary property takes the whole stream it is given as its data. It is
                // written only when the data is non-empty.
                FData.resize(static_cast<size_t>(stream.Size()));
                stream.ReadBuffer(FData.data(), static_cast<int64_t>(FData.size()));
            },
            [this](TStream& stream) { stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size())); },
            !FData.empty());
    }

    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int64_t Big() const { return FBig; }
    void SetBig(int64_t value) { FBig = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TFuzzKind Kind() const { return FKind; }
    void SetKind(TFuzzKind value) { FKind = value; }
    TFuzzKinds Kinds() const { return FKinds; }
    void SetKinds(TFuzzKinds value) { FKinds = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value) { FParentFont = value; }
    TFont* Font() { return &FFont; }
    TFuzzRect* Rect() { return &FRect; }
    TStrings* Lines() { return &FLines; }
    TFuzzWidget* Buddy() const { return FBuddy; }
    void SetBuddy(TFuzzWidget* value) { FBuddy = value; }

    static void DescribeProperties(TPropertyList<TFuzzWidget>& p)
    {
        p.Inherit<TComponent>();
        // Each default equals the field's initial value, so a new widget writes none of these
        // properties. Big uses NoDefault instead of a default value.
        p.Int("Left", &TFuzzWidget::Left, &TFuzzWidget::SetLeft, 0);
        p.Int("Big", &TFuzzWidget::Big, &TFuzzWidget::SetBig, NoDefault);
        p.Bool("Visible", &TFuzzWidget::Visible, &TFuzzWidget::SetVisible, true);
        p.Enum("Kind", &TFuzzWidget::Kind, &TFuzzWidget::SetKind, fkOne, { "fkOne", "fkTwo", "fkThree" });
        p.Set("Kinds", &TFuzzWidget::Kinds, &TFuzzWidget::SetKinds, TFuzzKinds { fkTwo },
            { "fkOne", "fkTwo", "fkThree" });
        p.Color("Color", &TFuzzWidget::Color, &TFuzzWidget::SetColor, clBtnFace);
        p.String("Caption", &TFuzzWidget::Caption, &TFuzzWidget::SetCaption);
        p.Bool("ParentFont", &TFuzzWidget::ParentFont, &TFuzzWidget::SetParentFont, true);
        // Font is stored only when ParentFont is false.
        p.Persistent("Font", &TFuzzWidget::Font).Stored([](TFuzzWidget& w) { return !w.ParentFont(); });
        p.Persistent("Rect", &TFuzzWidget::Rect);
        p.Strings("Lines", &TFuzzWidget::Lines);
        p.Component("Buddy", &TFuzzWidget::Buddy, &TFuzzWidget::SetBuddy);
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        // Clears Buddy when the component it names is removed, so a later write does not reach a
        // destroyed component.
        if (operation == opRemove && component == FBuddy)
            FBuddy = nullptr;
    }

private:
    void Remove(TFuzzWidget* child) { FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), child), FChildren.end()); }

    TFuzzWidget* FParent { nullptr };
    std::vector<TFuzzWidget*> FChildren;
    std::vector<uint8_t> FData;
    int FLeft { 0 };
    int64_t FBig { 0 };
    bool FVisible { true };
    TFuzzKind FKind { fkOne };
    TFuzzKinds FKinds { fkTwo };
    TColor FColor { clBtnFace };
    std::string FCaption;
    bool FParentFont { true };
    TFont FFont;
    TFuzzRect FRect;
    TStringList FLines;
    TFuzzWidget* FBuddy { nullptr };
};

class TFuzzForm : public TFuzzWidget {
public:
    using TFuzzWidget::TFuzzWidget;
    // The root class. It only inherits TFuzzWidget's properties, so the root accepts the same text
    // as its children.
    static void DescribeProperties(TPropertyList<TFuzzForm>& p) { p.Inherit<TFuzzWidget>(); }
};

// A component without a parent, listed by the root.
class TFuzzThing : public TComponent {
public:
    using TComponent::TComponent;
    // Publishes only what TComponent publishes, so the reader can also create owned components
    // that have no parent.
    static void DescribeProperties(TPropertyList<TFuzzThing>& p) { p.Inherit<TComponent>(); }
};

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, first.c_str(), second.c_str());
    // Prints both texts so that a failing input shows how the two writes differ.
    std::abort();
}

} // namespace
} // namespace tarvo::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace tarvo::fuzz;
    // The reader creates components from the class names in the text, so all three classes must be
    // registered before any input is read.
    tarvo::RegisterClasses<TFuzzForm, TFuzzWidget, TFuzzThing>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvo;
    using namespace tarvo::fuzz;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TFuzzForm form(nullptr);
    try {
        // Input that does not parse is not a finding. Any exception from the first read ends the
        // case.
        ReadComponentFromText(text, &form);
    } catch (const Exception&) {
        return 0;
    }
    // The comparison starts from this written text rather than from the input, because input may
    // spell values or defaults in ways the writer does not reproduce.
    std::string first = WriteComponentToText(&form);
    TFuzzForm copy(nullptr);
    try {
        // Text the writer produced must always read back. A failure here aborts with the text that
        // failed.
        ReadComponentFromText(first, &copy);
    } catch (const Exception& e) {
        Fail(e.what(), first, {});
    }
    std::string second = WriteComponentToText(&copy);
    // A second write that differs means some property did not survive a write and read.
    if (second != first)
        Fail("the text written after reading it back differs", first, second);
    return 0;
}
