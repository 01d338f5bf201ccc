// Ranges of a track made from segments and gaps, their copies into the
// ring's slots, and the walk of the ring.
#include <gtest/gtest.h>

#include <tchar.h>

#include <string>

#include "audio/PlayRange.h"
#include "audio/PlaySlot.h"
#include "audio/SlotRing.h"
#include "audio/WaveOut.h"
#include "base/TextVariant.h"
#include "tests/unit/FailingAllocations.h"
#include "tests/unit/PlayerTestSupport.h"

namespace {

void SetSegment(Segment& segment, const wchar_t* name, int startS, int startMs, int endS, int endMs, bool valid) {
    WideString::Assign(segment.TrackName(), name);
    segment.StartTime().SetTime(0, 0, startS, startMs);
    segment.EndTime().SetTime(0, 0, endS, endMs);
    if (valid) segment.SetTextRange(3, 9, 12);
}

std::basic_string<TCHAR> Name(const PlayRangeBase& range) {
    return range.TrackName() ? range.TrackName() : TEXT("<none>");
}

TEST(PlayRange, TakesTheSegmentsNameTimesAndIndex) {
    Segment segment;
    SetSegment(segment, L"mrg9_01.WAV", 17, 540, 19, 80, true);
    PlayRange range(segment, 42);
    EXPECT_EQ(Name(range), TEXT("mrg9_01.WAV"));
    EXPECT_EQ(range.StartMilliseconds(), 17540u);
    EXPECT_EQ(range.EndMilliseconds(), 19080u);
    EXPECT_EQ(range.SegmentIndex(), 42);
}

TEST(PlayRange, SpeaksNoSegmentWhenMadeFromAGapOrAFallback) {
    Segment gap;
    SetSegment(gap, L"mrg9_01.WAV", 19, 80, 19, 640, false);
    EXPECT_EQ(PlayRange(gap, 42).SegmentIndex(), -1);
    Segment fallback;  // what an index beyond the table yields
    PlayRange fromFallback(fallback, 7714);
    EXPECT_EQ(fromFallback.SegmentIndex(), -1);
    ASSERT_NE(fromFallback.TrackName(), nullptr) << "an empty name, not none";
    EXPECT_EQ(fromFallback.TrackName()[0], 0);
}

TEST(PlayRange, KeepsTheLowByteOfEachUnitInTheAnsiVariant) {
    Segment segment;
    SetSegment(segment, L"tr\x0441k.WAV", 0, 0, 1, 0, true);  // a Cyrillic letter
    PlayRange range(segment, 0);
    const std::basic_string<TCHAR> name = Name(range);
    if (kUtf16Variant) {
        EXPECT_EQ(std::wstring(name.begin(), name.end()), std::wstring(L"tr\x0441k.WAV"));
    } else {
        EXPECT_EQ(std::string(name.begin(), name.end()), std::string("tr\x41k.WAV"));
    }
}

TEST(PlayRange, HasNoNameWhenNoneCouldBeAllocated) {
    Segment segment;
    SetSegment(segment, L"mrg9_02.WAV", 0, 0, 1, 0, true);
    FailingAllocations fail(1);
    PlayRange range(segment, 5);
    EXPECT_EQ(range.TrackName(), nullptr);
    EXPECT_EQ(range.SegmentIndex(), 5);
}

TEST(PlayRangeCopy, CopiesNameTimesAndIndexIntoItsOwnBuffer) {
    Segment segment;
    SetSegment(segment, L"mrg9_03.WAV", 1, 500, 2, 250, true);
    PlayRange source(segment, 7);
    PlayRangeBase slotRange;
    slotRange.CopyFrom(source);
    EXPECT_EQ(Name(slotRange), TEXT("mrg9_03.WAV"));
    EXPECT_NE(slotRange.TrackName(), source.TrackName());
    EXPECT_EQ(slotRange.StartMilliseconds(), 1500u);
    EXPECT_EQ(slotRange.EndMilliseconds(), 2250u);
    EXPECT_EQ(slotRange.SegmentIndex(), 7);
}

// A range that lost its name must not play the track that the slot named
// before: it has no name, and no track file answers to none.
TEST(PlayRangeCopy, NeverKeepsTheNameOfTheTrackBefore) {
    Segment named;
    SetSegment(named, L"mrg9_03.WAV", 1, 0, 2, 0, true);
    Segment other;
    SetSegment(other, L"mrg9_04.WAV", 3, 0, 4, 0, true);
    PlayRangeBase slotRange;

    slotRange.CopyFrom(PlayRange(named, 1));
    PlayRangeBase nameless;  // e.g. a range whose name found no memory
    nameless.SetStart(PlayTime(0, 0, 3, 0));
    nameless.SetEnd(PlayTime(0, 0, 4, 0));
    nameless.SetSegmentIndex(2);
    slotRange.CopyFrom(nameless);
    EXPECT_EQ(slotRange.TrackName(), nullptr);
    EXPECT_EQ(slotRange.StartMilliseconds(), 3000u) << "times and index are copied all the same";
    EXPECT_EQ(slotRange.SegmentIndex(), 2);

    slotRange.CopyFrom(PlayRange(named, 1));
    PlayRange source(other, 3);
    {
        FailingAllocations fail(1);
        slotRange.CopyFrom(source);
    }
    EXPECT_EQ(slotRange.TrackName(), nullptr) << "a copy that found no memory";
    EXPECT_EQ(slotRange.SegmentIndex(), 3);
}

TEST(TrackNames, CompareAsTheFileCallsSeeThem) {
    EXPECT_TRUE(SameTrackName(TEXT("mrg9_01.WAV"), TEXT("mrg9_01.WAV")));
    EXPECT_FALSE(SameTrackName(TEXT("mrg9_01.WAV"), TEXT("mrg9_01.wav")));
    EXPECT_FALSE(SameTrackName(TEXT("mrg9_01.WAV"), TEXT("mrg9_02.WAV")));
    EXPECT_FALSE(SameTrackName(TEXT("mrg9_01.WAV"), nullptr)) << "no name is no track";
    EXPECT_FALSE(SameTrackName(nullptr, nullptr));
}

TEST(PlaySlot, StartsWithAResetHeaderAndNoChunk) {
    PlaySlot slot;
    EXPECT_EQ(slot.header.lpData, nullptr);
    EXPECT_EQ(slot.header.dwBufferLength, 0u);
    EXPECT_EQ(slot.header.dwBytesRecorded, 0u);
    EXPECT_EQ(slot.header.dwUser, static_cast<DWORD_PTR>(-1));
    EXPECT_EQ(slot.header.dwFlags, 0u);
    EXPECT_EQ(slot.header.dwLoops, 1u);
    EXPECT_EQ(slot.header.lpNext, nullptr);
    EXPECT_FALSE(slot.queued);
    EXPECT_FALSE(slot.lastChunk);
    EXPECT_EQ(slot.range.TrackName(), nullptr);
}

// The chunk is the slot's own: the header points at it until it is freed,
// and a chunk that finds no memory leaves no chunk at all.
TEST(PlaySlot, OwnsTheChunkItsHeaderPointsAt) {
    PlaySlot slot;
    ASSERT_TRUE(slot.NewChunk(64));
    ASSERT_NE(slot.header.lpData, nullptr);
    slot.header.lpData[63] = 1;  // the whole chunk is there to be written
    slot.FreeChunk();
    EXPECT_EQ(slot.header.lpData, nullptr);
    {
        FailingAllocations fail(1);
        EXPECT_FALSE(slot.NewChunk(64));
    }
    EXPECT_EQ(slot.header.lpData, nullptr);
    EXPECT_FALSE(slot.NewChunk(0)) << "an empty chunk is none";
    EXPECT_EQ(slot.header.lpData, nullptr);
}

TEST(Ring, WalksItsFourSlotsInOrder) {
    SlotRing ring;
    EXPECT_EQ(ring.RingIndex(), 0u);
    EXPECT_EQ(&ring.PreviousSlot(), &ring.Slot(3));
    EXPECT_EQ(&ring.NextSlot(3), &ring.Slot(0));
    EXPECT_EQ(&ring.NextSlot(7), &ring.Slot(0)) << "every index from 3 up wraps";
    EXPECT_EQ(&ring.NextSlot(1), &ring.Slot(2));
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(&ring.CurrentSlot(), &ring.Slot(i));
        EXPECT_FALSE(ring.IsCurrentSlotQueued());
        ring.QueueCurrentSlot();
        EXPECT_TRUE(ring.Slot(i).queued);
    }
    EXPECT_EQ(ring.RingIndex(), 0u) << "queueing slot 3 comes back to 0";
    EXPECT_EQ(&ring.PreviousSlot(), &ring.Slot(3));
    EXPECT_TRUE(ring.IsCurrentSlotQueued()) << "a full ring";
}

