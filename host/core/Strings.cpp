/*
 * Implements a list of text lines in two layers. The base class builds adding, searching,
 * Name=Value access, text conversion and batched updates from a few virtual accessors. The
 * concrete list keeps its lines in blocks, with a parallel vector of block start indexes. Every
 * change runs between Changing and Changed, and in sorted mode Add places each line by binary
 * search.
 */
#include "host/core/Strings.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"
#include "host/core/Unicode.h"

#include <algorithm>
#include <iterator>

namespace tarvo {

int TStrings::Add(const std::string& s)
{
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, TObject* object)
{
    // The object goes to the index that Add returned. In a sorted list this is where the line
    // landed, not the end.
    int index = Add(s);
    SetObjects(index, object);
    return index;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object)
{
    Insert(index, s);
    SetObjects(index, object);
}

void TStrings::AddStrings(const TStrings& other)
{
    BeginUpdate();
    // EndUpdate runs on both paths, so an add that throws does not leave the update count raised
    // and the change events held back.
    try {
        for (int i = 0; i < other.Count(); ++i)
            AddObject(other.Strings(i), other.Objects(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const
{
    return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

int TStrings::IndexOf(const std::string& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Strings(i), s) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = Strings(i);
        auto eq = line.find('=');
        // Only lines that hold '=' take part, and only the text before the first '=' is compared:
        // the line a=b=c matches the name a.
        if (eq != std::string::npos && CompareStrings(line.substr(0, eq), name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == object)
            return i;
    return -1;
}

void TStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    // The line and its object are copied out first because Delete destroys them. The update
    // bracket makes the two edits one change for listeners.
    std::string s = Strings(curIndex);
    TObject* object = Objects(curIndex);
    BeginUpdate();
    Delete(curIndex);
    InsertObject(newIndex, s, object);
    EndUpdate();
}

void TStrings::Exchange(int index1, int index2)
{
    // All four values are read before any write, because writing index1 first would lose its old
    // line.
    std::string s1 = Strings(index1);
    TObject* o1 = Objects(index1);
    std::string s2 = Strings(index2);
    TObject* o2 = Objects(index2);
    BeginUpdate();
    SetStrings(index1, s2);
    SetObjects(index1, o2);
    SetStrings(index2, s1);
    SetObjects(index2, o1);
    EndUpdate();
}

std::string TStrings::Names(int index) const
{
    const std::string& line = Strings(index);
    // The line is split at the first '=': for key=a=b, Names gives key and ValueFromIndex gives
    // a=b. A line without '=' gives an empty name and an empty value.
    auto eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStrings::ValueFromIndex(int index) const
{
    const std::string& line = Strings(index);
    auto eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

std::string TStrings::Values(const std::string& name) const
{
    int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(const std::string& name, const std::string& value)
{
    int index = IndexOfName(name);
    // The whole line is rewritten as name=value, so the stored name takes the spelling passed in;
    // a name that is not found is appended.
    if (index >= 0)
        SetStrings(index, name + "=" + value);
    else
        Add(name + "=" + value);
}

std::string TStrings::Text() const
{
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        text += Strings(i);
        // Every line gets a trailing line break, so no lines give an empty string and one empty
        // line gives a single break.
        text += '\n';
    }
    return text;
}

void TStrings::SetText(const std::string& text)
{
    BeginUpdate();
    try {
        Clear();
        size_t start = 0;
        // A break at the very end starts no further line: a\nb\n gives a and b, and a\r\n\r\nb
        // gives a, an empty line and b. A lone CR also ends a line.
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) {
                Add(text.substr(start));
                break;
            }
            Add(text.substr(start, end - start));
            start = end + 1;
            if (text[end] == '\r' && start < text.size() && text[start] == '\n')
                ++start;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::CommaText() const
{
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        if (i)
            out += ',';
        const std::string& s = Strings(i);
        // A line is quoted when it is empty or holds a space, a double quote or a comma, and each
        // inner quote is doubled: say "hi" becomes "say ""hi""".
        bool quote = s.empty() || s.find_first_of(" \",") != std::string::npos;
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // EndUpdate ignores calls when the count is already 0, so an extra EndUpdate cannot drive the
    // count negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TStrings*>(source)) {
        // Assigning a list to itself returns at once, because Clear would otherwise empty the
        // source before it is copied.
        if (other == this)
            return;
        BeginUpdate();
        try {
            Clear();
            AddStrings(*other);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

void TStrings::LoadFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    SetText(bytes);
}

void TStrings::SaveToFile(const std::string& fileName) const
{
    std::string text = Text();
    SaveFileAtomically(fileName, [&](TStream& stream) { stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size())); });
}

// TStringList

namespace {

// A block splits in two when it grows past this many items. Small enough
// that moving the items of one block is cheap, large enough that the block
// starts stay few.
constexpr size_t MaxBlock = 256;

} // namespace

size_t TStringList::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(msg::ListIndexError(index));
    return static_cast<size_t>(index);
}

TStringList::Place TStringList::Locate(int index) const
{
    // upper_bound finds the first block that starts after index, and the block before it holds the
    // line: starts 0, 128, 256 and index 200 give block 1, offset 72.
    auto next = std::upper_bound(FStarts.begin(), FStarts.end(), index);
    size_t block = static_cast<size_t>(next - FStarts.begin()) - 1;
    return { block, static_cast<size_t>(index - FStarts[block]) };
}

TStringList::Item& TStringList::At(int index)
{
    Place place = Locate(index);
    return FBlocks[place.Block][place.Offset];
}

const TStringList::Item& TStringList::At(int index) const
{
    Place place = Locate(index);
    return FBlocks[place.Block][place.Offset];
}

const std::string& TStringList::Strings(int index) const
{
    Check(index);
    return At(index).Text;
}

void TStringList::SetStrings(int index, const std::string& s)
{
    // Sorted lists refuse this because a new text could break the order that Find relies on.
    if (FSorted)
        throw EListError("Operation not allowed on sorted list");
    Check(index);
    Changing();
    At(index).Text = s;
    Changed();
}

TObject* TStringList::Objects(int index) const
{
    Check(index);
    return At(index).Object;
}

void TStringList::SetObjects(int index, TObject* object)
{
    Check(index);
    Changing();
    At(index).Object = object;
    Changed();
}

int TStringList::Add(const std::string& s)
{
    if (!FSorted) {
        InsertItem(Count(), s, nullptr);
        return Count() - 1;
    }
    int index = 0;
    // Find gives the first position not below s. With dupAccept the new line goes before its equal
    // lines; with dupIgnore nothing is added and the existing index is returned.
    if (Find(s, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            return index;
        case dupError:
            throw EListError("String list does not allow duplicates");
        case dupAccept:
            break;
        }
    }
    InsertItem(index, s, nullptr);
    return index;
}

void TStringList::Insert(int index, const std::string& s)
{
    if (FSorted)
        throw EListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw EListError(msg::ListIndexError(index));
    InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(int index, const std::string& s, TObject* object)
{
    Changing();
    if (FBlocks.empty()) {
        FBlocks.emplace_back();
        FStarts.push_back(0);
    }
    // The end of the list belongs to the last block.
    Place place = index == FCount ? Place { FBlocks.size() - 1, FBlocks.back().size() } : Locate(index);
    std::vector<Item>& block = FBlocks[place.Block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(place.Offset), Item { s, object });
    ++FCount;
    for (size_t b = place.Block + 1; b < FStarts.size(); ++b)
        ++FStarts[b];
    // A block of 257 items splits into 128 items kept and 129 moved to a new block, which starts
    // 128 past the old start.
    if (block.size() > MaxBlock) {
        size_t half = block.size() / 2;
        std::vector<Item> tail(std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(half)),
            std::make_move_iterator(block.end()));
        block.resize(half);
        int tailStart = FStarts[place.Block] + static_cast<int>(half);
        FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(place.Block) + 1, std::move(tail));
        FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(place.Block) + 1, tailStart);
    }
    Changed();
}

void TStringList::Delete(int index)
{
    Check(index);
    Changing();
    Place place = Locate(index);
    std::vector<Item>& block = FBlocks[place.Block];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(place.Offset));
    --FCount;
    for (size_t b = place.Block + 1; b < FStarts.size(); ++b)
        --FStarts[b];
    // An emptied block is removed at once, because Locate and Find rely on every block holding at
    // least one item.
    if (block.empty()) {
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(place.Block));
        FStarts.erase(FStarts.begin() + static_cast<std::ptrdiff_t>(place.Block));
    }
    Changed();
}

void TStringList::Clear()
{
    if (FCount == 0)
        return;
    Changing();
    FBlocks.clear();
    FStarts.clear();
    FCount = 0;
    Changed();
}

int TStringList::IndexOf(const std::string& s) const
{
    if (!FSorted)
        return TStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const std::string& s, int& index) const
{
    // The first line not less than s: first the block whose last line is
    // not less than s, then the line inside it.
    auto lastBelow = [&](const std::vector<Item>& block) { return CompareStrings(block.back().Text, s) < 0; };
    // The result is valid only when the lines are in CompareStrings order. When every line is
    // below s, including on an empty list, index becomes Count; otherwise the chosen block's last
    // line is not below s, so the inner search stops on an existing item.
    auto block = std::partition_point(FBlocks.begin(), FBlocks.end(), lastBelow);
    if (block == FBlocks.end()) {
        index = FCount;
        return false;
    }
    auto item = std::partition_point(
        block->begin(), block->end(), [&](const Item& i) { return CompareStrings(i.Text, s) < 0; });
    index = FStarts[static_cast<size_t>(block - FBlocks.begin())] + static_cast<int>(item - block->begin());
    return CompareStrings(item->Text, s) == 0;
}

void TStringList::Rebuild(std::vector<Item> items)
{
    FBlocks.clear();
    FStarts.clear();
    FCount = static_cast<int>(items.size());
    // Blocks are filled half way so later inserts have room before a split: 300 items give blocks
    // of 128, 128 and 44, starting at 0, 128 and 256.
    constexpr size_t fill = MaxBlock / 2;
    for (size_t i = 0; i < items.size(); i += fill) {
        size_t end = std::min(items.size(), i + fill);
        FStarts.push_back(static_cast<int>(i));
        FBlocks.emplace_back(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(i)),
            std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

void TStringList::Sort()
{
    Changing();
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(FCount));
    for (std::vector<Item>& block : FBlocks)
        std::move(block.begin(), block.end(), std::back_inserter(items));
    // stable_sort keeps equal lines in their previous order. The items are moved out of the blocks
    // and regrouped by Rebuild.
    std::stable_sort(
        items.begin(), items.end(), [this](const Item& a, const Item& b) { return CompareStrings(a.Text, b.Text) < 0; });
    Rebuild(std::move(items));
    Changed();
}

void TStringList::SetSorted(bool value)
{
    if (value == FSorted)
        return;
    // The list is sorted before FSorted turns true, and turning it off keeps the current order.
    if (value)
        Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == CaseSensitive())
        return;
    TStrings::SetCaseSensitive(value);
    // A sorted list is sorted again because its order depends on the comparison that just changed.
    if (FSorted)
        Sort();
}

// At the outermost EndUpdate the count is already 0, so the Changed call fires OnChange once for
// the whole batch.
void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

} // namespace tarvo
