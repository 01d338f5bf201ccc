#pragma once

#include "base/UniqueArray.h"

// The program's one container: sized once its content is known, then written
// and read by index. Every access that is not valid reaches `fallback`, which
// the array holds inline, so no lookup can reach outside the storage.
//
// Elements and the fallback are value-initialised: plain elements (handles,
// integers, code units, records without constructors) start zeroed, so a bad
// index never yields garbage; class elements are default-constructed and
// destroyed with the storage.
template <typename T>
class BoundedArray {
public:
    T fallback{};
    // The storage: empty exactly when count is 0.
    UniqueArray<T> items;
    unsigned count = 0;

    BoundedArray() = default;
    BoundedArray(const BoundedArray&) = delete;
    BoundedArray& operator=(const BoundedArray&) = delete;
    virtual ~BoundedArray() = default;

    T& At(unsigned i) { return (items && i < count) ? items[i] : fallback; }
    const T& At(unsigned i) const { return (items && i < count) ? items[i] : fallback; }

    // As At, and says in `found` whether i reached an element (1) or the
    // fallback (0). The reader's own look-ups need not know; it is there for
    // a caller that must.
    T& Lookup(unsigned i, unsigned char& found) {
        found = (items && i < count) ? 1 : 0;
        return At(i);
    }

    // Replaces the whole storage by n fresh elements; nothing of the old
    // content survives. False (and no storage) when n is 0 or memory is short.
    [[nodiscard]] bool Resize(unsigned n) {
        count = 0;
        if (!items.Allocate(n)) return false;
        count = n;
        return true;
    }

    // Drops the storage: no elements, the fallback alone.
    void Clear() {
        items.Reset();
        count = 0;
    }

    // Exchanges the storage of two arrays; each keeps its own fallback. Hands
    // over in one step an array that was sized and filled elsewhere.
    void Swap(BoundedArray& other) {
        items.Swap(other.items);
        const unsigned otherCount = other.count;
        other.count = count;
        count = otherCount;
    }
};
