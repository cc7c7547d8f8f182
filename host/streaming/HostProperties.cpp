#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"

namespace tarvo {

void TPropertyDescription<TPersistent>::Describe(TPropertyList<TPersistent>&) { }

void TPropertyDescription<TComponent>::Describe(TPropertyList<TComponent>& p)
{
    p.Inherit<TPersistent>();
    // The name is written in the object header, not as a property.
    p.String("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    p.Int("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

void TPropertyDescription<TFont>::Describe(TPropertyList<TFont>& p)
{
    p.Inherit<TPersistent>();
    // A stored font is written whole, so that it reads back the same
    // whatever the toolkit's default font is. Height holds the size; Size
    // is read but not written. The two ranges keep the conversion between
    // points and pixels within 32 bits, and each maps into the other, so
    // every font that was read can be written and read back.
    p.Int("Charset", &TFont::Charset, &TFont::SetCharset, NoDefault).Idents(CharsetIdents());
    p.Color("Color", &TFont::Color, &TFont::SetColor, NoDefault);
    p.Int("Height", &TFont::Height, &TFont::SetHeight, NoDefault).Range(-1333333, 1333333);
    p.String("Name", &TFont::Name, &TFont::SetName, NoDefault);
    p.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault, { "fpDefault", "fpVariable", "fpFixed" });
    p.Int("Size", &TFont::Size, &TFont::SetSize, NoDefault).Stored(false).Range(-1000000, 1000000);
    p.Set("Style", &TFont::Style, &TFont::SetStyle, NoDefault, { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" });
}

} // namespace tarvo
