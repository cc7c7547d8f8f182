/*
 * Turns text typed into a file dialog's name box into a folder to open, a pattern to list or a
 * file to pick, and then turns a file into a decision to accept, refuse or ask first.
 * InterpretFileName makes paths absolute through NormalizeFolder, which expands "~" via
 * HomeFolder. DecidePick sends only file names on to DecideFile. DecideFile adds the default
 * extension and checks the rules in order: folder, then file, then overwrite.
 */
#include "host/dialogs/FileNameInput.h"

#include "host/core/FileUtils.h"
#include "host/core/Unicode.h"
#include "host/dialogs/FileFilter.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace tarvo {

namespace fs = std::filesystem;

namespace {

// "~" and "~/..." stand for the home folder.
std::string ExpandHome(const std::string& text)
{
    if (text == "~")
        return HomeFolder();
    if (text.starts_with("~/"))
        return IncludeTrailingPathDelimiter(HomeFolder()) + text.substr(2);
    return text;
}

} // namespace

std::string HomeFolder()
{
    // HOME is used if it is set and not empty; otherwise the home folder comes from the password
    // entry for the user, and "/" is the last resort.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string NormalizeFolder(const std::string& path, const std::string& base)
{
    fs::path p = ExpandHome(path);
    if (p.is_relative())
        p = fs::path(base) / p;
    // lexically_normal works on the text alone, without asking the file system, so "a/../b"
    // becomes "b" even when "a" is a link.
    std::string result = p.lexically_normal().string();
    // For example, "/tmp/x/.." normalizes to "/tmp/", which becomes "/tmp"; the root stays "/".
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result.empty() ? std::string("/") : result;
}

std::string AddDefaultExt(const std::string& path, const std::string& defaultExt)
{
    std::string ext = defaultExt;
    // ".txt" and "txt" both give "txt".
    while (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    if (ext.empty())
        return path;
    std::string name = ExtractFileName(path);
    // A leading dot marks a hidden file, not an extension.
    size_t dot = name.rfind('.');
    // A dot with text after it, not at the start, is an extension, so "a.b" is kept. "doc." ends
    // in its dot and becomes "doc.txt". ".bashrc" becomes ".bashrc.txt".
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size())
        return path;
    if (!name.empty() && name.back() == '.')
        return path + ext;
    return path + "." + ext;
}

TFileNameInput InterpretFileName(std::string_view typed, const std::string& currentFolder)
{
    TFileNameInput input;
    std::string text = Trim(typed);
    // Blank text gives fkNothing, which DecidePick turns into paNothing.
    if (text.empty())
        return input;
    if (HasWildcards(text)) {
        size_t slash = text.rfind('/');
        std::string folder = slash == std::string::npos ? std::string(".") : text.substr(0, slash + 1);
        input.Kind = fkPattern;
        input.Path = NormalizeFolder(folder, currentFolder);
        input.Patterns = SplitPatterns(slash == std::string::npos ? text : text.substr(slash + 1));
        return input;
    }
    std::string path = NormalizeFolder(text, currentFolder);
    // These checks look at the raw text, because normalizing removes a trailing '/'. They make
    // "new/" a folder even when it does not exist.
    if (text.back() == '/' || text == "~" || text == "." || text == ".." || text.ends_with("/.")
        || text.ends_with("/..") || DirectoryExists(path)) {
        input.Kind = fkFolder;
        input.Path = path;
        return input;
    }
    input.Kind = fkFile;
    input.Path = path;
    return input;
}

TPickDecision DecidePick(std::string_view typed, const std::string& currentFolder, const TPickRules& rules)
{
    TPickDecision decision;
    TFileNameInput input = InterpretFileName(typed, currentFolder);
    switch (input.Kind) {
    case fkNothing:
        return decision;
    case fkFolder:
        decision.Action = paNavigate;
        decision.Path = input.Path;
        return decision;
    case fkPattern:
        decision.Action = paFilter;
        decision.Path = input.Path;
        decision.Patterns = input.Patterns;
        return decision;
    case fkFile:
        break;
    }
    // Only fkFile gets here; every other kind has returned above.
    return DecideFile(input.Path, rules);
}

TPickDecision DecideFile(const std::string& fileName, const TPickRules& rules)
{
    TPickDecision decision;
    std::string path = AddDefaultExt(fileName, rules.DefaultExt);
    // Example: with DefaultExt "txt" in an open dialog, "notes" stays "notes" when only "notes"
    // exists and "notes.txt" does not.
    if (!rules.Saving && path != fileName && !FileExists(path) && FileExists(fileName))
        path = fileName;
    std::string name = ExtractFileName(path);
    // The folder is tested after normalization, so a relative or trailing-slash path gives one
    // form for the check and the message.
    std::string folder = NormalizeFolder(ExtractFilePath(path), "/");
    decision.Path = path;
    if (rules.PathMustExist && !DirectoryExists(folder)) {
        decision.Action = paRefuse;
        decision.Message = "The folder \"" + folder + "\" does not exist.\nCheck the path and try again.";
        return decision;
    }
    if (rules.FileMustExist && !FileExists(path)) {
        decision.Action = paRefuse;
        decision.Message = "\"" + name + "\" was not found.\nCheck the file name and try again.";
        return decision;
    }
    // Overwrite is asked only after both existence checks pass, and only for saving.
    if (rules.Saving && rules.OverwritePrompt && FileExists(path)) {
        decision.Action = paAskOverwrite;
        decision.Message = name + " already exists.\nDo you want to replace it?";
        return decision;
    }
    decision.Action = paAccept;
    return decision;
}

} // namespace tarvo
