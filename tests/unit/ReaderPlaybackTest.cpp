// The reader window's side of reading aloud, in the process's own window:
// the right click that plays or stops, the reports that light and unlight a
// segment, the end of a playback, and the page that follows the voice. The
// wave output is made to refuse every device here, so a playback starts and
// ends at once without a sound or a segment report; the reports are handed to
// the window as its thread would take them off its queue. The worker's own
// report of the end waits on the queue until a test takes it.
#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"
#include "tests/unit/ParamNames.h"
#include "tests/unit/PlayerTestSupport.h"
#include "tests/unit/StartedReader.h"
#include "tests/unit/WaveFiles.h"

namespace {

const Colour kGreen(0, 159, 0);
const Colour kBlack(0, 0, 0);

class ReaderPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        noDevice.FailAt(WaveOutCall::Open, 1, MMSYSERR_NODRIVER, 1000000);
        // Other tests load other books: this one needs the window's own.
        reader.Start();
        ReaderAtTopOfBook();
        // The first segments' track, beside the book: a track that opens and
        // holds sound for all of its segments (thirteen minutes at 100 bytes
        // a second), so that only the device is missing and no dialog comes up.
        const std::string thirteenMinutes(100 * 60 * 13, '\x80');
        ASSERT_TRUE(wavefiles::WriteFile(
            L"mrg9_01.WAV", wavefiles::Riff({wavefiles::Format(WAVE_FORMAT_PCM, 1, 100, 8), {"data", thirteenMinutes}})));
        if (reader.Playing()) RightClickAt(Point(0, 0));
    }
    void TearDown() override {
        noDevice.Release();
        if (reader.Playing()) RightClickAt(Point(0, 0));
        EXPECT_TRUE(reader.Player()->WaitUntilIdle(5000));
    }

    // A right click at a point of the page (document coordinates).
    void RightClickAt(const Point& page) {
        SendMessage(reader.Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(page.x, page.y - reader.ScrollOffset()));
        ASSERT_TRUE(reader.Player()->WaitUntilIdle(5000));
    }

    Point InsideSegment(unsigned index) {
        const Rect& box = reader.SegmentRegions().At(index).At(0);
        return Point(box.Left() + box.Width() / 2, box.Top() + box.Height() / 2);
    }

    struct Cells {
        unsigned first;
        unsigned last;
    };
    Cells CellsOf(unsigned index) {
        Segment segment;
        EXPECT_TRUE(reader.GetSegment(index, segment));
        const unsigned base = reader.LineStartCell(static_cast<unsigned>(segment.Line()));
        return {base + static_cast<unsigned>(segment.First()), base + static_cast<unsigned>(segment.Last())};
    }

    unsigned GreenCells() {
        unsigned green = 0;
        for (unsigned i = 0; i < reader.GetTextLayer().CellCount(); ++i) {
            if (reader.GetTextLayer().Cell(i).TextColour() == kGreen) ++green;
        }
        return green;
    }

    bool AllOf(unsigned index, const Colour& colour) {
        const Cells cells = CellsOf(index);
        for (unsigned i = cells.first; i <= cells.last; ++i) {
            if (!(reader.GetTextLayer().Cell(i).TextColour() == colour)) return false;
        }
        return true;
    }

    // The first segment whose line lies far enough down the page.
    unsigned SegmentFarDown() {
        for (unsigned j = 0; j < reader.SegmentRegions().count; ++j) {
            if (reader.GetTextLayer().Cell(CellsOf(j).first).Top() > 5000) return j;
        }
        ADD_FAILURE() << "no segment below 5000 pixels";
        return 0;
    }

    // The first segment far enough down the page whose cells run over more
    // than one row.
    unsigned SegmentOverRowsFarDown() {
        TextLayer& text = reader.GetTextLayer();
        for (unsigned j = 0; j < reader.SegmentRegions().count; ++j) {
            const Cells cells = CellsOf(j);
            const int firstTop = text.Cell(cells.first).Top();
            if (firstTop > 5000 && text.Cell(cells.last).Top() > firstTop) return j;
        }
        ADD_FAILURE() << "no segment over more than one row below 5000 pixels";
        return 0;
    }

    // Where the scroll bar's box stands, as the bar itself tells it.
    int BoxPosition() {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        EXPECT_TRUE(GetScrollInfo(reader.Hwnd(), SB_VERT, &info));
        return info.nPos;
    }

    // Playing segment `index`, whose last cell stands 50 pixels below the line
    // at which the page begins to follow: following is on.
    void FollowFrom(unsigned index) {
        const int top = reader.GetTextLayer().Cell(CellsOf(index).last).Top();
        reader.SetScrollOffset(top - (reader.ClientRect().Height() - 100) - 50);
        reader.OnPlaybackReport(true, static_cast<int>(index), reader.ActivePlayback());
        ASSERT_TRUE(reader.FollowingScroll());
    }

    void StartPlaying(unsigned index) {
        RightClickAt(InsideSegment(index));
        ASSERT_TRUE(reader.Playing());
    }

    // A playback of segment 0 stopped, then one of `index` playing.
    struct Playbacks {
        unsigned stopped;
        unsigned current;
    };
    Playbacks StopOneAndPlay(unsigned index) {
        Playbacks playbacks{0, 0};
        StartPlaying(0);
        playbacks.stopped = reader.ActivePlayback();
        RightClickAt(Point(2, 2));
        StartPlaying(index);
        playbacks.current = reader.ActivePlayback();
        return playbacks;
    }

    CountingProbe noDevice;
    ProbeInstalled installed{noDevice};
    ReaderWindow& reader = StartedReader();
};

