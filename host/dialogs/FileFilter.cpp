/*
 * Parses a filter string into items, each a description with its patterns, and matches file names
 * against patterns without regard to case. Split keeps every part, including empty ones, and the
 * constructor reads the parts two at a time. Matching folds both the name and the pattern to
 * lower-case code points and then runs an iterative wildcard match.
 */
#include "host/dialogs/FileFilter.h"

#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"

namespace tarvo {

namespace {

// Empty parts are kept, so "a||b" gives three parts and a trailing '|' gives a final empty part.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::u32string Folded(std::string_view text)
{
    // Comparing decoded code points lets '?' match one character rather than one byte.
    std::u32string folded = Utf8ToUtf32(text);
    for (char32_t& c : folded)
        c = LowerCodePoint(c);
    return folded;
}

// Wildcard matching over code points: on a mismatch after a '*', the star
// takes one more character and the match resumes after it. Linear in
// practice and never recursive, so long names cannot exhaust the stack.
bool WildcardMatch(std::u32string_view name, std::u32string_view pattern)
{
    // Example: "ab.c" against "*.c". The star is recorded; 'a' and then 'b' fail against '.', so
    // each retry lets the star take one more character. '.' and 'c' then match, and the pattern is
    // used up, so the result is true.
    size_t n = 0, p = 0;
    size_t starP = std::u32string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of a name, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

TFileFilter::TFileFilter(std::string_view filter)
{
    if (filter.empty())
        return;
    std::vector<std::string_view> parts = Split(filter, '|');
    // Parts are taken in pairs: a description, then its patterns.
    for (size_t i = 0; i < parts.size(); i += 2) {
        std::string description = Trim(parts[i]);
        // With an odd number of parts, the last description gets no patterns and so matches every
        // file.
        std::string patterns = i + 1 < parts.size() ? Trim(parts[i + 1]) : std::string();
        TFilterItem item;
        item.Patterns = SplitPatterns(patterns);
        if (description.empty() && item.Patterns.empty())
            continue;
        // Example: "|*.txt" gives an item described as "*.txt".
        item.Description = description.empty() ? patterns : description;
        FItems.push_back(std::move(item));
    }
}

const TFilterItem& TFileFilter::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(msg::ListIndexError(index));
    return FItems[static_cast<size_t>(index)];
}

std::vector<std::string> TFileFilter::PatternsOf(int filterIndex) const
{
    if (FItems.empty())
        return {};
    // An index outside the range falls back to the first item, as the header promises.
    if (filterIndex < 1 || filterIndex > Count())
        filterIndex = 1;
    return FItems[static_cast<size_t>(filterIndex - 1)].Patterns;
}

std::vector<std::string> SplitPatterns(std::string_view patterns)
{
    std::vector<std::string> result;
    for (std::string_view part : Split(patterns, ';')) {
        std::string trimmed = Trim(part);
        if (!trimmed.empty())
            result.push_back(std::move(trimmed));
    }
    return result;
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    std::u32string foldedName = Folded(name);
    std::u32string foldedPattern = Folded(pattern);
    if (WildcardMatch(foldedName, foldedPattern))
        return true;
    // "name.*" stands for the name with any extension or none.
    std::u32string_view view = foldedPattern;
    // Example: "README" fails "*.*" because it has no dot, but it matches the "*" left after ".*"
    // is stripped.
    if (view.size() >= 2 && view.ends_with(U".*"))
        return WildcardMatch(foldedName, view.substr(0, view.size() - 2));
    return false;
}

bool MatchesAnyPattern(std::string_view name, const std::vector<std::string>& patterns)
{
    // An empty list matches everything, the same rule as an item without patterns.
    if (patterns.empty())
        return true;
    for (const std::string& pattern : patterns)
        if (MatchesPattern(name, pattern))
            return true;
    return false;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

} // namespace tarvo
