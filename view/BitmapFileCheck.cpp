/*
 * Checks, before a bitmap file is loaded, that its headers describe a bitmap of a known kind whose
 * colour table and pixels lie within the file. IsWholeBitmapFile takes up to kBitmapHeadBytes from
 * the file's start and the file's whole size through ReadHead, then hands both to
 * CheckBitmapHeaders. That parses the 14-byte file header and either a 12-byte core header or a
 * 40-to-124-byte info header from the buffer, reading every field little-endian. Only on success
 * does it fill the BitmapFileLayout; every rejection returns false before touching it.
 */
#include "view/BitmapFileCheck.h"

#include "base/TextVariant.h"

namespace {
const size_t kCoreHeaderBytes = 12;
const size_t kInfoHeaderBytes = 40;
const size_t kLargestHeaderBytes = kBitmapHeadBytes - kBitmapFileHeaderBytes;  // BITMAPV5HEADER
const unsigned kBitFieldMaskBytes = 12;  // three masks after a 40-byte header

unsigned ReadU16(const unsigned char* p) { return p[0] | (p[1] << 8); }
unsigned long ReadU32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}
// The 32-bit pattern is taken as signed, so a stored 0xFFFFFF9C reads as -100, which is how a
// top-down height arrives.
long ReadI32(const unsigned char* p) { return static_cast<long>(static_cast<int>(ReadU32(p))); }

// The file's first bytes (up to `capacity`) and its whole size; false when
// it cannot be read.
bool ReadHead(const TCHAR* fileName, unsigned char* head, size_t capacity, size_t& got, long long& fileSize) {
    FILE* file = OpenForReading(fileName);
    if (!file) return false;
    // For a short file got is below capacity; CheckBitmapHeaders rejects a head too short for the
    // headers it claims.
    got = fread(head, 1, capacity, file);
    // Seeking to the end after the read gives the file's full size, however little was read.
    bool sized = _fseeki64(file, 0, SEEK_END) == 0;
    fileSize = sized ? _ftelli64(file) : -1;
    CloseAfterReading(file);
    return sized && fileSize >= 0;
}

bool KnownBitCount(unsigned bits, bool core) {
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
        return true;
    case 16:
    case 32:
        return !core;
    default:
        return false;
    }
}
}  // namespace

bool CheckBitmapHeaders(const unsigned char* head, size_t got, long long fileSize, BitmapFileLayout& layout) {
    // The file header plus the 4-byte size field of the info header must be present before that
    // size can be read.
    if (got < kBitmapFileHeaderBytes + 4 || head[0] != 'B' || head[1] != 'M') return false;
    const unsigned long pixelOffset = ReadU32(head + 10);
    const unsigned char* info = head + kBitmapFileHeaderBytes;
    const unsigned long headerBytes = ReadU32(info);

    const bool core = headerBytes == kCoreHeaderBytes;
    if (!core && (headerBytes < kInfoHeaderBytes || headerBytes > kLargestHeaderBytes)) return false;
    // Every later field read then stays inside the buffer; the furthest, coloursUsed at offset 32,
    // ends before byte 40.
    if (got < kBitmapFileHeaderBytes + headerBytes) return false;

    long long width, height;
    unsigned planes, bits;
    unsigned long compression = BI_RGB, imageBytes = 0, coloursUsed = 0;
    if (core) {
        // Core fields are unsigned 16-bit, so a core height is never negative.
        width = ReadU16(info + 4);
        height = ReadU16(info + 6);
        planes = ReadU16(info + 8);
        bits = ReadU16(info + 10);
    } else {
        width = ReadI32(info + 4);
        height = ReadI32(info + 8);
        planes = ReadU16(info + 12);
        bits = ReadU16(info + 14);
        compression = ReadU32(info + 16);
        imageBytes = ReadU32(info + 20);
        coloursUsed = ReadU32(info + 32);
    }
    // A negative height stores the rows top row first; only the uncompressed
    // kinds may, and the core header has no sign.
    const bool topDown = height < 0;
    if (topDown) {
        if (compression != BI_RGB && compression != BI_BITFIELDS) return false;
        height = -height;
    }
    if (planes != 1 || !KnownBitCount(bits, core)) return false;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;

    // Where the pixels start and how many bytes they take, as the headers say.
    long long pixelBytes;
    unsigned masks = 0;
    switch (compression) {
    case BI_RGB:
    case BI_BITFIELDS:
        if (compression == BI_BITFIELDS && bits != 16 && bits != 32) return false;
        if (compression == BI_BITFIELDS && headerBytes == kInfoHeaderBytes) masks = kBitFieldMaskBytes;
        // Rows pad to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes a row, 160
        // for 5 rows.
        pixelBytes = (width * bits + 31) / 32 * 4 * height;
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length data says its own size.
        if (bits != (compression == BI_RLE8 ? 8u : 4u) || imageBytes == 0) return false;
        pixelBytes = imageBytes;
        break;
    default:
        return false;  // a kind whose pixels this check cannot count
    }
    // The table is capped at 256 entries; a zero count at 8 bits or fewer means the full table,
    // 2^bits entries, and a core header always has that full table, or none above 8 bits.
    long long colours = coloursUsed > 256 ? 256 : coloursUsed;
    if (colours == 0 && bits <= 8) colours = 1LL << bits;
    if (core) colours = bits <= 8 ? 1LL << bits : 0;
    const long long tableEnd =
        static_cast<long long>(kBitmapFileHeaderBytes + headerBytes) + masks + colours * (core ? 3 : 4);
    // An offset of 0 puts the pixels straight after the colour table.
    const long long pixelStart = pixelOffset != 0 ? static_cast<long long>(pixelOffset) : tableEnd;
    if (tableEnd > fileSize || pixelStart + pixelBytes > fileSize) return false;

    layout.topDown = topDown;
    layout.headerBytes = headerBytes;
    layout.maskBytes = masks;
    layout.colours = static_cast<unsigned long>(colours);
    layout.pixelStart = pixelStart;
    layout.pixelBytes = pixelBytes;
    return true;
}

bool IsWholeBitmapFile(const TCHAR* fileName, BitmapFileLayout& layout) {
    unsigned char head[kBitmapHeadBytes];
    size_t got = 0;
    long long fileSize = 0;
    if (!ReadHead(fileName, head, sizeof head, got, fileSize)) return false;
    return CheckBitmapHeaders(head, got, fileSize, layout);
}