TEST_F(ReaderPlayback, ARightClickOnASegmentPlaysItAndTheNextOneStops) {
    RightClickAt(Point(2, 2));  // the margin: no segment
    EXPECT_FALSE(reader.Playing());
    EXPECT_EQ(noDevice.Calls(WaveOutCall::Open), 0u) << "a right click on the margin asked for a device";

    StartPlaying(0);
    const unsigned playback = reader.ActivePlayback();
    EXPECT_NE(playback, 0u);
    reader.OnPlaybackReport(true, 0, playback);
    EXPECT_TRUE(AllOf(0, kGreen));
    EXPECT_EQ(reader.PlayingFirstCell(), CellsOf(0).first);
    EXPECT_EQ(reader.PlayingLastCell(), CellsOf(0).last);

    RightClickAt(Point(2, 2));  // anywhere
    EXPECT_FALSE(reader.Playing());
    EXPECT_TRUE(AllOf(0, kBlack)) << "the stop leaves the playing range black";
    // What the stopped playback had posted before the stop colours nothing.
    reader.OnPlaybackReport(true, 1, playback);
    EXPECT_TRUE(AllOf(1, kBlack));
}

TEST_F(ReaderPlayback, AfterAPlaybackEndedByItselfOneRightClickPlaysAgain) {
    StartPlaying(0);  // ends at once: no device
    const unsigned first = reader.ActivePlayback();
    PumpMessages();  // the worker's report of the end
    EXPECT_FALSE(reader.Playing()) << "the window still counts as playing";
    EXPECT_EQ(reader.ActivePlayback(), 0u);
    StartPlaying(0);  // the next right click plays
    EXPECT_NE(reader.ActivePlayback(), first);
    EXPECT_EQ(noDevice.Calls(WaveOutCall::Open), 2u) << "each playback asks for the device once";
}

// Only the end of the playback in hand ends playing for the window; then it
// leaves nothing green and nothing following, as a right click's stop.
TEST_F(ReaderPlayback, OnlyTheEndOfTheCurrentPlaybackEndsPlaying) {
    const auto [old, current] = StopOneAndPlay(1);
    const unsigned segment = SegmentFarDown();
    FollowFrom(segment);  // lit green, the page following
    struct Case {
        const char* what;
        unsigned playback;
        bool playingAfter;
    };
    const Case cases[] = {
        {"the end of a replaced playback", old, true},
        {"the end of no playback", 0, true},
        {"the end of the current playback", current, false},
    };
    for (const Case& c : cases) {
        reader.OnPlaybackEnded(c.playback);
        EXPECT_EQ(reader.Playing(), c.playingAfter) << c.what;
        EXPECT_EQ(reader.FollowingScroll(), c.playingAfter) << c.what;
        EXPECT_TRUE(AllOf(segment, c.playingAfter ? kGreen : kBlack)) << c.what;
    }
    const int offset = reader.ScrollOffset();
    reader.OnTimer(20);
    EXPECT_EQ(reader.ScrollOffset(), offset) << "the page follows a playback that has ended";
    reader.OnPlaybackReport(true, static_cast<int>(segment), current);
    EXPECT_TRUE(AllOf(segment, kBlack)) << "a report of the ended playback";
}

