/*
 * Component classes for the form-file tests. Each class registers its streamed properties in a
 * static DescribeProperties that starts by inheriting its base's list, and RegisterTestClasses
 * registers the streamable ones by class. TTestWidget keeps a parent pointer and a child list, and
 * SetParentComponent and the destructor keep both sides in step; GetChildren passes the children
 * on to whoever walks the tree. Every Loaded override appends to the shared EventLog, so a test
 * can read the order in which components finished loading. Nothing here clears the log, so a test
 * that inspects it has to clear it first.
 */
#pragma once

// Small component classes for the form-file tests: a form, controls that
// nest by a parent chain, a non-visual component with binary data, and the
// value objects they own. Setters log what they see so that tests can check
// the reader's order and component state.

#include "host/core/Filer.h"
#include "host/core/Streams.h"
#include "host/graphics/Font.h"
#include "host/streaming/ClassRegistry.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo::test {

// Entries such as "Loaded Button1", in the order things happened.
inline std::vector<std::string>& EventLog()
{
    // This is a function-local static, so every caller in the process shares one vector, and it
    // lives until the program exits.
    static std::vector<std::string> log;
    return log;
}

// The enumerators take the values 0, 1 and 2 in this order, and the name lists given to p.Enum and
// p.Set in TTestControl follow the same positions.
enum TTestStyle { tsFlat,
    tsRaised,
    tsSunken };
enum TTestOption { toAlpha,
    toBeta,
    toGamma };
using TTestOptions = TSet<TTestOption>;

// A rectangle value object that reports every change, like a clip rectangle.
class TTestRect : public TPersistent {
public:
    int Left() const { return FLeft; }
    void SetLeft(int value) { Change(FLeft, value); }
    int Top() const { return FTop; }
    void SetTop(int value) { Change(FTop, value); }
    int Width() const { return FWidth; }
    void SetWidth(int value) { Change(FWidth, value); }

    // Change fires this event only when a coordinate actually changes, and TTestControl counts the
    // events to see how often its rect was touched.
    TNotifyEvent OnChange;

    // The base's properties come first, then the three coordinates as integers with default 0,
    // which matches the field initialisers.
    static void DescribeProperties(TPropertyList<TTestRect>& p)
    {
        p.Inherit<TPersistent>();
        p.Int("Left", &TTestRect::Left, &TTestRect::SetLeft, 0);
        p.Int("Top", &TTestRect::Top, &TTestRect::SetTop, 0);
        p.Int("Width", &TTestRect::Width, &TTestRect::SetWidth, 0);
    }

private:
    // Setting a field to the value it already has does nothing and raises no event, so SetLeft(5)
    // called twice fires OnChange once. The field is written before the event fires, so a handler
    // that calls the getter sees the new value.
    void Change(int& field, int value)
    {
        if (field == value)
            return;
        field = value;
        if (OnChange)
            OnChange(this);
    }
    int FLeft { 0 };
    int FTop { 0 };
    int FWidth { 0 };
};

// Bytes kept as the binary property "Data", like a list of graphics; it
// publishes nothing. A stream that does not start with 0xB6 is refused, as
// a damaged one would be.
class TTestBlob : public TPersistent {
public:
    // The payload. While it is empty, the last argument passed to DefineBinaryProperty is false.
    std::vector<uint8_t> Bytes;
    // These count how often the read and write callbacks ran, so a test can check that the binary
    // data was actually streamed.
    int Reads { 0 };
    int Writes { 0 };

    void DefineProperties(TFiler* filer) override
    {
        // Registers two callbacks under the name Data: the first replaces Bytes from a stream, the
        // second copies Bytes out to one.
        filer->DefineBinaryProperty(
            "Data",
            [this](TStream& stream) {
                ++Reads;
                // The buffer is sized from the stream's Size() and read into a fresh vector. Bytes
                // is replaced only after the check below passes, so a refused stream leaves the
                // old bytes as they were.
                std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
                stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
                // An empty stream is accepted and empties Bytes; a non-empty one whose first byte
                // is not 0xB6 makes the callback throw EInvalidGraphic before Bytes changes.
                if (!bytes.empty() && bytes[0] != 0xB6)
                    throw EInvalidGraphic("Invalid file format.");
                Bytes = std::move(bytes);
            },
            [this](TStream& stream) {
                // The count goes up even when Bytes is empty and nothing is written.
                ++Writes;
                stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
            },
            !Bytes.empty());
    }
};

// A non-visual component: written among the root's children without parent.
class TTestThing : public TComponent {
public:
    explicit TTestThing(TComponent* owner)
        : TComponent(owner)
    {
    }
    int Count() const { return FCount; }
    void SetCount(int value) { FCount = value; }
    // Hands out the member object itself; the property below is registered without a setter, so it
    // always refers to this embedded blob.
    TTestBlob* Blob() { return &FBlob; }
    // The base's Loaded runs first, then the name is logged, so the log entry marks the end of
    // this component's loading.
    void Loaded() override
    {
        TComponent::Loaded();
        EventLog().push_back("Loaded " + Name());
    }

