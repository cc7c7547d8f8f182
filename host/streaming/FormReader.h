#pragma once

// Reading text form files.
//
//   object Form1: TForm1
//     Caption = 'Skinned ''demo'''
//     object KrComposer1: TKrComposer
//       Graphics.Graphics = {
//         B6FDB204...}
//     end
//     object KrSkin1: TKrSkin
//       AutoSave.Strings = (
//         'KrButton1')
//       Composer = KrComposer1
//       object KrButton1: TKrButton
//         ClipRect.Width = 250
//         Font.Style = [fsBold]
//       end
//     end
//   end
//
// The root owns every component the file creates; an object nested inside
// another gets that one through SetParentComponent, before its properties
// are read. Classes are found in the class registry, properties in the
// classes' descriptions (TypInfo.h); a name that a class's published
// properties lack is offered to the object's DefineProperties, which reads
// binary data in braces.
//
// While the file is read, the root and every created component have
// csLoading and csReading. When the last 'end' is read, csReading is
// cleared, component references are resolved (so a reference may name a
// component that comes later in the file), then Loaded runs once per
// component in the order their objects were completed: every component
// after the components nested inside it, and the root last. So a parent's
// Loaded finds its children loaded. Finally csLoading is cleared on all.
//
// Every failure raises EParserError (an EReadError) naming the file and the
// line: syntax errors, unknown classes and properties, values of the wrong
// type or range, names that no component has, and any exception a setter,
// constructor or Loaded raises (its message is kept). A failed read frees
// every component it created and clears the loading state of the root; a
// root given by the caller keeps the properties already set on it.

#include "host/core/Component.h"
#include "host/core/Streams.h"
#include "host/streaming/Parser.h"

#include <memory>
#include <string>
#include <string_view>

namespace tarvo {

// Objects nested deeper than this (the root is level 1) are refused.
inline constexpr int MaxObjectDepth = 64;

// Reads the form in text into root, whose class must be the file's root
// class or a class derived from it. fileName only names the source in
// messages.
void ReadComponentFromText(std::string_view text, TComponent* root, const std::string& fileName = {});
// Reads the rest of stream.
void ReadComponent(TStream& stream, TComponent* root, const std::string& fileName = {});
void ReadComponentFromFile(const std::string& fileName, TComponent* root);

// Creates the root of the file's registered class and reads the form into
// it; the first two give it no owner.
std::unique_ptr<TComponent> CreateComponentFromText(std::string_view text, const std::string& fileName = {});
std::unique_ptr<TComponent> CreateComponentFromFile(const std::string& fileName);
// The new root is owned by owner.
TComponent* CreateComponentFromFile(const std::string& fileName, TComponent& owner);

} // namespace tarvo