// The playing range that an earlier playback left far down the page must
// not lead the page while a new playback has lit nothing yet (a track that
// turns out to be missing, a device that is slow to open).
TEST_F(ReaderPlayback, APlaybackThatHasLitNothingLeavesThePageWhereItIs) {
    StartPlaying(0);
    FollowFrom(SegmentFarDown());
    RightClickAt(Point(2, 2));  // stops
    reader.ScrollUp(reader.ScrollOffset(), 1);
    StartPlaying(0);
    EXPECT_FALSE(reader.PlayingRangeLit());
    ASSERT_TRUE(WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"12", L"quillor.ini"));
    for (int tick = 0; tick < 5; ++tick) reader.OnTimer(20);
    EXPECT_EQ(reader.ScrollOffset(), 0);
    EXPECT_FALSE(reader.FollowingScroll());
    EXPECT_EQ(SavedScrollOffset(), 12) << "the settings file was written";
    // Once it lights a segment near the top, that segment leads.
    reader.OnPlaybackReport(true, 0, reader.ActivePlayback());
    EXPECT_TRUE(reader.PlayingRangeLit());
    reader.OnTimer(20);
    EXPECT_EQ(reader.ScrollOffset(), 0);
}

// Reports carry the playback they belong to: one stopped or replaced since
// colours nothing, however late it is taken off the queue.
TEST_F(ReaderPlayback, OnlyTheCurrentPlaybacksReportsColourTheCells) {
    const auto [old, current] = StopOneAndPlay(2);
    struct Case {
        const char* what;
        bool started;
        int index;
        unsigned playback;
        Colour after;
    };
    const Case cases[] = {
        {"a start of a replaced playback", true, 1, old, kBlack},
        {"a start of the current playback", true, 1, current, kGreen},
        {"an end of a replaced playback", false, 1, old, kGreen},
        {"an end of the current playback", false, 1, current, kBlack},
        {"a report of no playback", true, 1, 0, kBlack},
    };
    for (const Case& c : cases) {
        reader.OnPlaybackReport(c.started, c.index, c.playback);
        EXPECT_TRUE(AllOf(1, c.after)) << c.what;
    }
}

TEST_F(ReaderPlayback, ReportsThatArriveOnTheQueueAreCarriedOutInOrder) {
    noDevice.HoldAt(WaveOutCall::Open);  // the playback goes on until released
    const Point inside = InsideSegment(0);
    SendMessage(reader.Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(inside.x, inside.y - reader.ScrollOffset()));
    ASSERT_TRUE(reader.Playing());
    const unsigned playback = reader.ActivePlayback();
    // As the worker posts them: segment 0 ends, segment 1 begins.
    reader.SegmentStarted(0, playback);
    reader.SegmentFinished(0, playback);
    reader.SegmentStarted(1, playback);
    EXPECT_TRUE(AllOf(0, kBlack)) << "nothing happens before the window's thread takes the reports";
    PumpMessages();
    EXPECT_TRUE(AllOf(0, kBlack));
    EXPECT_TRUE(AllOf(1, kGreen));
    EXPECT_EQ(reader.PlayingFirstCell(), CellsOf(1).first);
    EXPECT_TRUE(reader.Playing());

    noDevice.Release();  // no device: the playback ends, and its worker posts the end
    ASSERT_TRUE(reader.Player()->WaitUntilIdle(5000));
    EXPECT_TRUE(reader.Playing()) << "nothing happens before the window's thread takes the end";
    PumpMessages();
    EXPECT_FALSE(reader.Playing()) << "the worker's end of the playback";
    EXPECT_TRUE(AllOf(1, kBlack)) << "the segment that the ended playback left lit";
}

