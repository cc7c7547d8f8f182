/*
 * Holds the browsing state of a file picker: the current folder, its entries (folders first, then
 * files), the filter's active patterns and a status message. Show is the only method that changes
 * the folder and the entries, and it changes them only when the listing succeeds. After a failure
 * the previous folder stays and FStatus holds the error. Start picks the first folder that can be
 * listed. Submit and Activate turn typed text or a chosen entry into a TPickDecision and carry out
 * navigation themselves.
 */
#include "host/dialogs/FilePicker.h"

#include "host/core/FileUtils.h"

namespace tarvo {

TFilePicker::TFilePicker(std::string_view filter, int filterIndex, const TPickRules& rules, THiddenFiles hidden)
    : FFilter(filter)
    , FRules(rules)
    , FHidden(hidden)
{
    // A filter index out of range, or any index when the filter has no items, becomes 1.
    FFilterIndex = filterIndex >= 1 && filterIndex <= FFilter.Count() ? filterIndex : 1;
    FPatterns = FFilter.PatternsOf(FFilterIndex);
}

void TFilePicker::Start(const std::string& initialDir, const std::string& fileName)
{
    std::string working = GetCurrentDir();
    // The candidates are tried in order: InitialDir, else the folder of a FileName that has a
    // path, then the working folder, home and "/".
    std::vector<std::string> candidates;
    if (!initialDir.empty())
        candidates.push_back(NormalizeFolder(initialDir, working));
    else if (fileName.find('/') != std::string::npos)
        candidates.push_back(NormalizeFolder(ExtractFilePath(fileName), working));
    candidates.push_back(working);
    candidates.push_back(HomeFolder());
    candidates.push_back("/");
    std::string firstProblem;
    for (const std::string& folder : candidates) {
        if (Show(folder))
            break;
        if (firstProblem.empty())
            firstProblem = FStatus;
    }
    // The status keeps the first failure even when a later candidate is shown, so the user learns
    // why the wanted folder was not opened; it is empty when the first candidate works.
    FStatus = firstProblem;
}

void TFilePicker::SetFilterIndex(int index)
{
    FFilterIndex = index >= 1 && index <= FFilter.Count() ? index : 1;
    FPatterns = FFilter.PatternsOf(FFilterIndex);
    Refresh();
}

bool TFilePicker::Navigate(const std::string& folder) { return Show(NormalizeFolder(folder, FFolder)); }

// At the root there is nothing above, so Up returns false.
bool TFilePicker::Up() { return FFolder != "/" && Navigate(".."); }

void TFilePicker::Refresh()
{
    // Before Start has shown any folder there is nothing to list again.
    if (!FFolder.empty())
        Show(FFolder);
}

bool TFilePicker::Show(const std::string& folder)
{
    TFolderListing listing = TFolderListing::Read(folder, FPatterns, FHidden);
    if (!listing.Ok()) {
        FStatus = listing.Error();
        return false;
    }
    FStatus.clear();
    FFolder = folder;
    FEntries.clear();
    // Folders come before files, and Activate's indexes follow this order.
    for (const std::string& name : listing.Folders())
        FEntries.push_back({ name, true });
    for (const std::string& name : listing.Files())
        FEntries.push_back({ name, false });
    return true;
}

TPickDecision TFilePicker::Submit(std::string_view typed)
{
    TPickDecision decision = DecidePick(typed, FFolder, FRules);
    switch (decision.Action) {
    case paNavigate:
        Navigate(decision.Path);
        break;
    case paFilter: {
        // If the folder cannot be listed, the previous patterns are restored, so a failed filter
        // does not stay active on the old folder.
        std::vector<std::string> previous = FPatterns;
        FPatterns = decision.Patterns;
        if (!Navigate(decision.Path))
            FPatterns = previous;
        break;
    }
    case paNothing:
    case paAccept:
    case paRefuse:
    case paAskOverwrite:
        break;
    }
    return decision;
}

TPickDecision TFilePicker::Activate(int index)
{
    // An index out of range gives a paNothing decision.
    if (index < 0 || index >= static_cast<int>(FEntries.size()))
        return {};
    const TEntry& entry = FEntries[static_cast<size_t>(index)];
    if (entry.IsFolder) {
        TPickDecision decision;
        decision.Action = paNavigate;
        // The entry name is resolved against the current folder, so ".." entries also work.
        decision.Path = NormalizeFolder(entry.Name, FFolder);
        Navigate(decision.Path);
        return decision;
    }
    // The name as listed, whatever the default extension would add.
    TPickRules rules = FRules;
    rules.DefaultExt.clear();
    return DecideFile(IncludeTrailingPathDelimiter(FFolder) + entry.Name, rules);
}

} // namespace tarvo
