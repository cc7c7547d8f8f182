#pragma once

#include "host/core/Exceptions.h"

#include <algorithm>
#include <vector>

namespace tarvo {

// An ordered list of pointers that does not own what it points to. Every
// index outside 0..Count-1 raises EListError.
template<typename T>
class TList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    T* Items(int index) const { return FItems[Check(index)]; }
    T* operator[](int index) const { return Items(index); }
    void SetItems(int index, T* item) { FItems[Check(index)] = item; }

    int Add(T* item)
    {
        FItems.push_back(item);
        return Count() - 1;
    }
    void Insert(int index, T* item)
    {
        if (index < 0 || index > Count())
            throw EListError(msg::ListIndexError(index));
        FItems.insert(FItems.begin() + index, item);
    }
    void Delete(int index) { FItems.erase(FItems.begin() + Check(index)); }
    // Removes the first entry equal to item; returns its index or -1.
    int Remove(T* item)
    {
        int index = IndexOf(item);
        if (index >= 0)
            Delete(index);
        return index;
    }
    int IndexOf(const T* item) const
    {
        auto it = std::find(FItems.begin(), FItems.end(), item);
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }
    void Exchange(int index1, int index2) { std::swap(FItems[Check(index1)], FItems[Check(index2)]); }
    void Move(int curIndex, int newIndex)
    {
        if (curIndex == newIndex) {
            Check(curIndex);
            return;
        }
        auto current = FItems.begin() + Check(curIndex);
        auto target = FItems.begin() + Check(newIndex);
        // Shifts the entries between the two places by one, in place.
        if (curIndex < newIndex)
            std::rotate(current, current + 1, target + 1);
        else
            std::rotate(target, current, current + 1);
    }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }
    void Clear() { FItems.clear(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    size_t Check(int index) const
    {
        if (index < 0 || index >= Count())
            throw EListError(msg::ListIndexError(index));
        return static_cast<size_t>(index);
    }
    std::vector<T*> FItems;
};

} // namespace tarvo
