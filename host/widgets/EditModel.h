#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// The state of a single line of editable text: the text, the caret, the
// selection and the undo history, with the edits a user makes. It knows
// nothing of keys, the pointer or drawing; TEditLine maps those to it.
//
// Positions count characters (code points), not bytes: position 0 is
// before the first character, Length() after the last. The selection runs
// between the anchor and the caret, either way round; SelStart is the lower
// end.
//
// MaxLength and ReadOnly limit the user's edits (the methods under "user
// edits"); code that sets the text or replaces the selection is not
// limited. Every user edit returns whether the text changed.
class TEditModel {
public:
    std::string Text() const;
    const std::u32string& Chars() const { return FText; }
    int Length() const { return static_cast<int>(FText.size()); }
    // Replaces the whole text, puts the caret before it and forgets the
    // undo history.
    void SetText(std::string_view text);

    int CaretPos() const { return FCaret; }
    int Anchor() const { return FAnchor; }
    int SelStart() const { return FCaret < FAnchor ? FCaret : FAnchor; }
    int SelLength() const { return FCaret < FAnchor ? FAnchor - FCaret : FCaret - FAnchor; }
    bool HasSelection() const { return FCaret != FAnchor; }
    std::string SelText() const;
    // Selects length characters from start (both clamped to the text); the
    // caret goes to the end of the selection.
    void SetSelection(int start, int length);
    // Moves the caret to pos (clamped); with extend the anchor stays, so the
    // selection grows or shrinks, otherwise the selection is dropped.
    void MoveCaret(int pos, bool extend);
    void SelectAll();
    // Selects the word (or the run of blanks or of punctuation) holding the
    // character at pos.
    void SelectWordAt(int pos);

    // Where Ctrl+Left and Ctrl+Right go from pos: the start of the word
    // before, the start of the word after.
    int WordLeft(int pos) const;
    int WordRight(int pos) const;

    int MaxLength() const { return FMaxLength; }
    // Characters the user may bring the text to; 0 means no limit. Text
    // that is already longer stays as it is.
    void SetMaxLength(int value) { FMaxLength = value < 0 ? 0 : value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // A masked text (a password) counts as one word, so that moving or
    // selecting by words does not show where its blanks are.
    bool Masked() const { return FMasked; }
    void SetMasked(bool value) { FMasked = value; }

    // User edits. Typing replaces the selection; a run of typed characters
    // is undone as one step. Text inserted beyond MaxLength is cut to fit.
    bool Type(std::u32string_view text);
    // Pasted text keeps to one line: trailing line breaks are dropped and
    // the others (CR, LF or CRLF) become a blank each; tabs become blanks
    // and other control characters are left out.
    bool Paste(std::string_view text);
    // Deletes the selection, or else the character (word) before or after
    // the caret.
    bool DeleteBackward();
    bool DeleteForward();
    bool DeleteWordBackward();
    bool DeleteWordForward();
    bool DeleteSelection();
    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    bool Undo();
    bool Redo();

    // Replaces the selection from code (no limits); undoable.
    void ReplaceSelection(std::string_view text);

    // The line a paste would insert.
    static std::u32string OneLine(std::string_view text);

private:
    enum TEditKind { ekTyping,
        ekDeleting,
        ekOther };
    struct TSnapshot {
        std::u32string Text;
        int Caret { 0 };
        int Anchor { 0 };
    };
    // Replaces the characters between from and to (either way round) with
    // text as a user edit of the given kind; false when nothing changed.
    bool Replace(int from, int to, std::u32string_view text, TEditKind kind);
    void Remember(TEditKind kind);
    void EndRun() { FRunKind = ekOther; }
    int Clamp(int pos) const;

    std::u32string FText;
    int FCaret { 0 };
    int FAnchor { 0 };
    int FMaxLength { 0 };
    bool FReadOnly { false };
    bool FMasked { false };
    std::vector<TSnapshot> FUndo;
    std::vector<TSnapshot> FRedo;
    // The kind of the last edit and where it left the caret, so that the
    // next edit of the same kind right there joins its undo step.
    TEditKind FRunKind { ekOther };
    int FRunCaret { 0 };
};

} // namespace tarvo
