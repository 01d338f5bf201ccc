#pragma once

#include <new>

// A failed allocation must be reproducible in tests (a table whose sizing
// failed still has to behave), so every Resize and every text buffer of the
// loader asks here first.
namespace AllocationFaults {
// Makes the next `count` array allocations fail as if memory were short,
// after letting the first `skip` of them succeed.
void FailNext(unsigned count, unsigned skip = 0);
// True when the allocation about to be made is to fail.
bool ConsumeFailure();
}  // namespace AllocationFaults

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
    T* items = nullptr;
    unsigned count = 0;

    BoundedArray() = default;
    BoundedArray(const BoundedArray&) = delete;
    BoundedArray& operator=(const BoundedArray&) = delete;
    virtual ~BoundedArray() { Release(); }

    T& At(unsigned i) { return (items && i < count) ? items[i] : fallback; }
    const T& At(unsigned i) const { return (items && i < count) ? items[i] : fallback; }

    T& Lookup(unsigned i, unsigned char& found) {
        found = (items && i < count) ? 1 : 0;
        return At(i);
    }

    // Replaces the whole storage by n fresh elements; nothing of the old
    // content survives. False (and no storage) when n is 0 or memory is short.
    [[nodiscard]] bool Resize(unsigned n) {
        Release();
        if (n == 0 || AllocationFaults::ConsumeFailure()) return false;
        T* fresh = new (std::nothrow) T[n]();
        if (!fresh) return false;
        items = fresh;
        count = n;
        return true;
    }

    // Drops the storage: no elements, the fallback alone.
    void Clear() { Release(); }

    // Exchanges the storage of two arrays; each keeps its own fallback. Hands
    // over in one step an array that was sized and filled elsewhere.
    void Swap(BoundedArray& other) {
        T* const otherItems = other.items;
        const unsigned otherCount = other.count;
        other.items = items;
        other.count = count;
        items = otherItems;
        count = otherCount;
    }

private:
    void Release() {
        delete[] items;
        items = nullptr;
        count = 0;
    }
};
