#pragma once

#include <windows.h>

#include <stddef.h>

// A cover picture is drawn at its own size between two lines of the page; one
// of more than this many pixels a side would be far wider or taller than any
// page, and its bitmap alone would take hundreds of megabytes or more.
const long kMaxPictureSide = 4096;

// Bytes of a bitmap file's own header, before the info header.
const size_t kBitmapFileHeaderBytes = 14;

// Where a checked bitmap file keeps what it holds, as its headers say.
struct BitmapFileLayout {
    bool topDown = false;            // rows stored top row first (a negative height)
    unsigned long headerBytes = 0;   // the info header's own size
    unsigned long maskBytes = 0;     // bit-field masks that follow a 40-byte info header
    unsigned long colours = 0;       // entries of the colour table after those
    long long pixelStart = 0;        // the pixels' offset from the file's start
    long long pixelBytes = 0;
};

// True when `head`, the first `got` bytes of a file of `fileSize` bytes, are
// the headers of a bitmap that the system draws as written and whose pixels
// all lie within the file: a ".bmp" of a kind this check knows (uncompressed,
// bit fields or run-length encoded; rows stored top row first only for the
// uncompressed kinds with an info header of 40 bytes or more, as the format
// allows), no side above kMaxPictureSide, and nothing that its headers claim
// lying beyond the file's end. `layout` then says where its parts are.
[[nodiscard]] bool CheckBitmapHeaders(const unsigned char* head, size_t got, long long fileSize,
                                      BitmapFileLayout& layout);

// Largest header block CheckBitmapHeaders reads: the file header and the
// largest info header.
const size_t kBitmapHeadBytes = kBitmapFileHeaderBytes + 124;

// CheckBitmapHeaders on a file by name. A file that claims more than it holds
// would show as a black block; it is not loaded at all.
[[nodiscard]] bool IsWholeBitmapFile(const TCHAR* fileName, BitmapFileLayout& layout);
