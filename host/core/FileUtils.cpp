/*
 * Offers path helpers that split on PathDelim, POSIX-based file checks, and atomic saving.
 * TAtomicFileStream writes into a hidden temporary file beside the target. Commit fixes the file's
 * permissions, syncs, closes and renames it over the target. A stream destroyed without a Commit
 * deletes its temporary file.
 */
#include "host/core/FileUtils.h"

#include "host/core/Exceptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

namespace {

bool IsDelimiter(char c) { return c == PathDelim; }

size_t LastDelimiter(const std::string& s)
{
    for (size_t i = s.size(); i > 0; --i)
        if (IsDelimiter(s[i - 1]))
            return i - 1;
    return std::string::npos;
}

// A dot counts only after the last delimiter: "a.d/file" has no extension, "a/b.txt" gives the
// index of ".txt", and "a/.rc" treats ".rc" as the extension.
size_t ExtensionStart(const std::string& fileName)
{
    size_t delim = LastDelimiter(fileName);
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (delim != std::string::npos && dot < delim))
        return std::string::npos;
    return dot;
}

} // namespace

std::string ChangeFileExt(const std::string& fileName, const std::string& ext)
{
    size_t dot = ExtensionStart(fileName);
    return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ext;
}

std::string ExtractFileExt(const std::string& fileName)
{
    size_t dot = ExtensionStart(fileName);
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

// Keeps the trailing delimiter: "a/b.txt" gives "a/"; a bare name gives an empty string.
std::string ExtractFilePath(const std::string& fileName)
{
    size_t delim = LastDelimiter(fileName);
    return delim == std::string::npos ? std::string() : fileName.substr(0, delim + 1);
}

std::string ExtractFileName(const std::string& fileName)
{
    size_t delim = LastDelimiter(fileName);
    return delim == std::string::npos ? fileName : fileName.substr(delim + 1);
}

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    if (!path.empty() && IsDelimiter(path.back()))
        return path;
    return path + PathDelim;
}

bool FileExists(const std::string& fileName)
{
    struct stat st {};
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& fileName) { return ::unlink(fileName.c_str()) == 0; }

bool RenameFile(const std::string& oldName, const std::string& newName)
{
    return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

// Trailing delimiters are stripped, keeping one character so a root stays itself. Parents are made
// first: "a/b/" checks "a/b", recurses on "a/", which becomes "a", whose empty parent stops the
// recursion.
bool ForceDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    std::string p = path;
    while (p.size() > 1 && IsDelimiter(p.back()))
        p.pop_back();
    if (DirectoryExists(p))
        return true;
    std::string parent = ExtractFilePath(p);
    if (!parent.empty() && parent != p && !ForceDirectories(parent))
        return false;
    // A failed mkdir still counts as success if the directory exists by then.
    return ::mkdir(p.c_str(), 0777) == 0 || DirectoryExists(p);
}

std::string GetCurrentDir()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// TAtomicFileStream

namespace {

// The temporary name sits in the target's directory so the final rename stays on one file system;
// mkostemp fills in the X's and opens the file close-on-exec.
std::pair<std::string, int> CreateTempBeside(const std::string& target)
{
    if (DirectoryExists(target))
        throw EFCreateError(msg::FCreateError(target, std::strerror(EISDIR)));
    std::string dir = ExtractFilePath(target);
    std::string name = dir + "." + ExtractFileName(target) + ".tmp-XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw EFCreateError(msg::FCreateError(target, std::strerror(errno)));
    return { name, fd };
}

// umask can only be read by setting it, so this sets 0 and restores the old mask at once.
mode_t CurrentUmask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

TAtomicFileStream::TAtomicFileStream(const std::string& fileName)
    : TAtomicFileStream(fileName, CreateTempBeside(fileName))
{
}

TAtomicFileStream::TAtomicFileStream(const std::string& fileName, std::pair<std::string, int> temp)
    : TFileStream(temp.first, temp.second, fileName)
    , FTargetName(fileName)
{
}

TAtomicFileStream::~TAtomicFileStream()
{
    if (!FCommitted) {
        CloseHandle();
        ::unlink(FileName().c_str());
    }
}

void TAtomicFileStream::Commit()
{
    if (FCommitted)
        return;
    struct stat st {};
    // An existing target keeps its permission bits; a new one gets 0666 minus the umask, e.g. 0644
    // under umask 022.
    mode_t mode = ::stat(FTargetName.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    auto fail = [&](int error) {
        throw EWriteError("Cannot write file \"" + FTargetName + "\". " + std::strerror(error));
    };
    if (::fchmod(Handle(), mode) != 0 || ::fsync(Handle()) != 0)
        fail(errno);
    // FCommitted is set only after the rename, so any failure above leaves the destructor to
    // delete the temporary file.
    if (::close(ReleaseHandle()) != 0)
        fail(errno);
    if (::rename(FileName().c_str(), FTargetName.c_str()) != 0)
        fail(errno);
    FCommitted = true;
}

void SaveFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& writer)
{
    TAtomicFileStream stream(fileName);
    writer(stream);
    // If writer throws, Commit is skipped and the stream's destructor discards the temporary file,
    // leaving the target untouched.
    stream.Commit();
}

} // namespace tarvo
