#pragma once

#include <string>

#include "tests/unit/BitmapFile.h"
#include "window/ReaderWindow.h"

// The application of this test process, started once in a folder of its own
// whose "book.txt" holds the given lines (each written with CR LF). Tests
// that need other text lay out their own lines into the same window.
ReaderWindow& StartedReader();

// Runs the message loop until the queue is empty.
void PumpMessages();

// Builds a line table from text whose lines end with LF, as the loader cuts it.
void MakeLines(LineTable& lines, const std::wstring& text);

// Lays the started book out again (other tests lay out text of their own)
// and puts the page back at its top.
ReaderWindow& ReaderAtTopOfBook();

// The scroll offset that "quillor.ini" holds, or `missing` when it holds none.
int SavedScrollOffset(int missing = -99999);
