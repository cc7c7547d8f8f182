/*
 * Declares the classes the designer tests edit. Each class lists its properties in a static
 * DescribeProperties: it first inherits its base's list, then adds its own properties with getter,
 * setter and default. TGaugeFrame derives from TGaugeRect without adding anything, so a property
 * can have a type that differs from its base type. TGaugeLabel shares no class with the gauges
 * beyond TComponent.
 */
#pragma once

// A component with one property of every kind the designer edits, a
// descendant with a narrower sub-object, and the value objects they own.

#include "host/core/Exceptions.h"
#include "host/core/Strings.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"

#include <memory>
#include <string>

namespace tarvo::test {

// The enumerators are in the same order as the name lists given to p.Enum and p.Set below.
enum TGaugeStyle { gsBar,
    gsDial,
    gsText };
enum TGaugePart { gpNeedle,
    gpScale,
    gpLabel };
using TGaugeParts = TSet<TGaugePart>;

// TGauge holds this by value and exposes it through a pointer getter, so editors change the
// gauge's own rectangle.
class TGaugeRect : public TPersistent {
public:
    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }

    static void DescribeProperties(TPropertyList<TGaugeRect>& p)
    {
        // Base properties come first. The last argument of each Int is the default, and here it
        // equals the field initialisers.
        p.Inherit<TPersistent>();
        p.Int("Left", &TGaugeRect::Left, &TGaugeRect::SetLeft, 0);
        p.Int("Top", &TGaugeRect::Top, &TGaugeRect::SetTop, 0);
        p.Int("Width", &TGaugeRect::Width, &TGaugeRect::SetWidth, 0);
        p.Int("Height", &TGaugeRect::Height, &TGaugeRect::SetHeight, 0);
    }

private:
    int FLeft { 0 };
    int FTop { 0 };
    int FWidth { 0 };
    int FHeight { 0 };
};

class TGaugeFrame : public TGaugeRect {
public:
    // Adds no property, only a distinct type, so registry tests can tell a property's own type
    // from its base type.
    static void DescribeProperties(TPropertyList<TGaugeFrame>& p) { p.Inherit<TGaugeRect>(); }
};

class TGauge : public TComponent {
public:
    using TComponent::TComponent;

    const std::string& Caption() const { return FCaption; }
    // A locked gauge refuses a new caption, as a setter that checks its
    // value would.
    void SetCaption(const std::string& value)
    {
        // Locked is checked before the field changes, so a refusal keeps the old caption. The
        // multi-selection test uses this to see earlier changes undone.
        if (Locked)
            throw EInvalidOperation(Name() + " is locked");
        FCaption = value;
    }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    int32_t Count() const { return FCount; }
    void SetCount(int32_t value) { FCount = value; }
    TGaugeStyle Style() const { return FStyle; }
    void SetStyle(TGaugeStyle value) { FStyle = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TGaugeParts Parts() const { return FParts; }
    void SetParts(TGaugeParts value) { FParts = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    // Bounds, Lines and Font have no setters. They return members the gauge holds, and editors
    // change those objects in place.
    TGaugeRect* Bounds() { return &FBounds; }
    TStringList* Lines() { return &FLines; }
    TFont* Font() { return &FFont; }
    TGauge* Buddy() const { return FBuddy; }
    void SetBuddy(TGauge* value) { FBuddy = value; }

    // Locked is not described below, so it never shows up among the inspector's rows.
    bool Locked { false };

    static void DescribeProperties(TPropertyList<TGauge>& p)
    {
        p.Inherit<TComponent>();
        // The order of these declarations does not set the display order: the inspector and the
        // default editor's walk both list names sorted.
        p.String("Caption", &TGauge::Caption, &TGauge::SetCaption);
        p.String("Hint", &TGauge::Hint, &TGauge::SetHint);
        p.Int("Count", &TGauge::Count, &TGauge::SetCount, 0);
        // The defaults given here (gsBar, true, gpNeedle, clBtnFace) match the field initialisers.
        p.Enum("Style", &TGauge::Style, &TGauge::SetStyle, gsBar, { "gsBar", "gsDial", "gsText" });
        p.Bool("Visible", &TGauge::Visible, &TGauge::SetVisible, true);
        p.Set("Parts", &TGauge::Parts, &TGauge::SetParts, TGaugeParts { gpNeedle },
            { "gpNeedle", "gpScale", "gpLabel" });
        p.Color("Color", &TGauge::Color, &TGauge::SetColor, clBtnFace);
        p.Persistent("Bounds", &TGauge::Bounds);
        p.Strings("Lines", &TGauge::Lines);
        p.Persistent("Font", &TGauge::Font);
        // The property is typed TGauge*, so the reference editor offers only the form's TGauge
        // components.
        p.Component("Buddy", &TGauge::Buddy, &TGauge::SetBuddy);
    }

private:
    std::string FCaption;
    std::string FHint;
    int32_t FCount { 0 };
    TGaugeStyle FStyle { gsBar };
    bool FVisible { true };
    TGaugeParts FParts { gpNeedle };
    TColor FColor { clBtnFace };
    TGaugeRect FBounds;
    TStringList FLines;
    TFont FFont;
    // Not owned. It only points at another component of the form and starts out null.
    TGauge* FBuddy { nullptr };
};

class TBigGauge : public TGauge {
public:
    using TGauge::TGauge;
    TGaugeFrame* Frame() { return &FFrame; }
    static void DescribeProperties(TPropertyList<TBigGauge>& p)
    {
        p.Inherit<TGauge>();
        // Frame follows the inherited list, so TBigGauge has every TGauge property plus this one.
        p.Persistent("Frame", &TBigGauge::Frame);
    }

private:
    TGaugeFrame FFrame;
};

// A component of another class, which Buddy must not offer.
class TGaugeLabel : public TComponent {
public:
    using TComponent::TComponent;
    static void DescribeProperties(TPropertyList<TGaugeLabel>& p) { p.Inherit<TComponent>(); }
};

} // namespace tarvo::test
