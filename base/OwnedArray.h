#pragma once

#include <memory>
#include <new>

#include "base/BoundedArray.h"

// Sole owner of a buffer that is handed to the system by its address (a
// chunk of sound for the wave output, a name for the file calls): freed when
// the owner goes or takes another, never twice. Unlike a BoundedArray it has
// no fallback element and leaves its units uninitialised, as whatever the
// system reads is written first.
template <typename T>
class OwnedArray {
public:
    OwnedArray() = default;
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;

    T* Get() const { return items.get(); }
    explicit operator bool() const { return static_cast<bool>(items); }

    // Frees what it held and takes n new units. False (and nothing held)
    // when n is 0 or memory is short, as tests may have it be.
    [[nodiscard]] bool Allocate(unsigned n) {
        items.reset();
        if (n == 0 || AllocationFaults::ConsumeFailure()) return false;
        items.reset(new (std::nothrow) T[n]);
        return static_cast<bool>(items);
    }

    void Free() { items.reset(); }

    // Lets go of the buffer without freeing it: for one that the system may
    // still be using, which is never freed then.
    void Abandon() { (void)items.release(); }

private:
    std::unique_ptr<T[]> items;
};
