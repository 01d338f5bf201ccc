/*
 * Builds segment regions, which are rectangles covering the text-layer cells between a first and a
 * last cell, and checks their shape, their hit tests, and the line and ordinal each one carries.
 * The fixture fills the shared started reader's text layer with a four-row grid of cells and
 * builds one region at a time over a cell range. TearDown puts the reader back at the top of the
 * book, so later tests don't see the grid. The last two tests build regions from the reader's own
 * segments and from a window-less text layer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/StartedReader.h"

namespace {
// Rows 33 pixels apart (tops 100, 133, 166, 199), cells 10 wide and 22 high;
// every row holds 72 characters from x 80 to x 800 and then its gap cell.
const unsigned kRowCells = 73;

// Maps a row and an x inside it to a cell index. For example, row 1 at x 220 gives 73 + (220 - 80)
// / 10 = 87.
unsigned CellAt(unsigned row, int x) { return row * kRowCells + static_cast<unsigned>((x - 80) / 10); }

// One table case: the inclusive cell range and the rectangles the region must hold, in order.
struct RegionCase {
    const char* name;
    unsigned first;
    unsigned last;
    std::vector<Rect> rects;
};

bool SameRect(const Rect& a, const Rect& b) {
    return a.Left() == b.Left() && a.Top() == b.Top() && a.Width() == b.Width() && a.Height() == b.Height();
}

class HitRegions : public ::testing::Test {
protected:
    // Each row's 73rd cell is a space standing for the gap at the row's end. Cells sit at x 80 +
    // 10c and y 100 + 33 * row, leaving an 11-pixel gap between rows.
    void SetUp() override {
        TextLayer& text = reader.GetTextLayer();
        ASSERT_TRUE(text.SetCellCount(4 * kRowCells));
        for (unsigned row = 0; row < 4; ++row) {
            for (unsigned c = 0; c < kRowCells; ++c) {
                const TCHAR unit = c + 1 == kRowCells ? TEXT(' ') : TEXT('a');
                text.SetCell(row * kRowCells + c, CharCell(unit, 80 + 10 * static_cast<int>(c),
                                                           100 + 33 * static_cast<int>(row), 10, 22, 1));
            }
        }
    }
    void TearDown() override { ReaderAtTopOfBook(); }

    // Each call resizes to a single region and rebuilds region 0, so it replaces the previous
    // result. The row count comes from the text layer for the same range.
    SegmentRegion& Build(unsigned first, unsigned last) {
        TextLayer& text = reader.GetTextLayer();
        EXPECT_TRUE(regions.Resize(1));
        regions.BuildRectangles(text.CountRows(first, last), 0, text, first, last);
        return regions.At(0);
    }

    ReaderWindow& reader = StartedReader();
    SegmentRegionArray regions;
};
}  // namespace

// For "two rows that share columns", row 0 runs from x 100 to 800, a bridge fills the 11-pixel gap
// (y 122 to 133) over the shared columns 100 to 500, and row 1 runs from 80 to 500. With four
// rows, the first and last rectangles take one gap each (height 33), and rows 1 and 2 merge into
// one block from y 133 to 188.
TEST_F(HitRegions, FollowTheTextRowByRow) {
    const RegionCase cases[] = {
        {"one row", CellAt(0, 200), CellAt(0, 290), {Rect(200, 100, 100, 22)}},
        {"two rows that share no column", CellAt(0, 600), CellAt(1, 220), {Rect(600, 100, 200, 22), Rect(80, 133, 150, 22)}},
        {"two rows that share columns",
         CellAt(0, 100),
         CellAt(1, 490),
         {Rect(100, 100, 700, 22), Rect(100, 122, 400, 11), Rect(80, 133, 420, 22)}},
        {"four rows",
         CellAt(0, 600),
         CellAt(3, 220),
         {Rect(600, 100, 200, 33), Rect(80, 133, 720, 55), Rect(80, 188, 150, 33)}},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentRegion& region = Build(c.first, c.last);
        ASSERT_EQ(region.count, c.rects.size());
        for (unsigned i = 0; i < region.count; ++i) {
            EXPECT_TRUE(SameRect(region.At(i), c.rects[i]))
                << "rectangle " << i << ": " << region.At(i).Left() << "," << region.At(i).Top() << ","
                << region.At(i).Width() << "," << region.At(i).Height();
        }
    }
}

// Edges count as inside. (800, 122) is the first rectangle's bottom-right corner and (230, 155)
// the second one's right edge. (700, 128) lies in the gap where rows share no column, so with no
// bridge there it misses.
TEST_F(HitRegions, AreHitOnlyWhereTheirTextAndBridgesAre) {
    struct Probe {
        Point point;
        bool inside;
    };
    Build(CellAt(0, 600), CellAt(1, 220));  // two rows, no shared column
    for (const Probe& p : {Probe{{600, 100}, true}, Probe{{800, 122}, true}, Probe{{700, 128}, false},
                           Probe{{400, 110}, false}, Probe{{230, 155}, true}, Probe{{231, 140}, false}}) {
        EXPECT_EQ(regions.At(0).Contains(p.point), p.inside) << p.point.x << "," << p.point.y;
    }
    Build(CellAt(0, 100), CellAt(1, 490));  // the bridge joins shared columns
    EXPECT_TRUE(regions.At(0).Contains(Point(300, 128)));
    EXPECT_FALSE(regions.At(0).Contains(Point(90, 128)));
    Build(CellAt(0, 600), CellAt(3, 220));  // a middle block
    EXPECT_TRUE(regions.At(0).Contains(Point(700, 150)));
    EXPECT_FALSE(regions.At(0).Contains(Point(801, 150)));
}

// Regions 1 and 2 overlap on row 0 between x 300 and 400, so (350, 110) hits both, and the lower
// index, 1, is reported. A miss writes the region count, 3 here and 0 for the empty array.
TEST_F(HitRegions, HitTestReportsTheLowestRegionAndAMissReportsTheCount) {
    TextLayer& text = reader.GetTextLayer();
    ASSERT_TRUE(regions.Resize(3));
    regions.BuildRectangles(1, 0, text, CellAt(2, 80), CellAt(2, 200));
    regions.BuildRectangles(1, 1, text, CellAt(0, 80), CellAt(0, 400));
    regions.BuildRectangles(1, 2, text, CellAt(0, 300), CellAt(0, 500));
    unsigned index = 99;
    EXPECT_TRUE(regions.HitTest(Point(350, 110), index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(regions.HitTest(Point(350, 300), index));
    EXPECT_EQ(index, 3u);
    SegmentRegionArray empty;
    EXPECT_FALSE(empty.HitTest(Point(350, 110), index));
    EXPECT_EQ(index, 0u);
}

// The build's one allocation is made to fail, and a point inside the range's cells must then miss.
TEST_F(HitRegions, ARegionWhoseRectanglesCouldNotBeAllocatedIsNeverHit) {
    TextLayer& text = reader.GetTextLayer();
    ASSERT_TRUE(regions.Resize(1));
    AllocationFaults::FailNext(1);
    regions.BuildRectangles(1, 0, text, CellAt(0, 80), CellAt(0, 400));
    unsigned index = 0;
    EXPECT_FALSE(regions.HitTest(Point(100, 110), index));
}

// The reader's regions match the segment table one for one. Each region's ordinal counts up from 0
// within a line and returns to 0 when the line changes.
TEST(SegmentRegions, EverySegmentHasARegionAndOrdinalsRestartOnEachLine) {
    ReaderWindow& reader = StartedReader();
    reader.Start();
    const SegmentTable& table = BookDocument::Instance().Segments();
    const SegmentRegionArray& regions = reader.SegmentRegions();
    ASSERT_EQ(regions.count, table.count);
    for (unsigned j = 1; j < table.count; ++j) {
        const bool sameLine = table.At(j).Line() == table.At(j - 1).Line();
        ASSERT_EQ(regions.At(j).Ordinal(), sameLine ? regions.At(j - 1).Ordinal() + 1 : 0u) << "segment " << j;
        ASSERT_EQ(regions.At(j).Line(), static_cast<unsigned>(table.At(j).Line()));
    }
    ReaderAtTopOfBook();
}

// A region needs nothing of a window: the text layer and the first cell of
// the range's line say where its characters stand.
TEST(SegmentRegions, AreBuiltFromTheTextLayerAndTheLinesFirstCell) {
    // Cells sit at x 10c, so range 3 to 5 from the line's first cell, 12, covers cells 15 to 17,
    // that is x 150 to 180, width 30.
    TextLayer text(nullptr);
    ASSERT_TRUE(text.SetCellCount(30));
    for (unsigned c = 0; c < 30; ++c) text.SetCell(c, CharCell(TEXT('a'), 10 * static_cast<int>(c), 66, 10, 22, 1));
    TextRange range;
    range.Set(3, 5);
    SegmentRegionArray regions;
    ASSERT_TRUE(regions.Resize(2));
    regions.BuildRegion(text, 12, range, 4, 2, 1);

    const SegmentRegion& region = regions.At(1);
    EXPECT_EQ(region.Line(), 4u);
    EXPECT_EQ(region.Ordinal(), 2u);
    ASSERT_EQ(region.count, 1u);
    EXPECT_TRUE(SameRect(region.At(0), Rect(150, 66, 30, 22)))
        << region.At(0).Left() << "," << region.At(0).Top() << "," << region.At(0).Width() << ","
        << region.At(0).Height();
    // Region 0 was resized but never built, so it holds no rectangles.
    EXPECT_EQ(regions.At(0).count, 0u) << "only region 1 was built";
}
