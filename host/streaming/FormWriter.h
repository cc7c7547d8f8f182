#pragma once

// Writing text form files, in the format FormReader.h reads.
//
// The root comes first; inside each object come its published properties
// in published order, then what its DefineProperties defines, then the
// objects nested in it: the root's GetChildren lists the components to
// nest inside the root, and each of those lists its own children. Only
// components that the root owns are written (others are created by their
// own owner). Two spaces indent each level.
//
// A property equal to its default, or whose stored predicate is false, is
// not written. Sub-objects are written as their own properties under the
// owner's name (Font.Name = 'Arial'), string lists as Name.Strings = ( ),
// references by the component's name (a reference to a component outside
// the form cannot be read back and is left out), binary properties as hex
// digits in braces, 32 bytes per line. Strings are quoted with '' for a
// quote; control characters are written as #n; text longer than a line is
// split into parts joined by '+'; other UTF-8 text stays as it is.
//
// Writing raises EWriteError for a component whose class is not registered
// (or, for the root, has no description), for a value that has no form-file
// spelling, and for a child listed twice or nested too deep.

#include "host/core/Component.h"
#include "host/core/Streams.h"

#include <string>

namespace tarvo {

std::string WriteComponentToText(TComponent* root);
void WriteComponent(TStream& stream, TComponent* root);
// Replaces the file atomically: a failed write leaves the old file.
void WriteComponentToFile(const std::string& fileName, TComponent* root);

} // namespace tarvo
