#include <gtest/gtest.h>

#include <string>

#include "tests/unit/StartedReader.h"
#include "base/TraceLine.h"

// Layers 2 and 4 take part in every paint and scroll but show nothing; the
// figure layer only refreshes its points and its counter.
TEST(InertLayers, PaintingAndScrollingLeaveThePageToTheOtherLayers) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    MapLayer map(&reader);
    ReaderFigureLayer figure(&reader);
    const unsigned before = FigureLayer::PaintCounter();
    figure.Paint(reader.DeviceContext());
    figure.ScrollDown(300);
    map.Paint(reader.DeviceContext());
    map.ScrollUp(20);
    EXPECT_EQ(FigureLayer::PaintCounter(), (before + 1) % 3);
    const Point expected[12] = {{100, 100}, {110, 150}, {210, 180}, {220, 230}, {230, 270}, {240, 290},
                                {230, 300}, {210, 280}, {190, 270}, {160, 210}, {100, 100}, {110, 150}};
    for (unsigned i = 0; i < 12; ++i) {
        EXPECT_EQ(figure.FigurePoint(i).x, expected[i].x) << i;
        EXPECT_EQ(figure.FigurePoint(i).y, expected[i].y) << i;
    }
    for (int i = 0; i < 3; ++i) figure.Paint(reader.DeviceContext());
    EXPECT_EQ(FigureLayer::PaintCounter(), (before + 1) % 3);
}

TEST(InertLayers, TheWindowWasMarkedAsInitialisedOnce) {
    StartedReader();
    EXPECT_TRUE(WindowInitGuard::WindowInitialised());
}

namespace {
std::string Text(const TraceLine& line) {
    std::string text;
    for (unsigned i = 0; i < line.Length(); ++i) text += static_cast<char>(line.Text()[i]);
    return text;
}
}  // namespace

TEST(TraceLines, FormatNumbersRectanglesAndTimes) {
    TraceLine line;
    RECT rect = {-5, 1000, 80, 1022};
    TraceLine::AppendRect(line.AppendText("InvalidateRect "), rect);
    EXPECT_EQ(Text(line), "InvalidateRect top - 1000 left - -5 bottom - 1022 right - 80");
    line.EndLine(0);
    EXPECT_EQ(line.Length(), 0u);
    TraceLine::AppendTime(line.AppendText("File duration "), PlayTime(0, 12, 18, 40));
    line.AppendInt(-2147483647 - 1).AppendUnsigned(4294967295u);
    EXPECT_EQ(Text(line), "File duration 0:12:18:40-21474836484294967295");
}

// A line never grows past its buffer, whatever is appended.
TEST(TraceLines, StayWithinTheirBuffer) {
    TraceLine line;
    for (int i = 0; i < 300; ++i) line.AppendText("0123456789");
    EXPECT_LT(line.Length(), 1000u);
    line.EndLine(0);
    EXPECT_EQ(line.Length(), 0u);
}
