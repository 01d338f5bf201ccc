// Reading aloud as a user meets it: a right click on a sentence plays the
// book from there through the wave output, the spoken segment lit green and
// the page following the voice; the next right click stops. The wave
// output's bytes are captured, so what was played is compared byte for byte
// with what the segment table and the track files say must be played.
#include "resources/resource.h"
#include "../harness/AudioCapture.h"
#include "../harness/DialogWindow.h"
#include "../harness/Input.h"
#include "../harness/SettingsFile.h"
#include "../harness/Wait.h"
#include "../support/TestSupport.h"
#include "PageSpots.h"
#include "SpokenTracks.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

using spoken::Track;

const int kLastSegment = 7713;
// Chapter 10 opens with the first segment of track 32, right below its heading.
const int kFirstOfTrack32 = 7481;
// The last segment of track 31 ends the line above the second cover picture.
const int kLastOfTrack31 = 7480;
const WORD kChapterTen = IDM_CHAPTER_FIRST + 9;
// A chunk is at most 20000 bytes; the ring holds four.
const size_t kRingBytes = 4 * 20000;
const wchar_t kPurchaseCaption[] = L"The Lantern Quay CD";

class Reading : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio::Reset());
        ASSERT_TRUE(folder.AddSampleText());
    }
    void TearDown() override {
        if (HasFailure()) KeepEvidence(folder, reader);
    }

    // Puts track files of one sample format into the folder and reads them.
    void AddTracks(std::initializer_list<int> numbers, const wchar_t* format = L"") {
        for (int number : numbers) {
            ASSERT_TRUE(folder.AddTrack(number, format));
            auto track = ReadWaveFile(folder.File(TrackFileName(number)));
            ASSERT_TRUE(track.has_value());
            tracks[number] = std::move(*track);
        }
    }

    std::vector<const Track*> Tracks() const {
        std::vector<const Track*> all(33, nullptr);
        for (const auto& [number, track] : tracks) all[number] = &track;
        return all;
    }

    void Start(Variant variant, std::optional<int> savedOffset = std::nullopt) {
        if (savedOffset) {
            ASSERT_TRUE(settings::SaveScrollOffset(*savedOffset));
        } else {
            ASSERT_TRUE(settings::Remove());
        }
        ASSERT_TRUE(reader.StartReader(variant, folder));
    }

    // Waits until the capture has stopped growing for `quietMs`.
    static size_t SettledBytes(DWORD quietMs = 500, DWORD timeoutMs = 90000) {
        size_t last = audio::AllBytes().size();
        DWORD quietSince = GetTickCount();
        WaitUntil(
            [&] {
                const size_t now = audio::AllBytes().size();
                if (now != last) {
                    last = now;
                    quietSince = GetTickCount();
                }
                return GetTickCount() - quietSince >= quietMs;
            },
            timeoutMs, 20);
        return last;
    }

    std::vector<spots::Row> Rows() { return spots::Rows(reader.Screenshot()); }

    // The table's last segment ends the book's last line, which stands at the
    // top of the page opened at its end.
    std::optional<POINT> LastSegmentWord() {
        const auto rows = Rows();
        if (rows.empty() || rows.front().words.empty()) return std::nullopt;
        return spots::Middle(rows.front().words.back());
    }

    // Chapter 10's heading at the top of the page, then the row that begins
    // with track 32's first segment.
    std::optional<POINT> FirstOfTrack32Word() {
        if (!reader.Command(kChapterTen)) return std::nullopt;
        const auto rows = Rows();
        if (rows.size() < 2 || rows[1].words.empty()) return std::nullopt;
        return spots::Middle(rows[1].words.front());
    }

    // Above chapter 10 stands the second cover picture, and right above it
    // the row that ends with track 31's last segment.
    std::optional<POINT> LastOfTrack31Word() {
        if (!reader.Command(kChapterTen) || !reader.SendKey(VK_PRIOR, 3)) return std::nullopt;
        const Image page = reader.Screenshot();
        const auto pictureTop = spots::SecondPictureTop(page);
        if (!pictureTop) return std::nullopt;
        std::optional<POINT> word;
        for (const spots::Row& row : spots::Rows(page)) {
            if (row.bottom < *pictureTop && !row.words.empty()) word = spots::Middle(row.words.back());
        }
        return word;
    }

    // Silence of the tracks' format.
    char Silence() const { return tracks.empty() || tracks.begin()->second.bits != 8 ? '\0' : '\x80'; }

    // A playback from `first`, heard at least through segment `through`,
    // then stopped: the streams must be the start of what the table says.
    void ExpectPlayedThrough(int first, int through) {
        const auto pieces = spoken::PlaybackPieces(first, through + 40, Tracks());
        const auto expected = spoken::StreamsOf(pieces, Tracks());
        const auto streams = audio::Streams();
        ASSERT_LE(streams.size(), expected.size()) << "more openings of the device than track changes";
        size_t total = 0;
        for (size_t k = 0; k < streams.size(); ++k) {
            total += streams[k].size();
            const bool last = k + 1 == streams.size();
            const auto mismatch = SoundMismatch(streams[k], expected[k], Silence(), last);
            EXPECT_FALSE(mismatch.has_value()) << "stream " << k << " of " << streams[k].size() << " bytes parts from "
                                               << expected[k].size() << " expected bytes at its byte " << *mismatch;
        }
        EXPECT_GE(total, spoken::BytesThrough(pieces, through)) << "segment " << through << " was not heard";
    }

    // The purchase dialog of the reader, shown by the player's worker.
    bool WaitForPurchaseDialog(DialogWindow& dialog, DWORD timeoutMs) {
        return dialog.Find(reader.ProcessId(), kPurchaseCaption, timeoutMs);
    }

    // The close box, which the dialog takes as Cancel; true once it has gone.
    bool ClosePurchaseDialog(DialogWindow& dialog) {
        return dialog.CloseBox() && dialog.WaitGone(5000) && reader.WaitIdle();
    }

    // Whether the page still answers the keys (it never stands at its top here).
    bool AnswersKeys() {
        const auto before = settings::SavedScrollOffset();
        return reader.SendKey(VK_PRIOR) && settings::SavedScrollOffset() != before;
    }

    bool SomethingLit() { return spots::Lit(reader.Screenshot()) > 0; }

    // A right click on a word of the lowest full rows that starts a playback
    // (whose segment lies within 100 pixels of the bottom edge, so that the
    // page follows it); false when none did.
    bool PlayFromALowRow() {
        const auto rows = Rows();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (row->words.size() < 6) continue;
            for (size_t k : {row->words.size() / 2, size_t{1}, row->words.size() - 2}) {
                if (!reader.RightClick(spots::Middle(row->words[k]))) return false;
                if (audio::WaitForBytes(1, 3000)) return true;
            }
        }
        return false;
    }

    // Ends the program by `leave` while it plays: it must end at once, with 0.
    void LeaveWhilePlaying(Variant variant, const std::function<bool(ReaderSession&)>& leave) {
        AddTracks({32});
        Start(variant);
        const auto word = FirstOfTrack32Word();
        ASSERT_TRUE(word.has_value());
        ASSERT_TRUE(reader.RightClick(*word));
        ASSERT_TRUE(audio::WaitForBytes(1, 10000));
        ASSERT_TRUE(leave(reader));
        EXPECT_EQ(reader.WaitForExit(2000), std::optional<DWORD>(0u));
    }

    std::map<int, Track> tracks;
    WorkFolder folder{CurrentTestName()};
    ReaderSession reader;
};

