/*
 * Tests how a reader's picture layer loads bitmap files and paints them. Each test loads one or
 * more pictures into the layer's numbered slots, with SetPictureCount first and then LoadPicture
 * given a file, a top and a left. It then paints the layer alone onto a white memory canvas and
 * checks pixels of the picture's colour. Bitmap files are built byte by byte here, both whole and
 * deliberately damaged, to check that only complete files of a page's size load. The tests also
 * check that rows stored in either order paint upright. Most tests end with ReaderAtTopOfBook so
 * that later tests start from the book's own state.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <vector>

#include "tests/unit/ScratchFolder.h"
#include "tests/unit/StartedReader.h"
#include "base/GdiGuards.h"
#include "view/BitmapFileCheck.h"

namespace {
// The one colour written into every probe picture; a canvas pixel of this colour can only come
// from a loaded picture, since the canvas starts white.
const COLORREF kPictureColour = RGB(40, 90, 200);

// One probe: the scroll offset, the picture's top in document pixels, and whether the layer is
// expected to draw it.
struct PictureCase {
    int scrollOffset;
    int documentTop;
    bool drawn;
};

// Paints the picture layer alone into a memory bitmap the size of a tall
// window and reports whether the picture's colour shows at its place.
bool PaintedAt(ReaderWindow& reader, int documentTop, int scrollOffset) {
    PictureLayer& layer = reader.GetPictureLayer();
    reader.SetScrollOffset(scrollOffset);
    HDC screen = reader.DeviceContext();
    MemoryDC memory(screen);
    // The canvas is 3200 pixels tall so that a probe up to 3004 pixels down, the {2000, 4999}
    // case, still lands on it.
    HBITMAP canvas = CreateCompatibleBitmap(screen, 800, 3200);
    SelectedObject selected(memory.Get(), canvas);
    // White everywhere first, so an unpainted probe pixel can never equal kPictureColour.
    PatBlt(memory.Get(), 0, 0, 800, 3200, WHITENESS);
    layer.Paint(memory.Get());
    // The probe picture is 1200 pixels tall: look just inside its visible part.
    const int windowTop = documentTop - scrollOffset;
    // A picture whose top is above the window is probed at y 50 instead. For offset 2000 and top
    // 1001, windowTop is -999, and the 1200-pixel picture covers window rows -999 to 200, so row
    // 50 is inside it.
    const int probeY = windowTop >= 0 ? windowTop + 5 : 50;
    // x 305 is 5 pixels into a picture loaded at left 300 that is 40 pixels wide.
    const bool shows = GetPixel(memory.Get(), 305, probeY) == kPictureColour;
    DeleteObject(canvas);
    return shows;
}
}  // namespace

TEST(PictureLayer, DrawsAPictureOnlyWhileItsTopIsNearTheWindow) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    // 40 by 1200 pixels, every pixel kPictureColour.
    ASSERT_TRUE(WriteBitmapFile(L"probe.bmp", 40, 1200, kPictureColour));
    PictureLayer& layer = reader.GetPictureLayer();
    ASSERT_TRUE(layer.SetPictureCount(1));
    const PictureCase cases[] = {
        {0, 999, true}, {0, 1000, false}, {2000, 4999, true}, {2000, 1001, true}, {2000, 1000, false},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.scrollOffset << " top " << c.documentTop);
        // Slot 0 is reloaded for every case, so only its top changes; it stays at left 300.
        layer.LoadPicture(0, TEXT("probe.bmp"), c.documentTop, 300);
        EXPECT_EQ(PaintedAt(reader, c.documentTop, c.scrollOffset), c.drawn);
    }
    ReaderAtTopOfBook();
}

// A missing file leaves a picture without a bitmap; painting skips it.
TEST(PictureLayer, APictureWhoseFileIsMissingIsSkipped) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    PictureLayer& layer = reader.GetPictureLayer();
    ASSERT_TRUE(layer.SetPictureCount(2));
    layer.LoadPicture(0, TEXT("no such picture.bmp"), 100, 300);
    EXPECT_EQ(layer.PictureAt(0).bitmap.Get(), nullptr);
    EXPECT_EQ(layer.PictureAt(1).bitmap.Get(), nullptr);  // never loaded
    // With top 100 and offset 0, windowTop is 100, so PaintedAt probes (305, 105), where the
    // picture would stand.
    EXPECT_FALSE(PaintedAt(reader, 100, 0));
    ReaderAtTopOfBook();
}

TEST(CoverPictures, StandAfterTheirLinesAndPushTheNextLineDown) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& text = reader.GetTextLayer();
    // The vertical step from one line's last row to the next line's top, one and a half line
    // heights: a line height of 20 gives 30.
    const int step = reader.LineHeightPixels() + reader.LineHeightPixels() / 2;
    struct Cover {
        unsigned afterLine;
        int room;
    } covers[] = {{916, 650}, {1589, 820}};
    for (unsigned i = 0; i < 2; ++i) {
        // The cell just before the next line's first cell is the last cell of the cover's own
        // line.
        const unsigned nextStart = reader.LineStartCell(covers[i].afterLine + 1);
        const int lastRowTop = text.Cell(nextStart - 1).Top();
        const int nextLineWouldStart = lastRowTop + step;
        // The next line is pushed down by exactly the cover's room. With a step of 30 and a last
        // row at 5000, it starts at 5030 + 650 = 5680.
        EXPECT_EQ(text.Cell(nextStart).Top(), nextLineWouldStart + covers[i].room);
        // The picture itself starts 30 pixels below where the next line would otherwise have
        // begun.
        EXPECT_EQ(reader.GetPictureLayer().PictureAt(i).y, nextLineWouldStart + 30);
        EXPECT_EQ(reader.GetPictureLayer().PictureAt(i).x, 300);
    }
    // Other lines are followed by no picture.
    for (unsigned line : {917u, 1588u}) {
        const unsigned nextStart = reader.LineStartCell(line + 1);
        EXPECT_EQ(text.Cell(nextStart).Top(), text.Cell(nextStart - 1).Top() + step) << "after line " << line;
    }
}

// --- Damaged and oversized picture files ---------------------------------------

namespace {
// Writes the low `count` bytes of `value` least significant first, the byte order of bitmap
// headers. PutU32 at 2 with 0x1234 writes 34 12 00 00. The replaced span keeps its length, so the
// string never grows when `at + count` is within it.
void PutBytes(std::string& bytes, size_t at, unsigned long value, size_t count) {
    std::string little;
    for (size_t i = 0; i < count; ++i) little += static_cast<char>((value >> (8 * i)) & 0xFF);
    bytes.replace(at, count, little);
}
void PutU16(std::string& bytes, size_t at, unsigned value) { PutBytes(bytes, at, value, 2); }
void PutU32(std::string& bytes, size_t at, unsigned long value) { PutBytes(bytes, at, value, 4); }

// A bitmap file in the picture's colour: every pixel is that colour (palette
// entry 0 for palette pictures). Run-length pictures are encoded row by row.
std::string BitmapBytes(long width, long height, unsigned bits, unsigned compression = BI_RGB) {
    // Palette sizes are 2 entries for 1 bit and 256 for 8 bits; deeper pictures have no palette.
    const unsigned paletteColours = bits <= 8 ? 1u << bits : 0;
    std::string pixels;
    // A negative height marks rows stored top first; the row count is its magnitude.
    const long rows = height < 0 ? -height : height;
    if (compression == BI_RLE8) {
        for (long y = 0; y < rows; ++y) {
            // Each run is a pair of a count of at most 255 and palette index 0. A width of 40
            // gives one pair (40, 0), and a width of 300 gives (255, 0) and then (45, 0).
            for (long left = width; left > 0; left -= 255) pixels += {static_cast<char>(left > 255 ? 255 : left), 0};
            pixels += std::string("\0\0", 2);  // end of row
        }
        pixels += std::string("\0\1", 2);  // end of picture
    } else {
        // Rows are padded to a multiple of 4 bytes. Width 40 at 24 bits gives (960 + 31) / 32 * 4
        // = 120 bytes, width 64 at 8 bits gives 64, and width 8 at 1 bit gives 4.
        const size_t stride = static_cast<size_t>((width * bits + 31) / 32 * 4);
        // Zero bytes already mean palette entry 0, which is the picture colour, so only 24-bit
        // pixels need writing.
        pixels.assign(stride * static_cast<size_t>(rows), '\0');
        if (bits == 24) {
            for (long y = 0; y < rows; ++y)
                for (long x = 0; x < width; ++x) {
                    // 24-bit pixels are stored blue, green, red.
                    const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
                    pixels[at] = static_cast<char>(GetBValue(kPictureColour));
                    pixels[at + 1] = static_cast<char>(GetGValue(kPictureColour));
                    pixels[at + 2] = static_cast<char>(GetRValue(kPictureColour));
                }
        }
    }
    // A 14-byte file header, a 40-byte info header, then 4 bytes for each palette entry.
    std::string bytes(14 + 40 + paletteColours * 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Offset 2 holds the file size and offset 10 the start of the pixels. Because the pixels
    // follow the headers directly, the start is the header length.
    PutU32(bytes, 2, static_cast<unsigned long>(bytes.size() + pixels.size()));
    PutU32(bytes, 10, static_cast<unsigned long>(bytes.size()));
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, static_cast<unsigned long>(width));
    // A negative height passes through the unsigned cast as its two's complement, which is how
    // top-down rows are encoded.
    PutU32(bytes, 22, static_cast<unsigned long>(height));
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, bits);
    PutU32(bytes, 30, compression);
    // The image size may be 0 for uncompressed pixels; run-length pixels need their real byte
    // count.
    PutU32(bytes, 34, compression == BI_RGB ? 0 : static_cast<unsigned long>(pixels.size()));
    for (unsigned i = 0; i < paletteColours; ++i) {
        const COLORREF colour = i == 0 ? kPictureColour : RGB(255, 255, 255);
        // Entries begin at 54, right after both headers.
        bytes[54 + 4 * i] = static_cast<char>(GetBValue(colour));
        bytes[54 + 4 * i + 1] = static_cast<char>(GetGValue(colour));
        bytes[54 + 4 * i + 2] = static_cast<char>(GetRValue(colour));
    }
    return bytes + pixels;
}

std::string Truncated(std::string bytes, size_t cut) {
    // `cut` must not exceed the size; the bytes are removed from the end.
    bytes.resize(bytes.size() - cut);
    return bytes;
}

std::string Patched(std::string bytes, size_t at, unsigned long value) {
    PutU32(bytes, at, value);
    return bytes;
}

// The same picture with the 12-byte header of the oldest bitmap files.
std::string CoreHeaderBitmap(unsigned width, unsigned height) {
    // A 24-bit picture has no palette, so its pixels begin right after the 54 bytes of headers.
    std::string info = BitmapBytes(width, height, 24);
    std::string bytes(14 + 12, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    const std::string pixels = info.substr(54);
    PutU32(bytes, 2, static_cast<unsigned long>(bytes.size() + pixels.size()));
    PutU32(bytes, 10, static_cast<unsigned long>(bytes.size()));
    PutU32(bytes, 14, 12);
    // This header holds 16-bit width, height, planes and bit count at offsets 18, 20, 22 and 24.
    // It has no sign, so rows are always bottom first.
    PutU16(bytes, 18, width);
    PutU16(bytes, 20, height);
    PutU16(bytes, 22, 1);
    PutU16(bytes, 24, 24);
    return bytes + pixels;
}

struct PictureFileCase {
    const char* name;
    std::string bytes;
    bool loaded;
};

// Lets gtest show a failing case by its name instead of dumping its bytes.
void PrintTo(const PictureFileCase& c, std::ostream* os) { *os << c.name; }

std::vector<PictureFileCase> PictureFileCases() {
    const std::string whole = BitmapBytes(40, 1200, 24);
    // One 24-bit row of width 40 is 120 bytes with no padding, so cutting `row` bytes removes
    // exactly one row.
    const size_t row = 40 * 3;
    // Patch offsets follow BitmapBytes: 10 is the pixel start, 18 the width, 22 the height and 34
    // the image size. PaletteCutShort keeps 100 of the 1024 palette bytes, and HeadersOnly keeps
    // the 54 header bytes with no pixels.
    return {
        {"Whole", whole, true},
        // Rows stored top row first, as the format allows for uncompressed pictures.
        {"TopDown", BitmapBytes(40, -1200, 24), true},
        {"TopDownPalette", BitmapBytes(64, -1200, 8), true},
        {"TopDownOneRowShort", Truncated(BitmapBytes(40, -1200, 24), row), false},
        {"TopDownHeadersOnly", BitmapBytes(40, -1200, 24).substr(0, 54), false},
        {"TopDownTallerThanAnyPage", BitmapBytes(8, -(kMaxPictureSide + 1), 1), false},
        // Run-length pictures are always stored bottom row first.
        {"TopDownRunLength", Patched(BitmapBytes(40, 1200, 8, BI_RLE8), 22, static_cast<unsigned long>(-1200L)), false},
        {"Palette", BitmapBytes(64, 1200, 8), true},
        {"RunLength", BitmapBytes(40, 1200, 8, BI_RLE8), true},
        {"OldestHeader", CoreHeaderBitmap(40, 1200), true},
        {"OneRowShort", Truncated(whole, row), false},
        {"OneByteShort", Truncated(whole, 1), false},
        {"HeadersOnly", whole.substr(0, 54), false},
        {"ClaimsAHundredThousandPixelsSquare", Patched(Patched(whole, 18, 100000), 22, 100000), false},
        {"ClaimsTheLargestWidth", Patched(whole, 18, 0x7FFFFFFF), false},
        {"ClaimsTheMostNegativeHeight", Patched(whole, 22, 0x80000000), false},
        {"PixelsStartBeyondTheEnd", Patched(whole, 10, static_cast<unsigned long>(whole.size())), false},
        {"RunLengthClaimsMoreThanItHolds",
         Patched(BitmapBytes(40, 1200, 8, BI_RLE8), 34, 1u << 30), false},
        {"PaletteCutShort", BitmapBytes(64, 1200, 8).substr(0, 54 + 100), false},
        // Complete files whose size alone is far beyond any page.
        {"WiderThanAnyPage", BitmapBytes(kMaxPictureSide + 1, 8, 1), false},
        {"TallerThanAnyPage", BitmapBytes(8, kMaxPictureSide + 1, 1), false},
        {"ZeroWidth", Patched(whole, 18, 0), false},
        {"NotABitmap", std::string("just some text, not a picture\r\n"), false},
        {"Empty", std::string(), false},
    };
}

// What the picture layer alone paints on a white canvas of 800 by 1400 pixels.
struct PaintedCanvas {
    // Row-major with the top row first, width * height entries, or empty when the canvas could not
    // be read.
    std::vector<COLORREF> pixels;
    int width = 800;
    int height = 1400;
    int painted = 0;  // pixels that are not white

    bool ShowsPictureAt(int x, int y) const { return At(x, y) == kPictureColour; }
    COLORREF At(int x, int y) const {
        // An index past the read pixels, including every index when the read failed, yields
        // CLR_INVALID, so a colour check fails instead of reading outside the vector.
        const size_t at = static_cast<size_t>(y * width + x);
        return at < pixels.size() ? pixels[at] : CLR_INVALID;
    }
};

PaintedCanvas PaintPictures(ReaderWindow& reader, int scrollOffset) {
    PaintedCanvas canvas;
    reader.SetScrollOffset(scrollOffset);
    HDC screen = reader.DeviceContext();
    MemoryDC memory(screen);
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen, canvas.width, canvas.height));
    {
        SelectedObject selected(memory.Get(), bitmap.Get());
        PatBlt(memory.Get(), 0, 0, canvas.width, canvas.height, WHITENESS);
        reader.GetPictureLayer().Paint(memory.Get());
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = canvas.width;
    // A negative height asks for rows top first, matching the layout of PaintedCanvas::pixels.
    info.bmiHeader.biHeight = -canvas.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    // With 32 bits, each pixel is one DWORD: blue in bits 0–7, green in 8–15 and red in 16–23,
    // which the loop below turns back into a COLORREF.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bits(static_cast<size_t>(canvas.width * canvas.height));
    // GetDIBits returns the number of rows copied; any shortfall fails the test and leaves the
    // pixels empty.
    if (GetDIBits(memory.Get(), bitmap.Get(), 0, canvas.height, bits.data(), &info, DIB_RGB_COLORS) != canvas.height) {
        ADD_FAILURE() << "the canvas could not be read";
        return canvas;
    }
    for (DWORD bgr : bits) {
        const COLORREF pixel = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
        canvas.pixels.push_back(pixel);
        if (pixel != RGB(255, 255, 255)) ++canvas.painted;
    }
    return canvas;
}

class PictureFiles : public ::testing::TestWithParam<PictureFileCase> {};
}  // namespace

// A picture is loaded only when its file holds all that its headers claim at
// a size that fits a page; otherwise its place stays empty, as for a missing
// file: nothing is painted there, least of all a black block.
TEST_P(PictureFiles, LoadOnlyWhenWholeAndOfAPagesSize) {
    const PictureFileCase& c = GetParam();
    ReaderWindow& reader = StartedReader();
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(ScratchFolder::Write(L"cover.bmp", c.bytes));
    PictureLayer& layer = reader.GetPictureLayer();
    ASSERT_TRUE(layer.SetPictureCount(1));
    // The picture's top is 100 and its left 300, so (305, 105) on the canvas lies inside a loaded
    // 40 by 1200 picture.
    layer.LoadPicture(0, TEXT("cover.bmp"), 100, 300);

    EXPECT_EQ(layer.PictureAt(0).bitmap.Get() != nullptr, c.loaded);
    const PaintedCanvas canvas = PaintPictures(reader, 0);
    EXPECT_EQ(canvas.ShowsPictureAt(305, 105), c.loaded);
    if (!c.loaded) {
        // Across the whole canvas, not only at the probe: a rejected file must leave every pixel
        // white.
        EXPECT_EQ(canvas.painted, 0) << "pixels painted where nothing was loaded";
    }
    ReaderAtTopOfBook();  // the book's own pictures again, for the tests that follow
}

// Each case's name becomes the test's name, so the names use only letters and digits.
INSTANTIATE_TEST_SUITE_P(CoverPictures, PictureFiles, ::testing::ValuesIn(PictureFileCases()),
                         [](const ::testing::TestParamInfo<PictureFileCase>& info) { return info.param.name; });

// --- The order of the rows -------------------------------------------------------

namespace {
// Palette pictures store the top colour as entry 0 and the bottom colour as entry 1.
const COLORREF kTopColour = RGB(255, 0, 0);
const COLORREF kBottomColour = RGB(0, 0, 255);

struct RowOrderCase {
    const char* name;
    unsigned bits;
    unsigned long headerBytes;  // 40, or 124 for the largest header, which holds the masks itself
    unsigned long compression;
    // True stores the top row first and writes the height as negative.
    bool topDown;
};

void PrintTo(const RowOrderCase& c, std::ostream* os) { *os << c.name; }

// The bytes of one pixel of `colour` in a picture of `bits` bits a pixel:
// palette entry 0 for the top colour and 1 for the bottom one, 5-6-5 bit
// fields for 16 bits, 8-8-8 bit fields (or plain) for 32.
std::string PixelBytes(COLORREF colour, unsigned bits) {
    const unsigned r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    std::string bytes;
    switch (bits) {
    case 8:
        bytes += static_cast<char>(colour == kTopColour ? 0 : 1);
        break;
    case 16: {
        // Red (255, 0, 0) becomes 31 << 11 = 0xF800, stored as 00 F8; blue (0, 0, 255) becomes
        // 0x001F, stored as 1F 00.
        const unsigned value = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        bytes += {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        break;
    }
    default:
        // Stored blue, green, red, plus a zero pad byte at 32 bits, matching the masks written for
        // 32-bit fields.
        bytes += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
        if (bits == 32) bytes += '\0';
    }
    return bytes;
}

// A picture whose upper half is kTopColour and whose lower half kBottomColour.
std::string TwoColourBitmap(long width, long height, const RowOrderCase& kind) {
    const bool fields = kind.compression == BI_BITFIELDS;
    const unsigned paletteColours = kind.bits <= 8 ? 2 : 0;
    // Only a 40-byte header needs 12 extra bytes for the three masks. A 124-byte header already
    // holds them at the same file offsets, 54 to 65.
    const size_t separateMasks = fields && kind.headerBytes == 40 ? 12 : 0;
    std::string bytes(14 + kind.headerBytes + separateMasks + paletteColours * 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Width 40 gives rows of 40 bytes at 8 bits, 80 at 16 bits and 160 at 32 bits.
    const size_t stride = static_cast<size_t>((width * kind.bits + 31) / 32 * 4);
    std::string pixels;
    for (long stored = 0; stored < height; ++stored) {
        // With height 60, rows 0–29 from the top get kTopColour and rows 30–59 get kBottomColour.
        // Stored row 0 of a bottom-up file is row 59.
        const long row = kind.topDown ? stored : height - 1 - stored;  // counted from the top
        std::string line;
        for (long x = 0; x < width; ++x) line += PixelBytes(row < height / 2 ? kTopColour : kBottomColour, kind.bits);
        // Pads each row to the stride with zero bytes.
        line.resize(stride, '\0');
        pixels += line;
    }
    PutU32(bytes, 2, static_cast<unsigned long>(bytes.size() + pixels.size()));
    PutU32(bytes, 10, static_cast<unsigned long>(bytes.size()));
    PutU32(bytes, 14, kind.headerBytes);
    PutU32(bytes, 18, static_cast<unsigned long>(width));
    PutU32(bytes, 22, static_cast<unsigned long>(kind.topDown ? -height : height));
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, kind.bits);
    PutU32(bytes, 30, kind.compression);
    PutU32(bytes, 34, static_cast<unsigned long>(pixels.size()));
    // Offset 46 is the count of palette colours used: 2 for palette pictures and 0 otherwise.
    PutU32(bytes, 46, paletteColours);
    if (fields) {
        const bool wide = kind.bits == 32;
        // Red, green and blue masks in that order. The 32-bit masks put blue in the low byte, as
        // PixelBytes stores it.
        PutU32(bytes, 54, wide ? 0x00FF0000 : 0xF800);
        PutU32(bytes, 58, wide ? 0x0000FF00 : 0x07E0);
        PutU32(bytes, 62, wide ? 0x000000FF : 0x001F);
    }
    if (kind.headerBytes >= 108) PutU32(bytes, 14 + 56, 0x73524742);  // colour space: sRGB
    // The palette follows the header directly; no case here combines a palette with bit fields.
    const size_t palette = 14 + kind.headerBytes;
    for (unsigned i = 0; i < paletteColours; ++i) {
        const COLORREF colour = i == 0 ? kTopColour : kBottomColour;
        bytes[palette + 4 * i] = static_cast<char>(GetBValue(colour));
        bytes[palette + 4 * i + 1] = static_cast<char>(GetGValue(colour));
        bytes[palette + 4 * i + 2] = static_cast<char>(GetRValue(colour));
    }
    return bytes + pixels;
}

class PictureRowOrder : public ::testing::TestWithParam<RowOrderCase> {};
}  // namespace

// Whichever order a file stores its rows in, the picture stands upright: its
// top half above its bottom half, at its own size, where the page puts it.
TEST_P(PictureRowOrder, ThePictureStandsUpright) {
    const RowOrderCase& c = GetParam();
    const int width = 40, height = 60, left = 300, top = 100;
    ReaderWindow& reader = StartedReader();
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(ScratchFolder::Write(L"cover.bmp", TwoColourBitmap(width, height, c)));
    PictureLayer& layer = reader.GetPictureLayer();
    ASSERT_TRUE(layer.SetPictureCount(1));
    layer.LoadPicture(0, TEXT("cover.bmp"), top, left);
    // The pixel checks below mean nothing unless the file loaded.
    ASSERT_NE(layer.PictureAt(0).bitmap.Get(), nullptr);

    const PaintedCanvas canvas = PaintPictures(reader, 0);
    // The left edge, middle and right edge columns of the picture.
    for (int x : {left, left + width / 2, left + width - 1}) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        // Rows 100 and 129 are the first and last rows of the top half, and 130 and 159 those of
        // the bottom half. Rows 99 and 160, just outside the picture, stay white.
        EXPECT_EQ(canvas.At(x, top), kTopColour);
        EXPECT_EQ(canvas.At(x, top + height / 2 - 1), kTopColour);
        EXPECT_EQ(canvas.At(x, top + height / 2), kBottomColour);
        EXPECT_EQ(canvas.At(x, top + height - 1), kBottomColour);
        EXPECT_EQ(canvas.At(x, top + height), RGB(255, 255, 255));
        EXPECT_EQ(canvas.At(x, top - 1), RGB(255, 255, 255));
    }
    // 40 × 60 = 2400 non-white pixels: the picture was painted at its own size and nothing else
    // was.
    EXPECT_EQ(canvas.painted, width * height);
    ReaderAtTopOfBook();
}

// Covers 8, 16, 24 and 32 bits, plain and bit-field pixels, both row orders for most depths, and
// the 124-byte header.
INSTANTIATE_TEST_SUITE_P(
    CoverPictures, PictureRowOrder,
    ::testing::Values(RowOrderCase{"BottomUp24", 24, 40, BI_RGB, false}, RowOrderCase{"TopDown24", 24, 40, BI_RGB, true},
                      RowOrderCase{"BottomUpPalette", 8, 40, BI_RGB, false},
                      RowOrderCase{"TopDownPalette", 8, 40, BI_RGB, true},
                      RowOrderCase{"TopDown32", 32, 40, BI_RGB, true},
                      RowOrderCase{"BottomUpBitFields16", 16, 40, BI_BITFIELDS, false},
                      RowOrderCase{"TopDownBitFields16", 16, 40, BI_BITFIELDS, true},
                      RowOrderCase{"TopDownBitFields32", 32, 40, BI_BITFIELDS, true},
                      RowOrderCase{"TopDownLargestHeaderBitFields32", 32, 124, BI_BITFIELDS, true}),
    [](const ::testing::TestParamInfo<RowOrderCase>& info) { return info.param.name; });
