#pragma once

// A failed allocation must be reproducible in tests (a table whose sizing
// failed still has to behave), so every array of the program asks here
// before it takes memory (UniqueArray).
namespace AllocationFaults {
// Makes the next `count` array allocations fail as if memory were short,
// after letting the first `skip` of them succeed.
void FailNext(unsigned count, unsigned skip = 0);
// True when the allocation about to be made is to fail.
bool ConsumeFailure();
}  // namespace AllocationFaults
