#pragma once

#include "host/core/Object.h"

#include <string>
#include <vector>

namespace tarvo {

// An ordered list of text lines, each with an optional object pointer that
// the list does not own. Look-up ignores letter case unless CaseSensitive.
class TStrings : public TPersistent {
public:
    virtual int Count() const = 0;
    virtual const std::string& Strings(int index) const = 0;
    virtual void SetStrings(int index, const std::string& s) = 0;
    virtual TObject* Objects(int index) const = 0;
    virtual void SetObjects(int index, TObject* object) = 0;
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, TObject* object);
    void InsertObject(int index, const std::string& s, TObject* object);
    void AddStrings(const TStrings& other);
    virtual int IndexOf(const std::string& s) const;
    int IndexOfName(const std::string& name) const;
    int IndexOfObject(const TObject* object) const;
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);

    // Lines of the form Name=Value.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(const std::string& name) const;
    void SetValues(const std::string& name, const std::string& value);

    // Every line followed by a line break; SetText splits at CR, LF or CRLF.
    std::string Text() const;
    void SetText(const std::string& text);
    std::string CommaText() const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    bool CaseSensitive() const { return FCaseSensitive; }
    virtual void SetCaseSensitive(bool value) { FCaseSensitive = value; }

    void Assign(TPersistent* source) override;

    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

protected:
    // Called when the update count leaves or reaches 0.
    virtual void SetUpdateState(bool updating) { }
    int CompareStrings(const std::string& a, const std::string& b) const;

private:
    int FUpdateCount { 0 };
    bool FCaseSensitive { false };
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The toolkit's string list: optionally sorted, with change events that
// BeginUpdate/EndUpdate hold back until the outermost EndUpdate.
//
// The lines are kept in blocks of a few hundred, so that inserting or
// deleting a line in a long list moves the lines of one block rather than
// every line after it: adding n lines to a sorted list takes O(n log n).
// Reaching a line by index is a binary search over the blocks.
class TStringList : public TStrings {
public:
    TStringList() = default;

    int Count() const override { return FCount; }
    const std::string& Strings(int index) const override;
    void SetStrings(int index, const std::string& s) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    int Add(const std::string& s) override;
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;
    int IndexOf(const std::string& s) const override;

    // Binary search of a sorted list: true when found; index is where s is
    // or would be inserted.
    bool Find(const std::string& s, int& index) const;
    void Sort();

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    void SetCaseSensitive(bool value) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    void Changing();
    void Changed();

private:
    struct Item {
        std::string Text;
        TObject* Object { nullptr };
    };
    // A block and a position inside it.
    struct Place {
        size_t Block;
        size_t Offset;
    };
    size_t Check(int index) const;
    Place Locate(int index) const;
    Item& At(int index);
    const Item& At(int index) const;
    void InsertItem(int index, const std::string& s, TObject* object);
    // Refills the blocks from one sequence of items.
    void Rebuild(std::vector<Item> items);

    // Every block holds at least one item; FStarts[b] is the index of the
    // first item of block b.
    std::vector<std::vector<Item>> FBlocks;
    std::vector<int> FStarts;
    int FCount { 0 };
    bool FSorted { false };
    TDuplicates FDuplicates { dupIgnore };
};

} // namespace tarvo
