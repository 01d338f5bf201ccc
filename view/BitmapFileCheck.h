#pragma once

#include <windows.h>

// A cover picture is drawn at its own size between two lines of the page; one
// of more than this many pixels a side would be far wider or taller than any
// page, and its bitmap alone would take hundreds of megabytes or more.
const long kMaxPictureSide = 4096;

// True when `fileName` is a bitmap file whose headers the system's loader
// reads as written and whose pixels are all in the file: a ".bmp" of a kind
// this check knows (uncompressed, bit fields or run-length encoded, rows
// stored bottom row first), no side above kMaxPictureSide, and nothing that
// its headers claim lying beyond the file's end. A file that claims more than it holds would show as a black
// block; it is not loaded at all.
[[nodiscard]] bool IsWholeBitmapFile(const TCHAR* fileName);