class ReadingAloud : public Reading, public testing::WithParamInterface<Variant> {};

// The long playbacks run in the UTF-16 variant only; the ANSI variant plays
// the table's last segment and meets a missing track on the first segment.
class ReadingAloudAtLength : public Reading {};

TEST_P(ReadingAloud, TheTablesLastSegmentPlaysAloneAndIsLitWhileHeard) {
    AddTracks({32});
    Start(GetParam(), 100000000);  // beyond the end: the page opens at the book's last row
    const auto word = LastSegmentWord();
    ASSERT_TRUE(word.has_value());
    const Image before = reader.Screenshot();
    ASSERT_TRUE(reader.RightClick(*word));
    const Image during = reader.Screenshot();
    const size_t bytes = SettledBytes();
    const Image after = reader.Screenshot();

    const auto expected = spoken::StreamsOf(spoken::PlaybackPieces(kLastSegment, kLastSegment, Tracks()), Tracks());
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_GE(bytes, expected[0].size());
    EXPECT_FALSE(SoundMismatch(streams[0], expected[0], Silence()).has_value())
        << "the captured sound is not segment 7713's bytes alone";

    const RECT aroundTheWord{word->x - 20, word->y - 12, word->x + 20, word->y + 12};
    EXPECT_GT(spots::Lit(during, aroundTheWord), 0) << "the clicked segment is not green while it is heard";
    EXPECT_EQ(spots::Lit(after), 0) << "still green after the end";
    EXPECT_TRUE(after == before) << "the segment is not black again as it was";
}

