#pragma once

// Message boxes: a question or a notice with a row of answer buttons,
// shown modally.

#include "host/core/Set.h"

#include <memory>
#include <string>

namespace tarvo {

class TForm;

// What a message is about; decides the caption and the icon.
enum TMsgDlgType { mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom };

// The answer buttons, in the order they appear from left to right.
enum TMsgDlgBtn { mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline constexpr TMsgDlgButtons mbYesNo { mbYes, mbNo };
inline constexpr TMsgDlgButtons mbYesNoCancel { mbYes, mbNo, mbCancel };
inline constexpr TMsgDlgButtons mbOKCancel { mbOK, mbCancel };
inline constexpr TMsgDlgButtons mbAbortRetryIgnore { mbAbort, mbRetry, mbIgnore };

// The modal result a button answers with (mbHelp: mrHelp, there being no
// help viewer to open; the caller may show help and ask again).
int MsgDlgButtonResult(TMsgDlgBtn button);
// A button's caption, with its accelerator marked by '&'.
std::string MsgDlgButtonCaption(TMsgDlgBtn button);
// The name of a button on the message form ("Yes", "OK", "NoToAll", ...).
std::string MsgDlgButtonName(TMsgDlgBtn button);
// The button that Enter answers: OK, else Yes, else the first one.
TMsgDlgBtn MsgDlgDefaultButton(TMsgDlgButtons buttons);
// The button that Escape answers: Cancel, else No, else the only button;
// nothing (false) when there is none of these.
bool MsgDlgCancelButton(TMsgDlgButtons buttons, TMsgDlgBtn& button);

// Builds the message form, not yet shown: the icon of the type, the text
// (word-wrapped, named "Message") and the buttons (named by
// MsgDlgButtonName) centred along the bottom; the form is sized to the
// text. An empty set of buttons gets an OK button.
std::unique_ptr<TForm> CreateMessageDialog(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons);

// Shows a message box centred over the active form (or the screen) and
// returns the modal result of the button pressed; closing the window
// answers mrCancel. There is no help viewer: helpCtx is accepted and not
// used, and the Help button answers mrHelp for the caller to act on.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx);

// A message with an OK button, captioned with the application's title.
void ShowMessage(const std::string& msg);

} // namespace tarvo