    static void DescribeProperties(TPropertyList<TTestThing>& p)
    {
        p.Inherit<TComponent>();
        p.Int("Count", &TTestThing::Count, &TTestThing::SetCount, 0);
        p.Persistent("Blob", &TTestThing::Blob);
    }

private:
    int FCount { 0 };
    TTestBlob FBlob;
};

// A component with a parent and children, the shape a control has.
class TTestWidget : public TComponent {
public:
    explicit TTestWidget(TComponent* owner)
        : TComponent(owner)
    {
    }
    // Unlinks both directions: the widget leaves its parent's list, and each child's parent
    // pointer is cleared, so a child destroyed later does not call RemoveChild on a freed parent.
    ~TTestWidget() override
    {
        if (FParent)
            FParent->RemoveChild(this);
        for (TTestWidget* child : FChildren)
            child->FParent = nullptr;
    }

    TComponent* GetParentComponent() const override { return FParent; }
    // Accepts only null or a TTestWidget; any other parent throws before a single link changes.
    // The widget leaves its old parent before joining the new one, so it is never in two child
    // lists. Setting the same parent again moves the child to the end of the list.
    void SetParentComponent(TComponent* parent) override
    {
        auto* widget = dynamic_cast<TTestWidget*>(parent);
        if (parent && !widget)
            throw EInvalidOperation("A " + ClassName() + " needs a widget as its parent");
        if (FParent)
            FParent->RemoveChild(this);
        FParent = widget;
        if (FParent)
            FParent->FChildren.push_back(this);
    }
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override
    {
        TComponent::GetChildren(proc, root);
        // The children come after whatever the base reports. The loop walks a copy, so proc can
        // change FChildren, for example by reparenting, without breaking the iteration.
        for (TTestWidget* child : std::vector<TTestWidget*>(FChildren))
            proc(child);
    }
    const std::vector<TTestWidget*>& Children() const { return FChildren; }

    const std::string& Caption() const { return FCaption; }
    // Records the component state at the moment the caption is set, so a test can tell whether the
    // caption was assigned while the component was being read.
    void SetCaption(const std::string& value)
    {
        FCaption = value;
        CaptionState = ComponentState();
    }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }

    void Loaded() override
    {
        TComponent::Loaded();
        EventLog().push_back("Loaded " + Name());
    }

    // The component state the caption's setter saw.
    TComponentState CaptionState;

    static void DescribeProperties(TPropertyList<TTestWidget>& p)
    {
        p.Inherit<TComponent>();
        p.String("Caption", &TTestWidget::Caption, &TTestWidget::SetCaption);
        // The default clBtnFace matches the field initialiser below.
        p.Color("Color", &TTestWidget::Color, &TTestWidget::SetColor, clBtnFace);
    }

private:
    // The erase-remove idiom drops every occurrence of child and does nothing if child is absent.
    void RemoveChild(TTestWidget* child) { FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), child), FChildren.end()); }

    // Not owned. The destructor and SetParentComponent keep this pointer in step with the parent's
    // FChildren.
    TTestWidget* FParent { nullptr };
    std::vector<TTestWidget*> FChildren;
    std::string FCaption;
    TColor FColor { clBtnFace };
};

// The root of the test forms.
class TTestForm : public TTestWidget {
public:
    explicit TTestForm(TComponent* owner)
        : TTestWidget(owner)
    {
    }
    static void DescribeProperties(TPropertyList<TTestForm>& p) { p.Inherit<TTestWidget>(); }
};

// A control with a property of every kind.
class TTestControl : public TTestWidget {
public:
    explicit TTestControl(TComponent* owner)
        : TTestWidget(owner)
    {
        // These count every change event of the embedded rect and item list, so tests can see how
        // many separate updates a load caused.
        FRect.OnChange = [this](TObject*) { ++RectChanges; };
        FItems.OnChange = [this](TObject*) { ++ItemChanges; };
    }

