/*
 * Lists one folder with std::filesystem into a TFolderListing, putting sub-folders in one group
 * and pattern-matching regular files in another, then sorting each group. Any error while opening
 * or stepping through the folder discards what was collected and leaves only an error message.
 */
#include "host/dialogs/FolderListing.h"

#include "host/core/Unicode.h"
#include "host/dialogs/FileFilter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarvo {

namespace fs = std::filesystem;

namespace {

void SortNames(std::vector<std::string>& names)
{
    // Order ignores case first; names equal but for case are then ordered case-sensitively, so
    // "A.txt" and "a.txt" always come out in the same order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = AnsiCompareText(a, b);
        return c != 0 ? c < 0 : AnsiCompareStr(a, b) < 0;
    });
}

} // namespace

std::string FolderErrorMessage(const std::string& folder, const std::string& reason)
{
    return "Cannot read the folder \"" + folder + "\": " + reason + ".";
}

TFolderListing TFolderListing::Read(
    const std::string& folder, const std::vector<std::string>& patterns, THiddenFiles hidden)
{
    TFolderListing listing;
    listing.FFolder = folder;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // The error_code overloads of the constructor and increment report failures in ec instead of
    // throwing, which ends the loop.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Dot-names are skipped only when hidden files are hidden; folders are subject to this
        // too.
        if (name.empty() || (name.front() == '.' && hidden == hfHide))
            continue;
        // The status follows links; an entry that cannot be examined (a
        // broken link, one removed meanwhile) is left out.
        std::error_code entryError;
        fs::file_status status = it->status(entryError);
        if (entryError)
            continue;
        if (fs::is_directory(status))
            listing.FFolders.push_back(std::move(name));
        else if (fs::is_regular_file(status) && MatchesAnyPattern(name, patterns))
            listing.FFiles.push_back(std::move(name));
    }
    // A failure part-way through drops the entries already read, so a listing is either complete
    // or empty.
    if (ec) {
        listing.FFolders.clear();
        listing.FFiles.clear();
        listing.FError = FolderErrorMessage(folder, ec.message());
        return listing;
    }
    SortNames(listing.FFolders);
    SortNames(listing.FFiles);
    return listing;
}

} // namespace tarvo
