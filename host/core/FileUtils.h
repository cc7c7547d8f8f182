#pragma once

#include "host/core/Streams.h"

#include <functional>
#include <string>

namespace tarvo {

// The platform's path separator.
#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

// The name with its extension (the last '.' after the last separator, and
// what follows) replaced by ext; ext is appended when there is none.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);
std::string ExtractFileExt(const std::string& fileName);
// Everything up to and including the last separator.
std::string ExtractFilePath(const std::string& fileName);
std::string ExtractFileName(const std::string& fileName);
std::string IncludeTrailingPathDelimiter(const std::string& path);

// True for an existing file that is not a folder.
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& path);
bool DeleteFile(const std::string& fileName);
bool RenameFile(const std::string& oldName, const std::string& newName);
bool ForceDirectories(const std::string& path);
std::string GetCurrentDir();

// A file written beside its target under a temporary name and renamed over
// the target by Commit. Until Commit the target is untouched; a stream
// destroyed without Commit removes its temporary file. So a failed write
// never leaves a half-written file where a good one was.
class TAtomicFileStream : public TFileStream {
public:
    explicit TAtomicFileStream(const std::string& fileName);
    ~TAtomicFileStream() override;

    // Flushes, closes and renames the temporary file over the target.
    void Commit();
    const std::string& TargetName() const { return FTargetName; }

private:
    TAtomicFileStream(const std::string& fileName, std::pair<std::string, int> temp);
    std::string FTargetName;
    bool FCommitted { false };
};

// Writes fileName through writer and replaces it atomically.
void SaveFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& writer);

} // namespace tarvo
