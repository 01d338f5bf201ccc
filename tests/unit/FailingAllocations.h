#pragma once

#include "base/AllocationFaults.h"

// Makes array allocations fail for as long as it lives, and never lets the
// countdown leak into the next test.
class FailingAllocations {
public:
    explicit FailingAllocations(unsigned count, unsigned skip = 0) { AllocationFaults::FailNext(count, skip); }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    ~FailingAllocations() { AllocationFaults::FailNext(0); }
};
