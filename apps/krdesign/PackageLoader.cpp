/*
 * Keeps one record for each package attempt, in call order, and owns the packages that loaded.
 * Load makes the path absolute. It skips missing files and paths already loaded. It also skips
 * packages whose child-process probe failed, and only then loads in this process. Report turns the
 * records into a fixed-width table, and Details expands each loaded package's registration summary
 * into lines. LibraryPackagePlaces lists the candidate paths for the library's own package.
 */
#include "apps/krdesign/PackageLoader.h"

#include "apps/krdesign/PackageProbe.h"
#include "host/core/FileUtils.h"
#include "host/designer/Package.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace tarvo::krdesign {

namespace {

// The separator goes only between items: {"a", "b"} with ", " gives "a, b", and no items give "".
std::string Join(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

std::string Absolute(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // On failure the path is kept as given. lexically_normal drops "." and ".." parts, so the
    // duplicate check in Load compares normalized paths.
    return error ? path : absolute.lexically_normal().string();
}

// The details column of a loaded package: its components by page, then
// its editors.
std::vector<std::string> Details(const TRegistrationSummary& summary)
{
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::vector<std::string>>> pages;
    for (const std::string& entry : summary.Components) {
        // Entries read "page: class", split at the last ": ". "Tarvo Surfaces: TKrButton" goes to
        // page "Tarvo Surfaces"; an entry without the separator goes to a page with an empty name.
        // Pages keep their first-seen order.
        size_t colon = entry.rfind(": ");
        std::string page = colon == std::string::npos ? std::string() : entry.substr(0, colon);
        std::string cls = colon == std::string::npos ? entry : entry.substr(colon + 2);
        auto it = std::find_if(pages.begin(), pages.end(), [&](auto& p) { return p.first == page; });
        if (it == pages.end())
            pages.push_back({ page, { cls } });
        else
            it->second.push_back(cls);
    }
    for (auto& [page, classes] : pages)
        lines.push_back("page " + page + ": " + Join(classes, ", "));
    if (!summary.ComponentEditors.empty())
        lines.push_back("component editors: " + Join(summary.ComponentEditors, ", "));
    if (!summary.PropertyEditors.empty())
        lines.push_back("property editors: " + Join(summary.PropertyEditors, ", "));
    // This guarantees at least one line, which Report relies on when it takes details.front().
    if (lines.empty())
        lines.push_back("nothing");
    return lines;
}

} // namespace

TPackageLoader::TPackageLoader(std::string program, int probeTimeoutMs)
    : FProgram(std::move(program))
    , FProbeTimeoutMs(probeTimeoutMs)
{
}

TPackageLoader::~TPackageLoader()
{
    // Unloaded last loaded first, as each may use what the earlier ones
    // registered.
    while (!FPackages.empty())
        FPackages.pop_back();
}

bool TPackageLoader::Load(const std::string& path)
{
    TPackageRecord record;
    record.Path = Absolute(path);
    // The check runs after Absolute, so the record shows the absolute path.
    if (!FileExists(record.Path)) {
        record.Reason = "the file does not exist";
        FRecords.push_back(std::move(record));
        return false;
    }
    // Only loaded records count, so a path skipped earlier may be tried again.
    for (const TPackageRecord& earlier : FRecords)
        if (earlier.Loaded && earlier.Path == record.Path) {
            record.Reason = "it is loaded already";
            FRecords.push_back(std::move(record));
            return false;
        }
    // A crash or hang during registration then ends the child, not this process.
    TProbeResult probe = ProbePackage(FProgram, record.Path, FProbeTimeoutMs);
    if (!probe.Passed) {
        record.Reason = probe.Reason;
        FRecords.push_back(std::move(record));
        return false;
    }
    // A throwing LoadPackage leaves Loaded false with the exception text as the reason; the record
    // is kept either way.
    try {
        std::unique_ptr<TPackage> package = LoadPackage(record.Path);
        record.Registrations = package->Registrations();
        record.Loaded = true;
        FPackages.push_back(std::move(package));
    } catch (const std::exception& e) {
        record.Reason = e.what();
    }
    bool loaded = record.Loaded;
    FRecords.push_back(std::move(record));
    return loaded;
}

void TPackageLoader::NotFound(const std::string& name, const std::vector<std::string>& places)
{
    TPackageRecord record;
    // Records the bare name, not a path. Loaded stays false, so Report lists it as skipped.
    record.Path = name;
    record.Reason = "not found (looked in " + Join(places, ", ") + ")";
    FRecords.push_back(std::move(record));
}

std::string TPackageLoader::Report() const
{
    if (FRecords.empty())
        return "No packages.\n";
    // The path column is padded to the longest path plus 2, and the status column to 9; a
    // 30-character longest path puts the status at column 32.
    size_t width = std::string("Package").size();
    for (const TPackageRecord& record : FRecords)
        width = std::max(width, record.Path.size());
    auto row = [&](const std::string& path, const std::string& status, const std::string& details) {
        std::string line = path;
        // resize only pads here, since width is at least every path's length.
        line.resize(width + 2, ' ');
        std::string column = status;
        column.resize(9, ' ');
        return line + column + details + "\n";
    };
    std::string text = row("Package", "Status", "Registered, or why it was skipped");
    for (const TPackageRecord& record : FRecords) {
        if (!record.Loaded) {
            text += row(record.Path, "skipped", record.Reason);
            continue;
        }
        std::vector<std::string> details = Details(record.Registrations);
        // The first detail line shares the package's row; the rest go on rows with blank path and
        // status.
        text += row(record.Path, "loaded", details.front());
        for (size_t i = 1; i < details.size(); ++i)
            text += row("", "", details[i]);
    }
    return text;
}

std::vector<std::string> LibraryPackagePlaces(const std::string& programDir)
{
    std::filesystem::path dir(programDir);
    // Normalization collapses the two ".." steps: a program dir "build/apps/krdesign" gives
    // "build/package/Krxd2009.so" for the second place.
    std::vector<std::filesystem::path> places { dir / LibraryPackageName,
        dir / ".." / ".." / "package" / LibraryPackageName,
        dir / KRDESIGN_INSTALLED_PACKAGE_DIR / LibraryPackageName };
    std::vector<std::string> paths;
    for (const std::filesystem::path& p : places)
        paths.push_back(p.lexically_normal().string());
    return paths;
}

} // namespace tarvo::krdesign