// 7480 ends track 31: the rest of that track plays to its end, then the
// device is opened anew for track 32, which plays from 7481; within track
// 32, segment after gap after segment, 7499 to 7500 among them.
TEST_F(ReadingAloudAtLength, PlaysOnThroughATrackChangeAndWithinATrack) {
    AddTracks({31, 32});
    Start(Variant::Unicode);
    const auto word = LastOfTrack31Word();
    ASSERT_TRUE(word.has_value()) << "no row above the second cover picture";
    ASSERT_TRUE(reader.RightClick(*word));
    const auto pieces = spoken::PlaybackPieces(kLastOfTrack31, 7500, Tracks());
    ASSERT_TRUE(audio::WaitForBytes(spoken::BytesThrough(pieces, 7500), 120000));
    ASSERT_TRUE(reader.RightClick(*word));  // stops
    SettledBytes();
    ASSERT_EQ(audio::Streams().size(), 2u) << "one opening of the device per track";
    ExpectPlayedThrough(kLastOfTrack31, 7500);
}

TEST_P(ReadingAloud, StopLetsOnlyTheQueuedChunksPlayAndUnlightsTheSegment) {
    AddTracks({32});
    Start(GetParam());
    const auto word = FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    EXPECT_TRUE(WaitUntil([&] { return SomethingLit(); }, 5000)) << "nothing lit while playing";
    const auto pieces = spoken::PlaybackPieces(kFirstOfTrack32, 7490, Tracks());
    ASSERT_TRUE(audio::WaitForBytes(spoken::BytesThrough(pieces, kFirstOfTrack32 + 2), 60000));
    ASSERT_TRUE(reader.RightClick(POINT{5, 5}));  // anywhere: the click stops
    const size_t atStop = audio::AllBytes().size();
    const Image stopped = reader.Screenshot();
    const size_t final = SettledBytes();
    EXPECT_LE(final - atStop, kRingBytes) << "more than the ring's chunks played after the stop";
    ExpectPlayedThrough(kFirstOfTrack32, kFirstOfTrack32 + 2);
    EXPECT_EQ(spots::Lit(stopped), 0) << "the last lit segment is not black again";
    const Image later = reader.Screenshot();
    EXPECT_TRUE(later == stopped) << "the page changed after the stop";
}

TEST_P(ReadingAloud, ThePageFollowsTheVoiceNearTheBottomEdgeUntilStopped) {
    AddTracks({32});
    Start(GetParam());
    ASSERT_TRUE(reader.Command(kChapterTen));
    ASSERT_GE(Rows().size(), 10u);
    const int startOffset = settings::SavedScrollOffset().value_or(-1);
    // The lowest full row of text is within 100 pixels of the bottom edge;
    // a click on one of its words that plays starts the following.
    ASSERT_TRUE(PlayFromALowRow()) << "no word of the lowest rows started a playback";
    ASSERT_TRUE(WaitUntil([&] { return settings::SavedScrollOffset().value_or(0) >= startOffset + 15; }, 5000))
        << "the page did not follow the voice";
    const int followed = settings::SavedScrollOffset().value_or(0);
    EXPECT_EQ((followed - startOffset) % 5, 0) << "following moves 5 pixels a tick";
    ASSERT_TRUE(reader.RightClick(POINT{5, 5}));
    const int atStop = settings::SavedScrollOffset().value_or(0);
    Sleep(400);  // four ticks of the timer
    EXPECT_EQ(settings::SavedScrollOffset().value_or(0), atStop) << "the page still follows after the stop";
}

