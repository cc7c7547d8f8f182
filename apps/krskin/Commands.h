#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo::krskin {

// A command line that asks for something krskin does not do (exit status 2).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string UsageText();
// Runs one command; returns the exit status. Failures are thrown.
int Run(const std::vector<std::string>& args);

// The commands; args are the arguments after the command's name.
int ListCommand(const std::vector<std::string>& args);
int PackCommand(const std::vector<std::string>& args);
int UnpackCommand(const std::vector<std::string>& args);
int MaskCommand(const std::vector<std::string>& args);
int RenderCommand(const std::vector<std::string>& args);
int DemoCommand(const std::vector<std::string>& args);
int WidgetsCommand(const std::vector<std::string>& args);
int RunCommand(const std::vector<std::string>& args);

} // namespace tarvo::krskin
