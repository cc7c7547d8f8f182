/*
 * Registers the properties of the control classes and the form for form files and the inspector.
 * Each DescribeProperties starts from its base class's list and then adds, hides or adjusts
 * entries. TControl describes most of its properties as unpublished, and a descendant such as
 * TForm then publishes the ones it wants by name and may change their defaults.
 */
#include "host/controls/Control.h"
#include "host/controls/Form.h"
#include "host/graphics/Font.h"
#include "host/streaming/ClassRegistry.h"
#include "host/streaming/TypInfo.h"

#include <array>

namespace tarvo {

// Maps each standard cursor value to its name, so Cursor is read and written by name. The array is
// static, so the returned span stays valid for the program's life.
std::span<const TIdentMapEntry> CursorIdents()
{
    static constexpr std::array<TIdentMapEntry, 22> idents { {
        { crDefault, "crDefault" },
        { crNone, "crNone" },
        { crArrow, "crArrow" },
        { crCross, "crCross" },
        { crIBeam, "crIBeam" },
        { crSizeNESW, "crSizeNESW" },
        { crSizeNS, "crSizeNS" },
        { crSizeNWSE, "crSizeNWSE" },
        { crSizeWE, "crSizeWE" },
        { crUpArrow, "crUpArrow" },
        { crHourGlass, "crHourGlass" },
        { crDrag, "crDrag" },
        { crNoDrop, "crNoDrop" },
        { crHSplit, "crHSplit" },
        { crVSplit, "crVSplit" },
        { crMultiDrag, "crMultiDrag" },
        { crSQLWait, "crSQLWait" },
        { crNo, "crNo" },
        { crAppStart, "crAppStart" },
        { crHelp, "crHelp" },
        { crHandPoint, "crHandPoint" },
        { crSizeAll, "crSizeAll" },
    } };
    return idents;
}

void TControl::DescribeProperties(TPropertyList<TControl>& p)
{
    // The base's entries are inherited first, before this class adds its own.
    p.Inherit<TComponent>();
    p.Int("Left", &TControl::Left, &TControl::SetLeft, NoDefault);
    p.Int("Top", &TControl::Top, &TControl::SetTop, NoDefault);
    p.Int("Width", &TControl::Width, &TControl::SetWidth, NoDefault);
    p.Int("Height", &TControl::Height, &TControl::SetHeight, NoDefault);
    // Idents lets the Cursor value be read and written through the cursor names.
    p.Int("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault).Idents(CursorIdents());
    p.String("Hint", &TControl::Hint, &TControl::SetHint);

    // Unpublished entries are described here but stay out of the published list until a descendant
    // publishes them.
    p.Enum("Align", &TControl::Align, &TControl::SetAlign, alNone,
         { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" })
        .Unpublished();
    p.String("Caption", &TControl::Caption, &TControl::SetCaption).Unpublished();
    // Color, Font and ShowHint are written only when the control does not follow its parent; while
    // it follows, the value comes from the parent.
    p.Color("Color", &TControl::Color, &TControl::SetColor, clWindow)
        .Stored([](TControl& c) { return !c.ParentColor(); })
        .Unpublished();
    p.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true).Unpublished();
    p.Persistent("Font", &TControl::Font, &TControl::SetFont)
        .Stored([](TControl& c) { return !c.ParentFont(); })
        .Unpublished();
    p.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true).Unpublished();
    p.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true).Unpublished();
    p.Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true).Unpublished();
    p.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
        .Stored([](TControl& c) { return !c.ParentShowHint(); })
        .Unpublished();
    p.Bool("Visible", &TControl::Visible, &TControl::SetVisible, true).Unpublished();
    p.Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu).Unpublished();
}

void TMenuBase::DescribeProperties(TPropertyList<TMenuBase>& p) { p.Inherit<TComponent>(); }

void TGraphicControl::DescribeProperties(TPropertyList<TGraphicControl>& p) { p.Inherit<TControl>(); }

void TWinControl::DescribeProperties(TPropertyList<TWinControl>& p)
{
    p.Inherit<TControl>();
    // TabOrder has a default of -1, and neither it nor TabStop is published.
    p.Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1).Unpublished();
    p.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false).Unpublished();
}

void TCustomControl::DescribeProperties(TPropertyList<TCustomControl>& p) { p.Inherit<TWinControl>(); }

void TForm::DescribeProperties(TPropertyList<TForm>& p)
{
    p.Inherit<TCustomControl>();
    // A form is sized by its client area.
    p.Hide("Width");
    p.Hide("Height");
    p.Int("ClientWidth", &TControl::ClientWidth, &TForm::SetClientWidth, NoDefault);
    p.Int("ClientHeight", &TControl::ClientHeight, &TForm::SetClientHeight, NoDefault);
    p.Component("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
    p.Enum("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle, bsSizeable,
        { "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin" });
    p.Publish("Caption");
    p.Publish("Color");
    // The Color default matches the colour the TForm constructor sets.
    p.Default("Color", clBtnFace);
    p.Publish("Font");
    p.Bool("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview, false);
    p.Component("Menu", &TForm::Menu, &TForm::SetMenu);
    p.Enum("Position", &TForm::Position, &TForm::SetPosition, poDesigned,
        { "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
            "poMainFormCenter", "poOwnerFormCenter" });
    p.Publish("PopupMenu");
    p.Publish("ShowHint");
}

} // namespace tarvo