// The device gives chunks back in the order written: the oldest queued slot
// is the first queued one from the current slot on, across the wrap.
TEST(Ring, FindsTheOldestQueuedSlotAcrossTheWrap) {
    SlotRing ring;
    EXPECT_EQ(ring.OldestQueuedSlot(), -1);
    EXPECT_FALSE(ring.AnySlotQueued());
    for (unsigned i = 0; i < 3; ++i) ring.QueueCurrentSlot();  // slots 0, 1, 2
    EXPECT_EQ(ring.OldestQueuedSlot(), 0);
    ring.Slot(0).queued = false;  // slot 0 came back
    ring.Slot(1).queued = false;  // and slot 1
    ring.QueueCurrentSlot();      // slot 3
    ring.QueueCurrentSlot();      // slot 0 again: written after slots 2 and 3
    EXPECT_EQ(ring.RingIndex(), 1u);
    EXPECT_EQ(ring.OldestQueuedSlot(), 2);
    ring.Slot(2).queued = false;
    ring.Slot(3).queued = false;
    EXPECT_EQ(ring.OldestQueuedSlot(), 0);
    EXPECT_TRUE(ring.AnySlotQueued());
    ring.Restart();
    EXPECT_EQ(ring.RingIndex(), 0u);
}

TEST(Ring, ReleasingASlotFreesItsChunkAndKeepsWhatItBelongedTo) {
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR)
        << "the tests' captured wave output";
    SlotRing ring;
    PlaySlot& slot = ring.Slot(2);
    Segment segment;
    SetSegment(segment, L"mrg9_05.WAV", 0, 0, 1, 0, true);
    slot.range.CopyFrom(PlayRange(segment, 9));
    ASSERT_TRUE(slot.NewChunk(64));
    slot.header.dwBufferLength = 64;
    ASSERT_EQ(waveOutPrepareHeader(device, &slot.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    slot.queued = true;
    slot.lastChunk = true;

    ring.ReleaseSlot(2, device);
    EXPECT_EQ(slot.header.lpData, nullptr);
    EXPECT_FALSE(slot.queued);
    EXPECT_EQ(slot.header.dwFlags & WHDR_PREPARED, 0u) << "unprepared";
    EXPECT_TRUE(slot.lastChunk);
    EXPECT_EQ(Name(slot.range), TEXT("mrg9_05.WAV"));
    EXPECT_EQ(slot.range.SegmentIndex(), 9);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR) << "the device stays open for the chunks after";
}

