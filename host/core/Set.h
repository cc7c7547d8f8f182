/*
 * Stores a set of enumerators of E as one 64-bit mask with one bit per enumerator value, so tests,
 * inclusion and the set operators are single bitwise operations on FBits. Two sets are equal
 * exactly when their masks are equal, and Bits and FromBits let the mask be stored and rebuilt
 * unchanged.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tarvo {

// A set of enumerators, as small as a bit mask. The enumerators of E must be
// numbered from 0 and stay below 64.
template<typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E item : items)
            FBits |= Bit(item);
    }

    constexpr bool Contains(E item) const { return (FBits & Bit(item)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E item)
    {
        FBits |= Bit(item);
        return *this;
    }
    constexpr TSet& Exclude(E item)
    {
        FBits &= ~Bit(item);
        return *this;
    }
    constexpr TSet& Set(E item, bool present) { return present ? Include(item) : Exclude(item); }

    // Union, difference and intersection of masks: with A=0 and C=2, {A,C} is mask 5, and {A,C} -
    // {A} is mask 4, which is {C}.
    constexpr TSet operator+(TSet other) const { return FromBits(FBits | other.FBits); }
    constexpr TSet operator-(TSet other) const { return FromBits(FBits & ~other.FBits); }
    constexpr TSet operator*(TSet other) const { return FromBits(FBits & other.FBits); }
    constexpr bool operator==(const TSet&) const = default;

    constexpr uint64_t Bits() const { return FBits; }
    static constexpr TSet FromBits(uint64_t bits)
    {
        TSet s;
        s.FBits = bits;
        return s;
    }

private:
    static constexpr uint64_t Bit(E item) { return uint64_t { 1 } << static_cast<unsigned>(item); }
    uint64_t FBits { 0 };
};

} // namespace tarvo
