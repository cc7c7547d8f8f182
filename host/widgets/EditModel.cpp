/*
 * Keeps a line of text as code points with a caret and an anchor, and applies the user's edits to
 * it. Every user edit goes through Replace, which applies ReadOnly and MaxLength, calls Remember
 * to save a snapshot for undo, and records the edit's kind and where it left the caret, so that
 * the next edit of the same kind at that spot joins the same undo step. SetText, selection and
 * caret moves, Undo, Redo and ReplaceSelection call EndRun, so typing after them starts a new
 * step.
 */
#include "host/widgets/EditModel.h"

#include "host/core/Unicode.h"

#include <algorithm>

namespace tarvo {

namespace {

// How many steps the undo history keeps.
constexpr size_t MaxUndo = 100;

// Word moves and word deletes stop where the class changes; runs of blanks are passed over.
enum TCharClass { ccBlank,
    ccWord,
    ccPunctuation };

// Blanks are space, tab and the listed code points; in ASCII, letters, digits and underscore form
// words and everything else is punctuation.
TCharClass ClassOf(char32_t c)
{
    if (c == U' ' || c == U'\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F
        || c == 0x205F || c == 0x3000)
        return ccBlank;
    if (c < 0x80)
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_'
            ? ccWord
            : ccPunctuation;
    // General and CJK punctuation; any other character beyond ASCII counts
    // as a letter.
    if ((c >= 0x2010 && c <= 0x205E) || (c >= 0x3001 && c <= 0x303F) || c == 0xAB || c == 0xBB || c == 0xBF
        || c == 0xA1)
        return ccPunctuation;
    // Every code point not matched above, such as a letter outside ASCII, counts as part of a
    // word.
    return ccWord;
}

} // namespace

std::string TEditModel::Text() const { return Utf32ToUtf8(FText); }

void TEditModel::SetText(std::string_view text)
{
    FText = Utf8ToUtf32(text);
    FCaret = FAnchor = 0;
    // The saved snapshots belong to the old text, so both histories are dropped.
    FUndo.clear();
    FRedo.clear();
    EndRun();
}

std::string TEditModel::SelText() const
{
    return Utf32ToUtf8(std::u32string_view(FText).substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())));
}

int TEditModel::Clamp(int pos) const { return std::clamp(pos, 0, Length()); }

void TEditModel::SetSelection(int start, int length)
{
    start = Clamp(start);
    FAnchor = start;
    // The caret is clamped after adding: with a text of length 5, SetSelection(3, 10) keeps length
    // 5 and puts the caret at Clamp(8) = 5.
    FCaret = Clamp(start + std::clamp(length, 0, Length()));
    EndRun();
}

void TEditModel::MoveCaret(int pos, bool extend)
{
    FCaret = Clamp(pos);
    if (!extend)
        FAnchor = FCaret;
    EndRun();
}

void TEditModel::SelectAll()
{
    FAnchor = 0;
    FCaret = Length();
    EndRun();
}

void TEditModel::SelectWordAt(int pos)
{
    if (FText.empty())
        return;
    if (FMasked) {
        SelectAll();
        return;
    }
    // A pos at the end picks the last character: in "ab  cd" (length 6), pos 6 becomes 5, the run
    // goes back to 4 and ends at 6, selecting "cd".
    pos = std::clamp(pos, 0, Length() - 1);
    TCharClass c = ClassOf(FText[static_cast<size_t>(pos)]);
    int start = pos;
    while (start > 0 && ClassOf(FText[static_cast<size_t>(start - 1)]) == c)
        --start;
    int end = pos + 1;
    while (end < Length() && ClassOf(FText[static_cast<size_t>(end)]) == c)
        ++end;
    FAnchor = start;
    FCaret = end;
    EndRun();
}

int TEditModel::WordLeft(int pos) const
{
    pos = Clamp(pos);
    if (FMasked)
        return 0;
    auto classBefore = [&](int p) { return ClassOf(FText[static_cast<size_t>(p - 1)]); };
    // Blanks before pos are passed first, then one run of a single class: in "foo, bar" from 5 the
    // blank leads to 4 and the comma to 3.
    while (pos > 0 && classBefore(pos) == ccBlank)
        --pos;
    if (pos > 0) {
        TCharClass c = classBefore(pos);
        while (pos > 0 && classBefore(pos) == c)
            --pos;
    }
    return pos;
}

int TEditModel::WordRight(int pos) const
{
    pos = Clamp(pos);
    if (FMasked)
        return Length();
    auto classAt = [&](int p) { return ClassOf(FText[static_cast<size_t>(p)]); };
    // A run of the class at pos is passed first, then any blanks: in "foo, bar" from 0 the word
    // ends at 3, where the comma is not a blank, so 3 is returned; from 3 the result is 5.
    if (pos < Length() && classAt(pos) != ccBlank) {
        TCharClass c = classAt(pos);
        while (pos < Length() && classAt(pos) == c)
            ++pos;
    }
    while (pos < Length() && classAt(pos) == ccBlank)
        ++pos;
    return pos;
}