// The segment that an earlier playback lit far down the book must not lead
// the page of a playback that has lit nothing: Chapter 1's track is missing,
// and the page stays where it is behind the purchase dialog and after it.
TEST_P(ReadingAloud, APlaybackThatLitNothingLeavesThePageWhereItIs) {
    AddTracks({32});
    Start(GetParam());
    ASSERT_TRUE(reader.Command(kChapterTen));
    ASSERT_TRUE(PlayFromALowRow()) << "no word of the lowest rows started a playback";
    ASSERT_TRUE(WaitUntil([&] { return SomethingLit(); }, 5000)) << "nothing lit while playing";
    ASSERT_TRUE(reader.RightClick(POINT{5, 5}));  // stops
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST));
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    ASSERT_FALSE(rows[1].words.empty());
    const POINT sentence = spots::Middle(rows[1].words.front());
    const auto offset = settings::SavedScrollOffset();
    ASSERT_TRUE(offset.has_value());

    ASSERT_TRUE(reader.RightClick(sentence));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 10000)) << "no purchase dialog for Chapter 1's missing track";
    Sleep(400);  // four ticks of the timer
    EXPECT_EQ(settings::SavedScrollOffset(), offset) << "the page moved behind the dialog";
    ASSERT_TRUE(ClosePurchaseDialog(dialog));
    Sleep(400);
    EXPECT_EQ(settings::SavedScrollOffset(), offset) << "the page moved after the dialog";
    EXPECT_FALSE(SomethingLit());
}

TEST_P(ReadingAloud, AMissingFirstTrackShowsThePurchaseDialogAndTheReaderGoesOn) {
    Start(GetParam(), 100000000);
    const auto word = LastSegmentWord();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 10000)) << "no purchase dialog for the missing track";
    ASSERT_TRUE(ClosePurchaseDialog(dialog));
    EXPECT_FALSE(SomethingLit()) << "a segment whose track never opened was lit";
    EXPECT_TRUE(audio::Streams().empty()) << "sound without a track";
    EXPECT_TRUE(reader.Running());
    // The playback ended with the dialog: one right click plays again.
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow again;
    ASSERT_TRUE(WaitForPurchaseDialog(again, 10000)) << "the right click after the dialog did not play";
    ASSERT_TRUE(ClosePurchaseDialog(again));
    EXPECT_TRUE(AnswersKeys()) << "the reader does not go on";
}

TEST_F(ReadingAloudAtLength, AMissingTrackAtATrackChangeShowsThePurchaseDialogAfterTheOldTrack) {
    AddTracks({31});
    Start(Variant::Unicode);
    const auto word = LastOfTrack31Word();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 30000)) << "no purchase dialog at the change to the missing track 32";
    // 7480 and the rest of its track; track 32 is missing.
    const auto expected = spoken::StreamsOf(spoken::PlaybackPieces(kLastOfTrack31, 7490, Tracks()), Tracks());
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_FALSE(SoundMismatch(streams[0], expected[0], Silence()).has_value())
        << "not all of track 31's part before the dialog";
    ASSERT_TRUE(ClosePurchaseDialog(dialog));
    EXPECT_TRUE(AnswersKeys()) << "the reader does not go on";
    EXPECT_EQ(audio::Streams().size(), 1u);
    // Track 32's first segment was lit when track 31's sound ended; the
    // playback ended with the dialog, and left nothing lit.
    ASSERT_TRUE(reader.Command(kChapterTen));
    EXPECT_FALSE(SomethingLit()) << "track 32's first segment stays lit";
    // One right click plays again.
    const auto again = LastOfTrack31Word();
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(reader.RightClick(*again));
    EXPECT_TRUE(WaitUntil([] { return audio::Streams().size() == 2; }, 10000)) << "the right click did not play";
    ASSERT_TRUE(reader.RightClick(*again));  // stops
    EXPECT_FALSE(SomethingLit());
}