// The device's callback reaches the ring its device was opened with: it
// marks the slot whose header came back and wakes the worker through a
// handle of the ring's own, which stays good when the handle it was given
// is closed (a ring given up with its device outlives the player). A header
// that is none of the ring's changes nothing.
TEST(Ring, MarksItsOwnReturnedChunksAndWakesTheWorkerThroughItsOwnHandle) {
    HANDLE given = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(given, nullptr);
    HANDLE watch = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), given, GetCurrentProcess(), &watch, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    SlotRing ring;
    ASSERT_TRUE(ring.SignalTo(given));
    ASSERT_TRUE(CloseHandle(given));
    ring.Slot(1).queued = true;
    ring.Slot(2).queued = true;

    SlotRing other;
    ring.MarkReturned(&other.Slot(1).header);
    ring.MarkReturned(nullptr);
    EXPECT_FALSE(ring.Returned(1)) << "another ring's header marked this ring's slot";
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "woke the worker for nothing";

    ring.MarkReturned(&ring.Slot(2).header);
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "the worker was not woken";
    EXPECT_TRUE(ring.Returned(2));
    EXPECT_FALSE(ring.AllQueuedReturned()) << "slot 1 is still with the device";
    ring.MarkReturned(&ring.Slot(1).header);
    EXPECT_TRUE(ring.AllQueuedReturned());
    EXPECT_TRUE(ring.TakeReturned(2));
    EXPECT_FALSE(ring.TakeReturned(2)) << "a mark is taken once";
    EXPECT_TRUE(CloseHandle(watch));
}

// A header that the device will not let go of: the slot is free again and
// points at nothing, so its chunk is neither written nor freed by it again.
TEST(Ring, ASlotWhoseChunkTheDeviceKeepsIsFreeAndPointsAtNothing) {
    CountingProbe probe;
    ProbeInstalled installed(probe);
    probe.FailAt(WaveOutCall::Unprepare, 1, WAVERR_STILLPLAYING);
    SlotRing ring;
    PlaySlot& slot = ring.Slot(1);
    ASSERT_TRUE(slot.NewChunk(16));
    slot.queued = true;
    ring.ReleaseSlot(1, nullptr);
    EXPECT_EQ(probe.Calls(WaveOutCall::Unprepare), 1u);
    EXPECT_EQ(slot.header.lpData, nullptr);
    EXPECT_FALSE(slot.queued);
}

void CALLBACK IgnoreDeviceMessages(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

// The player's one device is closed by its owner, once, through the same
// calls that tests watch.
TEST(WaveOutDevice, IsClosedOnceByItsOwner) {
    CountingProbe probe;
    ProbeInstalled installed(probe);
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    HWAVEOUT opened = nullptr;
    ASSERT_EQ(WaveOut::Open(&opened, &format, reinterpret_cast<DWORD_PTR>(&IgnoreDeviceMessages), 0),
              MMSYSERR_NOERROR);
    {
        WaveOutDevice device(opened);
        device.Reset(opened);  // the same handle again: nothing to close
        EXPECT_EQ(probe.Calls(WaveOutCall::Close), 0u);
        device.Reset();
        EXPECT_EQ(probe.Succeeded(WaveOutCall::Close), 1u);
        EXPECT_FALSE(device);
    }
    EXPECT_EQ(probe.Calls(WaveOutCall::Close), 1u) << "an empty owner closes nothing";
}

}  // namespace
