#pragma once

#include "document/Segment.h"
#include "base/WideString.h"

// All spoken segments of the book, in book order; filled once at start-up by
// the generated fillers and only read afterwards, always by index.
class SegmentTable : public BoundedArray<Segment> {};