TEST_F(ReaderPlayback, HighlightNeedsPlayingAndAValidSegment) {
    reader.HighlightSegment(0);
    EXPECT_TRUE(AllOf(0, kBlack)) << "not playing";
    StartPlaying(0);
    // Beyond the table: the fallback segment, which is not valid and whose
    // cells would be the book's first.
    reader.HighlightSegment(7714);
    EXPECT_FALSE(reader.PlayingRangeLit()) << "the fallback segment was taken for a playing range";
    EXPECT_EQ(GreenCells(), 0u) << "the fallback segment was lit";
    reader.HighlightSegment(3);
    EXPECT_TRUE(AllOf(3, kGreen));
    RightClickAt(Point(2, 2));
    EXPECT_TRUE(AllOf(3, kBlack));
    reader.HighlightSegment(4);
    EXPECT_TRUE(AllOf(4, kBlack)) << "a highlight after the stop";
    reader.GetTextLayer().SetRangeColour(kGreen, CellsOf(5).first, CellsOf(5).last);
    reader.UnhighlightSegment(5);
    EXPECT_TRUE(AllOf(5, kBlack)) << "an unhighlight needs no playback";
}

// With a client height h and a scroll offset o, a new segment whose last
// cell's top lies below o + h - 100 turns following on; a tick at which the
// playing segment's first cell lies above o + 100 turns it off.
TEST_F(ReaderPlayback, FollowingStartsAndStopsAtItsThresholds) {
    StartPlaying(0);
    const unsigned cell = CellsOf(SegmentFarDown()).first;
    const int top = reader.GetTextLayer().Cell(cell).Top();
    const int h = reader.ClientRect().Height();
    struct Case {
        const char* what;
        int offset;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"one pixel below the bottom line turns it on", top - (h - 100) - 1, false, true},
        {"on the bottom line leaves it off", top - (h - 100), false, false},
        {"on the bottom line leaves it on", top - (h - 100), true, true},
        {"one pixel above the top line turns it off", top - 99, true, false},
        {"on the top line leaves it on", top - 100, true, true},
        {"in between leaves it off", top - 300, false, false},
    };
    for (const Case& c : cases) {
        if (c.before) {
            reader.SetScrollOffset(top - (h - 100) - 1);
            reader.UpdateFollowScroll(cell);
        } else {
            reader.SetScrollOffset(top - 99);
            reader.UpdateFollowScroll(cell);
        }
        ASSERT_EQ(reader.FollowingScroll(), c.before) << c.what;
        reader.SetScrollOffset(c.offset);
        reader.UpdateFollowScroll(cell);
        EXPECT_EQ(reader.FollowingScroll(), c.after) << c.what;
    }
    RightClickAt(Point(2, 2));
    reader.SetScrollOffset(top - (h - 100) - 1);
    reader.UpdateFollowScroll(cell);
    EXPECT_FALSE(reader.FollowingScroll()) << "only while playing";
}

// A segment that wraps is judged by its last row: once that row passes the
// line at which the page begins to follow, the page follows, even though the
// segment's first row still lies above that line.
TEST_F(ReaderPlayback, ASegmentWhoseLastRowPassesTheFollowLineStartsFollowing) {
    StartPlaying(0);
    const unsigned segment = SegmentOverRowsFarDown();
    TextLayer& text = reader.GetTextLayer();
    const int firstTop = text.Cell(CellsOf(segment).first).Top();
    const int lastTop = text.Cell(CellsOf(segment).last).Top();
    const int h = reader.ClientRect().Height();
    reader.SetScrollOffset(lastTop - (h - 100) - 1);
    const int followLine = reader.ScrollOffset() + h - 100;
    ASSERT_LT(firstTop, followLine) << "the segment's first row must lie above the line";
    ASSERT_GT(firstTop, reader.ScrollOffset() + 100) << "the segment's first row must lie below the top line";
    ASSERT_FALSE(reader.FollowingScroll());

    reader.OnPlaybackReport(true, static_cast<int>(segment), reader.ActivePlayback());
    EXPECT_TRUE(reader.FollowingScroll()) << "a segment whose last row lies below the line did not start following";
    const int offset = reader.ScrollOffset();
    reader.OnTimer(20);
    EXPECT_EQ(reader.ScrollOffset(), offset + 5) << "the page does not follow the voice";
}