void TEditModel::Remember(TEditKind kind)
{
    // A run of typing (or of deleting) at one place is one undo step.
    bool joins = kind != ekOther && kind == FRunKind && FCaret == FRunCaret && !HasSelection() && !FUndo.empty();
    // A join needs the same kind as the last edit (never ekOther), the caret still where that edit
    // left it, no selection and a step already saved; otherwise the text before this edit is
    // saved, and past 100 steps the oldest one goes.
    if (!joins) {
        FUndo.push_back({ FText, FCaret, FAnchor });
        if (FUndo.size() > MaxUndo)
            FUndo.erase(FUndo.begin());
    }
    // A new edit makes the undone steps unreachable.
    FRedo.clear();
}

bool TEditModel::Replace(int from, int to, std::u32string_view text, TEditKind kind)
{
    if (FReadOnly)
        return false;
    from = Clamp(from);
    to = Clamp(to);
    if (to < from)
        std::swap(from, to);
    std::u32string insert(text);
    if (FMaxLength > 0) {
        // Room counts what the text may hold once from..to is gone: MaxLength 10, length 8 and two
        // characters replaced leave room 4, so "abcdef" is cut to "abcd".
        int room = std::max(0, FMaxLength - (Length() - (to - from)));
        if (static_cast<int>(insert.size()) > room) {
            insert.resize(static_cast<size_t>(room));
            // Nothing of the new text fits: what it would replace stays too.
            if (insert.empty() && !text.empty())
                return false;
        }
    }
    // Nothing to insert and nothing to remove, as with Backspace at position 0, where from is
    // clamped from -1 to 0.
    if (insert.empty() && from == to)
        return false;
    // Saved before the change, so an undo brings back the text as it was before this edit.
    Remember(kind);
    FText.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
    FCaret = FAnchor = from + static_cast<int>(insert.size());
    // The next Remember compares its caret with FRunCaret: typing "ab" at 3 leaves the caret at 5,
    // and typing "c" there joins the same step.
    FRunKind = kind;
    FRunCaret = FCaret;
    return true;
}

bool TEditModel::Type(std::u32string_view text) { return Replace(FAnchor, FCaret, text, ekTyping); }

std::u32string TEditModel::OneLine(std::string_view text)
{
    std::u32string in = Utf8ToUtf32(text);
    // Trailing breaks go first, so "a\r\nb\n" gives "a b" and not "a b ".
    while (!in.empty() && (in.back() == U'\r' || in.back() == U'\n'))
        in.pop_back();
    std::u32string out;
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < in.size() && in[i + 1] == U'\n')
                ++i;
            out += U' ';
        } else if (c == U'\t') {
            out += U' ';
        } else if (c >= 0x20 && c != 0x7F) {
            out += c;
        }
    }
    return out;
}

bool TEditModel::Paste(std::string_view text)
{
    std::u32string line = OneLine(text);
    if (line.empty())
        return false;
    // Kind ekOther makes every paste an undo step of its own.
    return Replace(FAnchor, FCaret, line, ekOther);
}

bool TEditModel::DeleteSelection()
{
    if (!HasSelection())
        return false;
    return Replace(FAnchor, FCaret, std::u32string_view(), ekOther);
}

bool TEditModel::DeleteBackward()
{
    if (HasSelection())
        return DeleteSelection();
    // Repeated Backspace leaves the caret where the previous delete put it, so the whole run is
    // undone as one step.
    return Replace(FCaret - 1, FCaret, std::u32string_view(), ekDeleting);
}

bool TEditModel::DeleteForward()
{
    if (HasSelection())
        return DeleteSelection();
    return Replace(FCaret, FCaret + 1, std::u32string_view(), ekDeleting);
}

bool TEditModel::DeleteWordBackward()
{
    if (HasSelection())
        return DeleteSelection();
    // Word deletes are ekOther, so each one is undone on its own.
    return Replace(WordLeft(FCaret), FCaret, std::u32string_view(), ekOther);
}

bool TEditModel::DeleteWordForward()
{
    if (HasSelection())
        return DeleteSelection();
    return Replace(FCaret, WordRight(FCaret), std::u32string_view(), ekOther);
}

bool TEditModel::Undo()
{
    if (FUndo.empty())
        return false;
    // The present state goes to the redo list, so Redo can come back to it.
    FRedo.push_back({ FText, FCaret, FAnchor });
    TSnapshot s = std::move(FUndo.back());
    FUndo.pop_back();
    FText = std::move(s.Text);
    FCaret = s.Caret;
    FAnchor = s.Anchor;
    EndRun();
    return true;
}

bool TEditModel::Redo()
{
    if (FRedo.empty())
        return false;
    FUndo.push_back({ FText, FCaret, FAnchor });
    TSnapshot s = std::move(FRedo.back());
    FRedo.pop_back();
    FText = std::move(s.Text);
    FCaret = s.Caret;
    FAnchor = s.Anchor;
    EndRun();
    return true;
}

void TEditModel::ReplaceSelection(std::string_view text)
{
    std::u32string insert = Utf8ToUtf32(text);
    // ReplaceSelection bypasses ReadOnly and MaxLength; nothing happens when there is nothing to
    // insert and nothing selected.
    if (insert.empty() && !HasSelection())
        return;
    // Always a separate step, and the redo list is cleared.
    Remember(ekOther);
    int start = SelStart();
    FText.replace(static_cast<size_t>(start), static_cast<size_t>(SelLength()), insert);
    FCaret = FAnchor = start + static_cast<int>(insert.size());
    EndRun();
}

} // namespace tarvo
