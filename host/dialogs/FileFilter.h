#pragma once

// The filter of a file dialog: which files the list shows.
//
// A filter string is a sequence of description|patterns pairs separated
// by '|', e.g. "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*"; the patterns of
// one pair are separated by ';'. Patterns use '*' (any run of characters)
// and '?' (one character) and match whole file names, ignoring letter case
// (Unicode case folding), because the people who pick files expect
// "*.bmp" to find "LOGO.BMP" whatever the file system does. A pattern that
// ends in ".*" also matches the name without any extension, so "*.*"
// matches every name, also one without a dot.
//
// Malformed strings never fail: a description without patterns (an odd
// count of parts, or an empty pattern list) matches every file; a pair
// without a description is described by its patterns; an empty pair (a
// trailing '|') is dropped.

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

struct TFilterItem {
    std::string Description;
    // Empty: every file.
    std::vector<std::string> Patterns;
};

class TFileFilter {
public:
    TFileFilter() = default;
    explicit TFileFilter(std::string_view filter);

    int Count() const { return static_cast<int>(FItems.size()); }
    // The item at a 0-based index; raises EListError outside the range.
    const TFilterItem& Items(int index) const;
    // The patterns of a 1-based filter index as the dialogs number them;
    // an index outside the range takes the first item, and a filter
    // without items matches every file (no patterns).
    std::vector<std::string> PatternsOf(int filterIndex) const;

private:
    std::vector<TFilterItem> FItems;
};

// The patterns of a ';'-separated list, blanks around each trimmed, empty
// ones dropped.
std::vector<std::string> SplitPatterns(std::string_view patterns);
// Whether a file name matches one pattern, ignoring case.
bool MatchesPattern(std::string_view name, std::string_view pattern);
// Whether a file name matches any of the patterns; no patterns match all.
bool MatchesAnyPattern(std::string_view name, const std::vector<std::string>& patterns);
// Whether text holds a wildcard ('*' or '?').
bool HasWildcards(std::string_view text);

} // namespace tarvo
