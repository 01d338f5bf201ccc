#pragma once

// Sole owner of one system handle: closes it with its deleter when the owner
// goes, when it is given another handle and never twice. Movable, not
// copyable, so a handle always has exactly one owner.
//
//   struct CloseThread { void operator()(HANDLE h) const { CloseHandle(h); } };
//   UniqueHandle<HANDLE, CloseThread> worker(CreateThread(...));
//
// A call that hands its handle out through a parameter writes it straight
// into an owner, so it is owned the moment it exists:
//
//   UniqueRegistryKey key;
//   if (RegOpenKeyEx(root, name, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
//
// The deleter is only called for a handle that is not the empty value.
template <typename Handle, typename Deleter, Handle Empty = Handle()>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle owned) : handle(owned) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    Handle Get() const { return handle; }
    explicit operator bool() const { return handle != Empty; }

    // Hands the handle over: the caller closes it from now on.
    Handle Release() {
        const Handle released = handle;
        handle = Empty;
        return released;
    }

    // Closes the handle held (if any) and hands out the owner's own place,
    // empty, for a call to write the new handle into.
    Handle* Put() {
        Reset();
        return &handle;
    }

    // Closes the handle held (if any) and keeps `replacement` instead.
    void Reset(Handle replacement = Empty) {
        const Handle old = handle;
        handle = replacement;
        if (old != Empty && old != replacement) Deleter()(old);
    }

private:
    Handle handle = Empty;
};