// The scroll bar's box goes with the page while it follows, so that it shows
// where the reader is and a drag starts from where the page stands.
TEST_F(ReaderPlayback, TheScrollBoxMovesWithThePageWhileItFollows) {
    StartPlaying(0);
    reader.UpdateScrollRange();
    const unsigned segment = SegmentFarDown();
    const int lastTop = reader.GetTextLayer().Cell(CellsOf(segment).last).Top();
    const int h = reader.ClientRect().Height();
    reader.ScrollDown(lastTop - (h - 100) - 50 - reader.ScrollOffset(), 1);
    reader.OnPlaybackReport(true, static_cast<int>(segment), reader.ActivePlayback());
    ASSERT_TRUE(reader.FollowingScroll());
    const int ratio = reader.ScrollRatio();
    const int firstBox = BoxPosition();
    ASSERT_EQ(firstBox, reader.ScrollOffset() / ratio);

    for (int tick = 1; reader.FollowingScroll() && tick < 1000; ++tick) {
        reader.OnTimer(20);
        ASSERT_EQ(BoxPosition(), reader.ScrollOffset() / ratio) << "tick " << tick << " left the box behind the page";
    }
    ASSERT_GT(BoxPosition(), firstBox) << "following never took the page past a unit of the bar";

    const int offset = reader.ScrollOffset();
    SendMessage(reader.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, BoxPosition() + 1), 0);
    EXPECT_EQ(reader.ScrollOffset(), offset + ratio) << "a drag of one unit from the box";
}

TEST_F(ReaderPlayback, EachTickFollowsFivePixelsUntilTheSegmentNearsTheTop) {
    StartPlaying(0);
    const unsigned segment = SegmentFarDown();
    FollowFrom(segment);
    const int firstTop = reader.GetTextLayer().Cell(CellsOf(segment).first).Top();
    int ticks = 0;
    int offset = reader.ScrollOffset();
    while (reader.FollowingScroll() && ticks < 1000) {
        reader.OnTimer(20);
        ++ticks;
        if (reader.FollowingScroll()) {
            EXPECT_EQ(reader.ScrollOffset(), offset + 5) << "tick " << ticks;
            EXPECT_EQ(SavedScrollOffset(), reader.ScrollOffset()) << "every step is saved";
        }
        offset = reader.ScrollOffset();
    }
    EXPECT_LT(firstTop - reader.ScrollOffset(), 100);
    EXPECT_GE(firstTop - reader.ScrollOffset(), 95);
    reader.OnTimer(20);
    EXPECT_EQ(reader.ScrollOffset(), offset) << "no step once following is off";
}

struct Input {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool stillFollowing;
};

const Input kInputs[] = {
    {"Page Down key", WM_KEYDOWN, VK_NEXT, false},
    {"Page Up key", WM_KEYDOWN, VK_PRIOR, false},
    {"Down key", WM_KEYDOWN, VK_DOWN, false},
    {"Up key", WM_KEYDOWN, VK_UP, false},
    {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), false},
    {"scroll bar line down", WM_VSCROLL, SB_LINEDOWN, false},
    {"scroll bar line up", WM_VSCROLL, SB_LINEUP, false},
    {"scroll bar page down", WM_VSCROLL, SB_PAGEDOWN, false},
    {"scroll bar page up", WM_VSCROLL, SB_PAGEUP, false},
    {"release of the scroll box", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), false},
    {"dragging the scroll box", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), true},
    {"chapter jump", WM_COMMAND, IDM_CHAPTER_FIRST + 4, true},
    {"left click", WM_LBUTTONDOWN, MK_LBUTTON, false},
    {"another key", WM_KEYDOWN, 'A', true},
};

class FollowingInput : public ReaderPlayback, public ::testing::WithParamInterface<Input> {};

TEST_P(FollowingInput, TurnsFollowingOffOrLeavesItOn) {
    StartPlaying(0);
    FollowFrom(SegmentFarDown());
    SendMessage(reader.Hwnd(), GetParam().message, GetParam().wParam, 0);
    EXPECT_EQ(reader.FollowingScroll(), GetParam().stillFollowing);
}

INSTANTIATE_TEST_SUITE_P(EveryInput, FollowingInput, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<Input>& info) { return TestNameFrom(info.param.name); });

TEST_F(ReaderPlayback, ARightClickTurnsFollowingOffWhetherItStopsOrMisses) {
    StartPlaying(0);
    FollowFrom(SegmentFarDown());
    RightClickAt(Point(2, 2));  // stops
    EXPECT_FALSE(reader.FollowingScroll());
}

}  // namespace
