#pragma once

#include "host/dialogs/FileFilter.h"
#include "host/dialogs/FileNameInput.h"
#include "host/dialogs/FolderListing.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// The state of a file picker apart from its form: the folder shown, what
// it lists under the chosen filter, and what the user's actions do there.
// A folder that cannot be read never replaces the one shown: the picker
// stays where it was and Status says what went wrong, until the next
// folder is read.
class TFilePicker {
public:
    struct TEntry {
        std::string Name;
        bool IsFolder { false };
    };

    TFilePicker(std::string_view filter, int filterIndex, const TPickRules& rules, THiddenFiles hidden = hfHide);

    // Shows the first folder that can be read of: initialDir, the folder
    // of fileName, the working folder, the home folder and "/". Status
    // tells of initialDir (or fileName's folder) when it could not be read.
    void Start(const std::string& initialDir, const std::string& fileName);

    const TFileFilter& Filter() const { return FFilter; }
    // The chosen filter item, counted from 1 (1 also when there is none).
    int FilterIndex() const { return FFilterIndex; }
    // Lists with the patterns of another filter item, dropping patterns
    // that were typed.
    void SetFilterIndex(int index);
    // The patterns the list is filtered by now.
    const std::vector<std::string>& Patterns() const { return FPatterns; }
    const TPickRules& Rules() const { return FRules; }

    const std::string& Folder() const { return FFolder; }
    const std::vector<TEntry>& Entries() const { return FEntries; }
    // The last problem to show the user; empty when there is none.
    const std::string& Status() const { return FStatus; }

    // Shows a folder (absolute, or relative to the one shown). False when
    // it cannot be read: the picker stays and Status says why.
    bool Navigate(const std::string& folder);
    bool Up();
    // Reads the folder shown again.
    void Refresh();

    // What OK does with the text of the name box. Navigation and
    // filtering happen here; accepting, refusing and asking are left to
    // the form, as the decision says.
    TPickDecision Submit(std::string_view typed);
    // A double click (or Enter) on an entry: a folder is entered, a file
    // is submitted.
    TPickDecision Activate(int index);

private:
    bool Show(const std::string& folder);

    TFileFilter FFilter;
    int FFilterIndex { 1 };
    std::vector<std::string> FPatterns;
    TPickRules FRules;
    THiddenFiles FHidden;
    std::string FFolder;
    std::vector<TEntry> FEntries;
    std::string FStatus;
};

} // namespace tarvo