    // Returns true, whereas TTestWidget and TTestThing keep the base's answer.
    bool HasParent() const override { return true; }

    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    int64_t Big() const { return FBig; }
    void SetBig(int64_t value) { FBig = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TTestStyle Style() const { return FStyle; }
    void SetStyle(TTestStyle value) { FStyle = value; }
    TTestOptions Options() const { return FOptions; }
    void SetOptions(TTestOptions value) { FOptions = value; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value) { FParentFont = value; }
    TFont* Font() { return &FFont; }
    // Assign copies the values into the member font; the pointer passed in is not kept.
    void SetFont(TFont* value) { FFont.Assign(value); }
    // Returns a reference and has no setter, so the property always refers to FRect.
    TTestRect& Rect() { return FRect; }
    TStrings* Items() { return &FItems; }
    // Copies the lines into FItems, which fires ItemChanges through the handler set in the
    // constructor.
    void SetItems(TStrings* value) { FItems.Assign(value); }
    TTestThing* Buddy() const { return FBuddy; }
    // Not owned. Notification clears this pointer when the referenced component is removed.
    void SetBuddy(TTestThing* value) { FBuddy = value; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }

    void Loaded() override
    {
        TTestWidget::Loaded();
        // Records the buddy as it stands when Loaded runs, so a test can check that the reference
        // was resolved before Loaded.
        BuddyAtLoaded = FBuddy;
    }

    int RectChanges { 0 };
    int ItemChanges { 0 };
    TTestThing* BuddyAtLoaded { nullptr };

    static void DescribeProperties(TPropertyList<TTestControl>& p)
    {
        p.Inherit<TTestWidget>();
        p.Int("Left", &TTestControl::Left, &TTestControl::SetLeft, 0);
        p.Int("Width", &TTestControl::Width, &TTestControl::SetWidth, 100);
        // The default is worked out per object as half the current width. At width 100 it is 50,
        // matching FHeight. A TTestButton has width 75, so its default is 37, while its height
        // stays 50.
        p.Int("Height", &TTestControl::Height, &TTestControl::SetHeight, 0)
            .DefaultFrom([](TTestControl& c) { return c.Width() / 2; });
        p.Int("Big", &TTestControl::Big, &TTestControl::SetBig, 0);
        p.Bool("Visible", &TTestControl::Visible, &TTestControl::SetVisible, true);
        // The names must follow the enumerator order of TTestStyle.
        p.Enum("Style", &TTestControl::Style, &TTestControl::SetStyle, tsFlat, { "tsFlat", "tsRaised", "tsSunken" });
        // The default set {toAlpha} matches FOptions' initial value.
        p.Set("Options", &TTestControl::Options, &TTestControl::SetOptions, TTestOptions { toAlpha },
            { "toAlpha", "toBeta", "toGamma" });
        p.Bool("ParentFont", &TTestControl::ParentFont, &TTestControl::SetParentFont, true);
        // Font is stored only while ParentFont is false. ParentFont starts as true, so a fresh
        // control stores no Font.
        p.Persistent("Font", &TTestControl::Font, &TTestControl::SetFont).Stored([](TTestControl& c) { return !c.ParentFont(); });
        p.Persistent("Rect", &TTestControl::Rect);
        p.Strings("Items", &TTestControl::Items, &TTestControl::SetItems);
        p.Component("Buddy", &TTestControl::Buddy, &TTestControl::SetBuddy);
        // Registered but unpublished here; TTestButton publishes it.
        p.String("Hint", &TTestControl::Hint, &TTestControl::SetHint).Unpublished();
    }

protected:
    // The base is notified first; then a buddy that is being removed is forgotten, so FBuddy never
    // points at a removed component.
    void Notification(TComponent* component, TOperation operation) override
    {
        TTestWidget::Notification(component, operation);
        if (operation == opRemove && component == FBuddy)
            FBuddy = nullptr;
    }

private:
    // Every initial value equals the default declared in DescribeProperties; Height's computed
    // default gives 100 / 2 = 50.
    int FLeft { 0 };
    int FWidth { 100 };
    int FHeight { 50 };
    int64_t FBig { 0 };
    bool FVisible { true };
    TTestStyle FStyle { tsFlat };
    TTestOptions FOptions { toAlpha };
    bool FParentFont { true };
    TFont FFont;
    TTestRect FRect;
    TStringList FItems;
    TTestThing* FBuddy { nullptr };
    std::string FHint;
};

// A derived control: another Width default, Tag hidden, Hint published.
class TTestButton : public TTestControl {
public:
    explicit TTestButton(TComponent* owner)
        : TTestControl(owner)
    {
        // Sets the width to 75 to match the default that DescribeProperties overrides below.
        SetWidth(75);
    }
    bool Down() const { return FDown; }
    void SetDown(bool value) { FDown = value; }

    static void DescribeProperties(TPropertyList<TTestButton>& p)
    {
        p.Inherit<TTestControl>();
        // Changes the inherited Width default to 75, hides the inherited Tag, and publishes the
        // Hint that TTestControl registered as unpublished.
        p.Default("Width", 75);
        p.Hide("Tag");
        p.Publish("Hint");
        p.Bool("Down", &TTestButton::Down, &TTestButton::SetDown, false);
    }

private:
    bool FDown { false };
};

// A control that fails in Loaded, for the clean-up tests.
class TTestFailing : public TTestControl {
public:
    explicit TTestFailing(TComponent* owner)
        : TTestControl(owner)
    {
    }
    void Loaded() override
    {
        TTestControl::Loaded();
        // Throws only after the base Loaded has run, so the "Loaded" log entry and BuddyAtLoaded
        // are already set when the exception leaves.
        throw EInvalidOperation("Loaded failed");
    }
    static void DescribeProperties(TPropertyList<TTestFailing>& p) { p.Inherit<TTestControl>(); }
};

inline void RegisterTestClasses()
{
    // Registers five classes. TTestWidget is not registered and serves only as a base.
    RegisterClasses<TTestForm, TTestControl, TTestButton, TTestThing, TTestFailing>();
}

} // namespace tarvo::test
