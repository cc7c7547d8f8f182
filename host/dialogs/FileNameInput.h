#pragma once

// What the text typed into a file dialog's name box asks for, and what the
// dialog does about it when the user presses OK (or Enter).
//
// The text is taken relative to the current folder unless it starts with
// '/' (absolute) or "~" (the home folder); ".." and "." steps are
// resolved. Blanks around it are dropped.
//  - Text with '*' or '?' is a filter: the patterns (';'-separated) of its
//    last part, listed in the folder its leading part names.
//  - Text naming an existing folder, or ending in '/', navigates there.
//  - Anything else names a file.

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

enum TFileNameKind { fkNothing,
    fkFolder,
    fkPattern,
    fkFile };

struct TFileNameInput {
    TFileNameKind Kind { fkNothing };
    // fkFolder: the folder to go to; fkPattern: the folder to list;
    // fkFile: the file's full path.
    std::string Path;
    // fkPattern: the patterns typed.
    std::vector<std::string> Patterns;
};

TFileNameInput InterpretFileName(std::string_view typed, const std::string& currentFolder);

// The user's home folder ($HOME, else the password database, else "/").
std::string HomeFolder();
// path made absolute against base, with "." and ".." resolved, and
// without a trailing separator (except for the root).
std::string NormalizeFolder(const std::string& path, const std::string& base);
// path with "." and defaultExt appended when its name has no extension
// (defaultExt may be given with or without its dot; empty adds nothing).
std::string AddDefaultExt(const std::string& path, const std::string& defaultExt);

// The rules of the dialog that decides.
struct TPickRules {
    bool Saving { false };
    std::string DefaultExt;
    bool FileMustExist { false };
    bool PathMustExist { false };
    bool OverwritePrompt { false };
};

enum TPickAction {
    paNothing,      // nothing typed
    paNavigate,     // show the folder Path
    paFilter,       // list the folder Path with Patterns
    paAccept,       // the dialog answers with the file Path
    paRefuse,       // tell the user Message and stay
    paAskOverwrite, // ask Message (Yes/No); Yes accepts Path
};

struct TPickDecision {
    TPickAction Action { paNothing };
    std::string Path;
    std::vector<std::string> Patterns;
    std::string Message;
};

// Decides what OK does with the typed text. A file name without extension
// gets the default one; an open dialog keeps the name as typed when only
// that file exists. ofFileMustExist refuses a missing file,
// ofPathMustExist a missing folder, and a save dialog with
// ofOverwritePrompt asks before accepting a file that exists.
TPickDecision DecidePick(std::string_view typed, const std::string& currentFolder, const TPickRules& rules);
// The same for a file given by its full path (picked from a list, so
// never taken for a folder or a pattern).
TPickDecision DecideFile(const std::string& fileName, const TPickRules& rules);

} // namespace tarvo
