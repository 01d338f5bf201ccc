#include <gtest/gtest.h>

#include <stdio.h>

#include <vector>

#include "tests/unit/StartedReader.h"
#include "base/GdiGuards.h"

namespace {
const COLORREF kPictureColour = RGB(40, 90, 200);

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
    HBITMAP canvas = CreateCompatibleBitmap(screen, 800, 3200);
    SelectedObject selected(memory.Get(), canvas);
    PatBlt(memory.Get(), 0, 0, 800, 3200, WHITENESS);
    layer.Paint(memory.Get());
    // The probe picture is 1200 pixels tall: look just inside its visible part.
    const int windowTop = documentTop - scrollOffset;
    const int probeY = windowTop >= 0 ? windowTop + 5 : 50;
    const bool shows = GetPixel(memory.Get(), 305, probeY) == kPictureColour;
    DeleteObject(canvas);
    return shows;
}
}  // namespace

TEST(PictureLayer, DrawsAPictureOnlyWhileItsTopIsNearTheWindow) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    ASSERT_TRUE(WriteBitmapFile(L"probe.bmp", 40, 1200, kPictureColour));
    PictureLayer& layer = reader.GetPictureLayer();
    ASSERT_TRUE(layer.SetPictureCount(1));
    const PictureCase cases[] = {
        {0, 999, true}, {0, 1000, false}, {2000, 4999, true}, {2000, 1001, true}, {2000, 1000, false},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.scrollOffset << " top " << c.documentTop);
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
    EXPECT_FALSE(PaintedAt(reader, 100, 0));
    ReaderAtTopOfBook();
}

TEST(CoverPictures, StandAfterTheirLinesAndPushTheNextLineDown) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& text = reader.GetTextLayer();
    const int step = reader.LineHeightPixels() + reader.LineHeightPixels() / 2;
    struct Cover {
        unsigned afterLine;
        int room;
    } covers[] = {{916, 650}, {1589, 820}};
    for (unsigned i = 0; i < 2; ++i) {
        const unsigned nextStart = reader.LineStartCell(covers[i].afterLine + 1);
        const int lastRowTop = text.Cell(nextStart - 1).Top();
        const int nextLineWouldStart = lastRowTop + step;
        EXPECT_EQ(text.Cell(nextStart).Top(), nextLineWouldStart + covers[i].room);
        EXPECT_EQ(reader.GetPictureLayer().PictureAt(i).y, nextLineWouldStart + 30);
        EXPECT_EQ(reader.GetPictureLayer().PictureAt(i).x, 300);
    }
    // Other lines are followed by no picture.
    for (unsigned line : {917u, 1588u}) {
        const unsigned nextStart = reader.LineStartCell(line + 1);
        EXPECT_EQ(text.Cell(nextStart).Top(), text.Cell(nextStart - 1).Top() + step) << "after line " << line;
    }
}
