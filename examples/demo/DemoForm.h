#pragma once

// The stopwatch demo form, built in code from the sample skins' layout
// tables, and the files the demo reads: the form file (in the Aurora skin)
// and one skin description file with its collection file per skin.

#include <memory>
#include <string>

namespace tarvo {

class TForm;

namespace demo {

// The skin signature of the demo's skin files.
inline constexpr const char* DemoSignature = "Tarvo Stopwatch";

// The form in the look of the named sample skin ("aurora" or "ember"),
// with the images read from skinsDir/<skin>/*.bmp.
std::unique_ptr<TForm> BuildDemoForm(const std::string& skin, const std::string& skinsDir);

// Writes outDir/stopwatch.form and outDir/<skin>.ini + <skin>.krx for
// every sample skin.
void WriteDemoFiles(const std::string& skinsDir, const std::string& outDir);

} // namespace demo
} // namespace tarvo
