#pragma once

// The design-time editors' settings file, krxd.ini. Its values keep the
// private-profile rule: one enclosing pair of double quotes is dropped on
// reading (TIniFile), so a value stored with quotes reads without them.

#include <string>

namespace tarvo {

// The section every editor setting lives in.
inline constexpr const char* KrxdSection = "Default";

// Where the settings file is: the path in the environment variable
// KRXD_INI when it is set and not empty; otherwise tarvo/krxd.ini in
// $XDG_CONFIG_HOME (used only when it is an absolute path), else in
// ~/.config. The folder need not exist.
std::string KrxdIniFileName();

// Makes the folder the settings file goes in, so it can be written.
// Raises EFCreateError naming the folder when that fails.
void ForceKrxdIniFolder(const std::string& fileName);

} // namespace tarvo
