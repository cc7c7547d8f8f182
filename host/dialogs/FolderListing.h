#pragma once

#include <string>
#include <vector>

namespace tarvo {

// What a file dialog lists of one folder: its sub-folders, then the files
// that match the filter's patterns, each group sorted ignoring case.
// Names starting with '.' (hidden on this system) are left out unless
// asked for. Links are
// followed: a link to a folder lists as a folder, a link to a file as a
// file; broken links, devices, pipes and sockets are not listed.
//
// Reading never raises: a folder that cannot be read gives an empty
// listing with Error() saying which folder and why, as the system put it.
enum THiddenFiles { hfHide,
    hfShow };

class TFolderListing {
public:
    TFolderListing() = default;
    // Reads an absolute folder; patterns as MatchesAnyPattern takes them.
    static TFolderListing Read(
        const std::string& folder, const std::vector<std::string>& patterns, THiddenFiles hidden = hfHide);

    const std::string& Folder() const { return FFolder; }
    const std::vector<std::string>& Folders() const { return FFolders; }
    const std::vector<std::string>& Files() const { return FFiles; }
    bool Ok() const { return FError.empty(); }
    const std::string& Error() const { return FError; }

private:
    std::string FFolder;
    std::vector<std::string> FFolders;
    std::vector<std::string> FFiles;
    std::string FError;
};

// The message for a folder that cannot be read.
std::string FolderErrorMessage(const std::string& folder, const std::string& reason);

} // namespace tarvo
