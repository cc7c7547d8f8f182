#pragma once

#include <map>
#include <string>
#include <vector>

namespace tarvo::krskin {

// The arguments of one command: the plain ones in order and the options,
// each with its value.
struct TCommandLine {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Options;

    // The value of option, or fallback when it was not given.
    std::string Option(const std::string& option, const std::string& fallback = "") const;
    bool Has(const std::string& option) const { return Options.count(option) != 0; }
};

// Splits the arguments that follow a command's name. Each option in
// valueOptions takes the next argument as its value, each in flags stands
// alone; any other argument beginning with '-' is an unknown option. Raises UsageError for an unknown
// or repeated option, an option without its value, or a number of plain
// arguments other than positionalCount.
TCommandLine ParseCommandLine(const std::string& command, const std::vector<std::string>& args,
    const std::vector<std::string>& valueOptions, size_t positionalCount, const std::vector<std::string>& flags = {});

// Raises UsageError when option is missing.
const std::string& RequireOption(const std::string& command, const TCommandLine& line, const std::string& option);

// Writes text to standard output; raises Exception when it cannot be written.
void WriteOutput(const std::string& text);

} // namespace tarvo::krskin
