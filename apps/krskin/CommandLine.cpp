/*
 * Splits the words after a krskin command's name into a TCommandLine of plain arguments and
 * options. Option and RequireOption read the options back, and WriteOutput sends a command's text
 * to standard output. Every malformed command line is raised as UsageError with the command's name
 * at the front of its message.
 */
#include "apps/krskin/CommandLine.h"

#include "apps/krskin/Commands.h"
#include "host/core/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarvo::krskin {

std::string TCommandLine::Option(const std::string& option, const std::string& fallback) const
{
    auto it = Options.find(option);
    // A flag given alone is stored with an empty value, so Option returns "" for it rather than
    // the fallback.
    return it == Options.end() ? fallback : it->second;
}

TCommandLine ParseCommandLine(const std::string& command, const std::vector<std::string>& args,
    const std::vector<std::string>& valueOptions, size_t positionalCount, const std::vector<std::string>& flags)
{
    TCommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Flags are matched first and stored with an empty value, so a flag may start with '-'
        // without being listed in valueOptions.
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            if (!line.Options.emplace(arg, "").second)
                throw UsageError(command + ": option '" + arg + "' is given twice");
        } else if (arg.size() > 1 && arg[0] == '-') {
            if (std::find(valueOptions.begin(), valueOptions.end(), arg) == valueOptions.end())
                throw UsageError(command + ": unknown option '" + arg + "'");
            if (i + 1 >= args.size())
                throw UsageError(command + ": option '" + arg + "' needs a value");
            if (!line.Options.emplace(arg, args[i + 1]).second)
                throw UsageError(command + ": option '" + arg + "' is given twice");
            // Skips the value just taken. So in "-o x.png" the value is "x.png", and even a value
            // starting with '-' is never read as an option.
            ++i;
        } else {
            line.Positional.push_back(arg);
        }
    }
    // The count is checked after all arguments are read. For example, pack with two folders fails
    // with "pack takes 1 argument, not 2".
    if (line.Positional.size() != positionalCount)
        throw UsageError(command + " takes " + std::to_string(positionalCount) + " argument"
            + (positionalCount == 1 ? "" : "s") + ", not " + std::to_string(line.Positional.size()));
    return line;
}

const std::string& RequireOption(const std::string& command, const TCommandLine& line, const std::string& option)
{
    auto it = line.Options.find(option);
    if (it == line.Options.end())
        throw UsageError(command + ": option '" + option + "' is required");
    return it->second;
}

void WriteOutput(const std::string& text)
{
    // The flush is part of the check, so a buffered write that fails on flushing is still reported
    // here.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw Exception(std::string("cannot write to standard output: ") + std::strerror(errno));
}

} // namespace tarvo::krskin
