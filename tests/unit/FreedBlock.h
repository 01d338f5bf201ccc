#pragma once

// Whether one block of memory has gone back to the heap: every delete of the
// unit tests' program passes through here, so a test can see when an object
// that something may still call into is freed, without touching it.
namespace freedblock {
// Watches `block` from now on, as not yet freed.
void Watch(const void* block);
// Whether the block watched has been deleted since Watch.
bool Freed();
}  // namespace freedblock
