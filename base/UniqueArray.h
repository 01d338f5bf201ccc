#pragma once

#include <stddef.h>

#include <memory>
#include <new>

#include "base/AllocationFaults.h"

// Sole owner of an array of T on the heap: the storage of the program's
// containers and its text and sound buffers. Frees the array when the owner
// goes or takes another one, and never twice; movable, not copyable. It does
// not keep the element count: whoever sizes it keeps that beside it.
//
//   UniqueArray<wchar_t> units;
//   if (!units.AllocateForOverwrite(n)) return false;  // memory is short
//   ReadInto(units.Get(), n);
//
// Allocating never throws. Memory that cannot be had, or that a test made
// fail through AllocationFaults, leaves the owner empty and says false.
template <typename T>
class UniqueArray {
public:
    UniqueArray() = default;
    UniqueArray(const UniqueArray&) = delete;
    UniqueArray& operator=(const UniqueArray&) = delete;
    UniqueArray(UniqueArray&&) noexcept = default;
    UniqueArray& operator=(UniqueArray&&) noexcept = default;

    // Frees what is held, then takes n value-initialised elements: plain ones
    // (integers, handles, code units, records without constructors) zeroed,
    // class ones default-constructed. False, and empty, when n is 0 or memory
    // is short.
    [[nodiscard]] bool Allocate(size_t n) {
        if (!Permitted(n)) return false;
        elements.reset(new (std::nothrow) T[n]());
        return elements != nullptr;
    }

    // The same for elements that the caller writes before it reads them:
    // plain ones get no value, so a buffer the size of a file costs nothing
    // to set up.
    [[nodiscard]] bool AllocateForOverwrite(size_t n) {
        if (!Permitted(n)) return false;
        elements.reset(new (std::nothrow) T[n]);
        return elements != nullptr;
    }

    T* Get() const { return elements.get(); }
    T& operator[](size_t i) const { return elements[i]; }
    explicit operator bool() const { return elements != nullptr; }

    // Frees what is held; the owner is then empty.
    void Reset() { elements.reset(); }
    void Swap(UniqueArray& other) noexcept { elements.swap(other.elements); }

    // Lets go of the array without freeing it: for a buffer that the system
    // may still be reading, which must then never be freed.
    void Abandon() { (void)elements.release(); }

private:
    // The old array goes first, whatever comes of the new one: a failed
    // allocation never leaves stale elements behind.
    bool Permitted(size_t n) {
        elements.reset();
        return n != 0 && !AllocationFaults::ConsumeFailure();
    }

    std::unique_ptr<T[]> elements;
};