// Every click stops or starts; each playback waits for the one before it to
// end, so the device is never open twice at once, and one stopped or
// replaced before it began plays nothing.
TEST_P(ReadingAloud, TwentyQuickRightClicksNeverPlayTwoStreamsAtOnce) {
    AddTracks({32});
    Start(GetParam());
    const auto word = FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value());
    const auto base = audio::CaptureBase();
    ASSERT_TRUE(base.has_value());

    // Watches the capture files: once stream k + 1 has sound, stream k must
    // not grow any more.
    std::atomic<bool> watching{true};
    std::atomic<int> overlaps{0};
    std::thread watcher([&] {
        std::vector<ULONGLONG> sizes;
        while (watching) {
            for (size_t k = 0;; ++k) {
                wchar_t suffix[16] = L"";
                if (k > 0) swprintf(suffix, 16, L".%04u", static_cast<unsigned>(k));
                WIN32_FILE_ATTRIBUTE_DATA data;
                if (!GetFileAttributesExW((*base + suffix).c_str(), GetFileExInfoStandard, &data)) break;
                const ULONGLONG size = (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                if (k < sizes.size()) {
                    const bool laterHasSound = k + 1 < sizes.size() && sizes[k + 1] > 0;
                    if (size > sizes[k] && laterHasSound) ++overlaps;
                    sizes[k] = size;
                } else {
                    sizes.push_back(size);
                }
            }
            Sleep(1);
        }
    });
    // Quick for a hand, slow enough that some playbacks reach the device
    // while the one before still drains its ring.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(PostClick(reader.Window(), *word, MouseButton::Right));
        Sleep(50);
    }
    ASSERT_TRUE(reader.WaitIdle());
    SettledBytes();
    watching = false;
    watcher.join();

    EXPECT_EQ(overlaps.load(), 0) << "a stream grew after the next one had begun";
    const auto expected = spoken::StreamsOf(spoken::PlaybackPieces(kFirstOfTrack32, 7490, Tracks()), Tracks());
    const auto streams = audio::Streams();
    EXPECT_GE(streams.size(), 2u) << "too few playbacks reached the device to tell";
    for (const std::string& stream : streams) {
        EXPECT_LE(stream.size(), kRingBytes + 20000) << "a stopped playback played on";
        EXPECT_FALSE(SoundMismatch(stream, expected[0], Silence(), true).has_value())
            << "a stream is not the clicked segment's";
    }
    EXPECT_FALSE(SomethingLit()) << "lit after the last (stopping) click";
    EXPECT_TRUE(AnswersKeys()) << "the reader does not respond";
}

TEST_P(ReadingAloud, ExitWhilePlayingEndsTheProgramAtOnce) {
    LeaveWhilePlaying(GetParam(), [](ReaderSession& session) { return session.PostCommand(IDM_EXIT); });
}

TEST_P(ReadingAloud, TheCloseBoxWhilePlayingEndsTheProgramAtOnce) {
    LeaveWhilePlaying(GetParam(), [](ReaderSession& session) { return session.Close(); });
}

// The purchase dialog runs on the player's worker, which cannot end while
// it is up: the program ends all the same, before anything is destroyed
// under the worker.
TEST_P(ReadingAloud, ExitWhileThePurchaseDialogIsUpEndsTheProgram) {
    Start(GetParam(), 100000000);
    const auto word = LastSegmentWord();
    ASSERT_TRUE(word.has_value());
    ASSERT_TRUE(reader.RightClick(*word));
    DialogWindow dialog;
    ASSERT_TRUE(WaitForPurchaseDialog(dialog, 10000));
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    EXPECT_EQ(reader.WaitForExit(3000), std::optional<DWORD>(0u));
}

E2E_FOR_BOTH_VARIANTS(ReadingAloud);

// The sample's two other formats: 8-bit mono at 8 kHz and 16-bit stereo at
// 44.1 kHz (4 bytes a frame, so that offsets must fall on whole frames).
struct FormatCase {
    const char* name;
    const wchar_t* format;
    bool acrossTheTrackChange;  // from 7480 on tracks 31 and 32, else from 7481 on track 32
};

class ReadingAloudFormats : public Reading, public testing::WithParamInterface<FormatCase> {};

TEST_P(ReadingAloudFormats, PlaysTheSameStretchesInEveryFormat) {
    const FormatCase& c = GetParam();
    if (c.acrossTheTrackChange) {
        AddTracks({31, 32}, c.format);
    } else {
        AddTracks({32}, c.format);
    }
    Start(Variant::Unicode);
    const auto word = c.acrossTheTrackChange ? LastOfTrack31Word() : FirstOfTrack32Word();
    ASSERT_TRUE(word.has_value());
    const int first = c.acrossTheTrackChange ? kLastOfTrack31 : kFirstOfTrack32;
    const int through = kFirstOfTrack32 + 2;
    ASSERT_TRUE(reader.RightClick(*word));
    const auto pieces = spoken::PlaybackPieces(first, through, Tracks());
    ASSERT_TRUE(audio::WaitForBytes(spoken::BytesThrough(pieces, through), 60000));
    ASSERT_TRUE(reader.RightClick(*word));
    SettledBytes();
    ExpectPlayedThrough(first, through);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadingAloudFormats,
                         testing::Values(FormatCase{"Mono8BitAt8kHz", L"pcm8-mono-8k", true},
                                         FormatCase{"Stereo16BitAt44kHz", L"pcm16-stereo-44k", false}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
