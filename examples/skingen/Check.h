#pragma once

// Checks the files the generator wrote for a skin, read back from disk.

#include "examples/skingen/Layout.h"

#include <string>
#include <vector>

namespace tarvo::skingen {

// The problems found in folder, which holds one skin's graphics, one line
// each; empty when the skin is sound.
std::vector<std::string> CheckSkin(const TSkinDesign& skin, const std::string& folder);

} // namespace tarvo::skingen
