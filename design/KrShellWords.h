#pragma once

// The command of the external image editor: its text split into the words
// a POSIX shell would pass to the program, without the shell.
//
// Splitting: blanks (space, tab, line break) outside quotes separate words;
// single quotes keep everything up to the next single quote; double quotes
// keep everything up to the next double quote, except that a backslash
// there keeps a following $, `, ", \ or line break (and stands for itself
// before anything else); outside quotes a backslash keeps the next
// character (before a line break it joins the lines). Quotes make words:
// "" is one empty word. Nothing is expanded (variables, ~, patterns,
// commands) and there are no operators: $HOME, *, | and > are plain
// characters. An unterminated quote raises EConvertError.

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

std::vector<std::string> SplitShellWords(std::string_view text);

// Splits a parameter pattern as SplitShellWords does and fills it in:
// "%s" stands for fileName and "%%" for one "%", wherever they are (in
// quotes or not). The file name lands in its word as it is, never split
// or unquoted, whatever characters it holds. Any other "%" sequence, a
// lone "%" at the end, or a second "%s" raises EConvertError naming the
// pattern, before anything else is done.
std::vector<std::string> SplitParameterPattern(std::string_view pattern, const std::string& fileName);

} // namespace tarvo
