#include "audio/SoundPlayer.h"

#include <new>

#include "audio/AudioLock.h"
#include "audio/CurrentFileDuration.h"
#include "audio/TrackBytes.h"
#include "audio/WaveFormatCheck.h"
#include "audio/WaveOut.h"
#include "base/TraceLine.h"

namespace {
// What a new worker is given by value: nothing it needs is read from fields
// that a later right click may already have changed.
struct WorkerStart {
    SoundPlayer* player;
    unsigned number;
    HANDLE previous;  // the worker to wait for; the new worker closes it
};

const DWORD kRequestedStackBytes = 1000;

}  // namespace

SoundPlayer::SoundPlayer() {
    TraceLine trace;
    trace.AppendText("Start Sound Player").EndLine(0);
    // The device counts load the sound library's drivers, which the window's
    // first page does not need: a worker makes them (PrepareDevices).
    // Without the signal no worker could ever wait, and without a ring no
    // chunk could be written: StartThread refuses then.
    wakeUp.Reset(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ring = NewRing();
    canPlay = ring != nullptr;
}

std::unique_ptr<SlotRing> SoundPlayer::NewRing() const {
    std::unique_ptr<SlotRing> made(new (std::nothrow) SlotRing);
    if (!made || !made->SignalTo(wakeUp.Get())) return nullptr;
    return made;
}

SoundPlayer::~SoundPlayer() {
    (void)Shutdown(INFINITE);
    // The last device was closed, but a system that sends the close's notice
    // later may still call into the ring: it is left to it then.
    if (ring && !ring->CallbacksOver()) (void)ring.release();
}

// Reads nothing that the worker changes: a ring is replaced on the worker
// while a right click may come.
unsigned SoundPlayer::StartThread() {
    if (!canPlay) return 0;
    unsigned number = 0;
    {
        ScopedLock guard(AudioLock());
        if (++playbackNumber == 0) ++playbackNumber;
        number = playbackNumber;
        stopRequested = false;
        (void)SetEvent(wakeUp.Get());  // a waiting worker finds its playback replaced
    }
    WorkerStart* start = new (std::nothrow) WorkerStart{this, number, worker.Get()};
    if (!start) return 0;
    DWORD id = 0;
    HANDLE created = CreateThread(nullptr, kRequestedStackBytes, ThreadMain, start, 0, &id);
    if (!created) {
        delete start;
        return 0;
    }
    (void)worker.Release();  // the new worker owns the previous one's handle now
    worker.Reset(created);
    workerId = id;
    return number;
}

void SoundPlayer::RequestStop() {
    ScopedLock guard(AudioLock());
    stopRequested = true;
    if (wakeUp) (void)SetEvent(wakeUp.Get());
}

bool SoundPlayer::Shutdown(DWORD timeoutMs) {
    {
        ScopedLock guard(AudioLock());
        stopRequested = true;
        if (wakeUp) (void)SetEvent(wakeUp.Get());
    }
    if (!worker) return true;
    return WaitForSingleObject(worker.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool SoundPlayer::WaitUntilIdle(DWORD timeoutMs) {
    return !worker || WaitForSingleObject(worker.Get(), timeoutMs) == WAIT_OBJECT_0;
}

void SoundPlayer::PrepareDevices() {
    if (worker) return;  // a playback has begun: it counts them
    HANDLE created = CreateThread(nullptr, kRequestedStackBytes, CountDevicesMain, this, 0, nullptr);
    // Without the thread the first playback counts them.
    if (created) worker.Reset(created);
}

bool SoundPlayer::StopRequested() {
    ScopedLock guard(AudioLock());
    return stopRequested || playbackNumber != playbackInHand;
}

// ---------------------------------------------------------------------------
// The worker.

DWORD WINAPI SoundPlayer::ThreadMain(LPVOID parameter) {
    WorkerStart* start = static_cast<WorkerStart*>(parameter);
    SoundPlayer* player = start->player;
    const unsigned number = start->number;
    UniqueKernelHandle previous(start->previous);
    delete start;
    // At most one worker streams: once the previous one has ended, its device
    // is closed or given up, and the ring in use holds no chunk.
    if (previous) (void)WaitForSingleObject(previous.Get(), INFINITE);
    previous.Reset();
    player->RunPlayback(number);
    return 1;
}

void SoundPlayer::RunPlayback(unsigned number) {
    playbackInHand = number;
    givenUp.CloseReturned();
    ring->Restart();
    announceNext = true;
    rangeBefore = RangeJoin();
    CountDevicesOnce();
    // Without the sound library there is no device: the playback ends at
    // once, as on a machine without sound.
    bool going = soundLibrary && !StopRequested() && PrepareFirst();
    while (going && !StopRequested()) {
        const OpenResult opened = OpenTrack();
        if (opened == OpenResult::Unplayable) {
            if (!StopRequested()) FileMissing();
            break;
        }
        if (opened != OpenResult::Opened) break;
        if (!StreamRange()) break;
        WaitForCurrentSlot();
        going = !StopRequested() && Advance();
    }
    Drain();
    // A stopped or replaced playback has already ended for whoever stopped it.
    if (!StopRequested()) PlaybackEnded();
}

DWORD WINAPI SoundPlayer::CountDevicesMain(LPVOID player) {
    static_cast<SoundPlayer*>(player)->CountDevicesOnce();
    return 1;
}

// Made once, before the first playback opens anything. The sound library is
// loaded here, with every function that the player calls in it, before
// anything in it is called: one that cannot be loaded means no device, where
// its first call would have ended the program.
void SoundPlayer::CountDevicesOnce() {
    if (devicesCounted) return;
    devicesCounted = true;
    if (WaveOut::LoadSoundLibrary(soundLibrary) != MMSYSERR_NOERROR) return;
    WaveOut::CountDevices();
}

// Consecutive ranges of one track go on with the open file and device; a
// change of track waits until the old track's chunks have all come back.
SoundPlayer::OpenResult SoundPlayer::OpenTrack() {
    const TCHAR* name = ring->CurrentSlot().range.TrackName();
    if (device && track.IsOpen() && SameTrackName(name, openTrack.TrackName())) {
        if (!SegmentBeyondTheSound()) return OpenResult::Opened;
        // What is queued of the track is heard first, as before a change of track.
        if (!WaitForEmptyRing(true)) return OpenResult::Stopped;
        return OpenResult::Unplayable;
    }
    track.Close();
    if (device) {
        if (!WaitForEmptyRing(true)) return OpenResult::Stopped;
        CloseDevice();
    }
    return OpenWaveFile();
}

SoundPlayer::OpenResult SoundPlayer::OpenWaveFile() {
    openTrack.FreeName();
    rangeBefore = RangeJoin();
    // A stop ends the walk through the file's chunks, however many there are.
    const WalkStop stop{&StopRequestedOf, this};
    if (!track.Open(ring->CurrentSlot().range.TrackName(), stop)) return OpenResult::Unplayable;
    TraceDuration(track.DataSize(), track.Format());
    // The device is never given a format whose fields disagree: it trusts them.
    if (!IsPlayableFormat(track.Format(), track.FormatBytes())) return OpenResult::Unplayable;
    if (SegmentBeyondTheSound()) return OpenResult::Unplayable;
    HWAVEOUT opened = nullptr;
    // The device calls back with the ring it was opened with, which is all
    // that its callback touches.
    ring->Opening();
    const MMRESULT result = WaveOut::Open(&opened, &track.Format(), reinterpret_cast<DWORD_PTR>(&WaveOutCallback),
                                          reinterpret_cast<DWORD_PTR>(ring.get()));
    if (result != MMSYSERR_NOERROR || !opened) ring->NotOpened();
    // A format that no device takes is a track that cannot be played; no
    // device at all, or a busy one, is no fault of the track, and shows no
    // dialog.
    if (OpenRefusedTheFormat(result)) return OpenResult::Unplayable;
    if (result != MMSYSERR_NOERROR || !opened) return OpenResult::NoDevice;
    device.Reset(opened);
    deviceReset = false;
    // Without a copy of the name the next range reopens the track: slower,
    // never wrong.
    openTrack.CopyFrom(ring->CurrentSlot().range);
    return OpenResult::Opened;
}

bool SoundPlayer::StopRequestedOf(void* player) { return static_cast<SoundPlayer*>(player)->StopRequested(); }

void SoundPlayer::TraceDuration(unsigned dataSize, const WAVEFORMATEX& format) {
    PlayTime& duration = GetCurrentFileDuration();
    duration.FromMilliseconds(TrackDurationMs(dataSize, format.nAvgBytesPerSec));
    TraceLine trace;
    TraceLine::AppendTime(trace.AppendText("File duration "), duration).EndLine(0);
}

// Within what the file holds: a file cut short ends its sound where it ends.
ByteRange SoundPlayer::CurrentRangeBytes(const RangeJoin& after) const {
    const PlayRangeBase& range = ring->CurrentSlot().range;
    const WAVEFORMATEX& format = track.Format();
    return RangeBytes(range.StartMilliseconds(), range.EndMilliseconds(), format.nAvgBytesPerSec,
                      format.nBlockAlign, track.ReadableSize(), after);
}

void SoundPlayer::ComputeByteRange() {
    const ByteRange bytes = CurrentRangeBytes(rangeBefore);
    startByte = bytes.start;
    endByte = bytes.end;
    lastUnitByte = bytes.lastUnit;
    readPosition = startByte;
    rangeBefore.known = true;
    rangeBefore.endMs = ring->CurrentSlot().range.EndMilliseconds();
    rangeBefore.endByte = endByte;
}

// A segment that begins where the track's sound has already ended (a "data"
// chunk of next to nothing, a file cut short) cannot be heard: the track is
// at fault, as one whose header cannot be read, and the user is told so
// rather than hearing the book go on elsewhere. A gap there (index -1) only
// means that the sound ended with the segment before it. Its own start
// time decides, not where it goes on from the range before it: that range
// may have been rounded up to the end of the sound, over the whole of a
// segment that lies in the track's last block, which is then heard and lit
// with that block.
bool SoundPlayer::SegmentBeyondTheSound() const {
    if (ring->CurrentSlot().range.SegmentIndex() == -1) return false;
    return CurrentRangeBytes(RangeJoin()).start >= WholeFramesEnd(track.ReadableSize(), track.Format().nBlockAlign);
}

bool SoundPlayer::StreamRange() {
    ComputeByteRange();
    chunksInRange = 0;
    if (AtRangeEnd()) {
        EndEmptyRange();
        return true;
    }
    if (!track.SeekData(startByte)) {
        EndRangeWithoutLastChunk();
        return true;
    }
    for (;;) {
        if (StopRequested()) return true;
        if (ring->IsCurrentSlotQueued()) {
            WaitForCurrentSlot();
            continue;
        }
        HandleAllReturned();
        if (chunksInRange > 0) CopyPreviousSlot();
        const FillResult filled = FillCurrentSlot();
        if (filled == FillResult::NoChunk) {
            EndRangeWithoutLastChunk();
            return true;
        }
        if (filled == FillResult::DeviceFailed || !WriteCurrentSlot()) {
            // Nothing more is written: the chunks already written play out,
            // the range in hand ends with them and nothing is heard after.
            EndRangeWithoutLastChunk();
            ring->CurrentSlot().range.SetSegmentIndex(-1);
            return false;
        }
        ++chunksInRange;
        if (filled == FillResult::Last) return true;
    }
}

unsigned SoundPlayer::AllocateChunk(PlaySlot& slot) {
    const ByteRange range{startByte, endByte, lastUnitByte};
    const unsigned size = NextChunkSize(range, readPosition, track.Format().nBlockAlign);
    if (!slot.NewChunk(size)) return 0;
    readPosition += size;
    return size;
}

SoundPlayer::FillResult SoundPlayer::FillCurrentSlot() {
    PlaySlot& slot = ring->CurrentSlot();
    unsigned size = AllocateChunk(slot);
    if (size == 0) return FillResult::NoChunk;
    const unsigned got = track.Read(slot.header.lpData, size);
    if (got < size) {
        // The file ends before its "data" chunk says: the range ends with
        // what was read, and no byte that was not read is played.
        const unsigned align = OffsetAlignment(track.Format().nBlockAlign);
        size = got - got % align;
        readPosition = endByte;
        if (size == 0) {
            slot.FreeChunk();
            return FillResult::NoChunk;
        }
    }
    WAVEHDR& header = slot.header;
    header.dwBufferLength = size;
    header.dwBytesRecorded = 0;
    header.dwLoops = 1;
    header.dwUser = ring->RingIndex();
    // Plain buffers, not loops of one pass: marked WHDR_BEGINLOOP |
    // WHDR_ENDLOOP, chunks of 16-bit stereo 44.1 kHz sound left about 43 ms
    // of silence after the first chunk and lost the end of the last one in
    // every playback measured under Wine; plain chunks left neither, in any
    // of the sample's formats (tools/bench, silence filled in within a track).
    header.dwFlags = 0;
    if (WaveOut::Prepare(device.Get(), &header) != MMSYSERR_NOERROR) {
        slot.FreeChunk();
        return FillResult::DeviceFailed;
    }
    slot.lastChunk = AtRangeEnd();
    slot.ClearHandOver();
    return slot.lastChunk ? FillResult::Last : FillResult::More;
}

bool SoundPlayer::WriteCurrentSlot() {
    PlaySlot& slot = ring->CurrentSlot();
    AnnounceRangeIfDue();
    if (WaveOut::Write(device.Get(), &slot.header) != MMSYSERR_NOERROR) {
        // Not written, so never returned: the slot is free again at once.
        slot.ReleaseChunk(device.Get());
        return false;
    }
    ring->QueueCurrentSlot();
    return true;
}

// The device stays the player's: every chunk of a track goes to it.
void SoundPlayer::CopyPreviousSlot() { ring->CurrentSlot().range.CopyFrom(ring->PreviousSlot().range); }

// The first range of a playback, and a range after one that ended with no
// chunk on an empty ring, have no earlier chunk whose return would announce
// them: their first write does.
void SoundPlayer::AnnounceRangeIfDue() {
    if (!announceNext) return;
    announceNext = false;
    if (!StopRequested()) SegmentStarted(ring->CurrentSlot().range.SegmentIndex());
}

// A range that ends before a chunk marked as its last was written: empty, a
// file that ends early, no memory, or a device that failed. Its end is still
// reported once its sound is over, so nothing stays lit.
void SoundPlayer::EndRangeWithoutLastChunk() {
    if (chunksInRange > 0 && ring->PreviousSlot().queued) {
        ring->PreviousSlot().lastChunk = true;  // the latest chunk of this range, still with the device
        return;
    }
    if (ring->AnySlotQueued()) return;  // the range before it is still heard; what follows replaces this range
    // Nothing of it is with the device, and it may have been announced already.
    if (!StopRequested()) SegmentFinished(ring->CurrentSlot().range.SegmentIndex());
    announceNext = true;
}

// A range that holds no byte of its own on a track whose chunk before it is
// still with the device: the range before it ended at the end of the unit
// its time falls in, and that unit, which went as a chunk of its own, holds
// what this range would have held. A segment there is spoken while that
// chunk plays, and is lit then.
void SoundPlayer::EndEmptyRange() {
    const int index = ring->CurrentSlot().range.SegmentIndex();
    if (index != -1 && ring->PreviousSlot().queued) {
        HandOver(ring->PreviousIndex(), index);
        return;
    }
    EndRangeWithoutLastChunk();
}

// Already playing (the oldest the device holds), the chunk is taken over at
// once; otherwise when the chunk before it comes back. A further segment in
// the same chunk would have to share it: one block is the finest the sound
// tells apart, and the first keeps it.
void SoundPlayer::HandOver(unsigned i, int index) {
    PlaySlot& slot = ring->Slot(i);
    if (slot.handOver != PlaySlot::HandOver::None) return;
    slot.handOver = PlaySlot::HandOver::Due;
    slot.handOverIndex = index;
    if (ring->OldestQueuedSlot() == static_cast<int>(i)) TakeOverIfDue(slot);
}

void SoundPlayer::TakeOverIfDue(PlaySlot& slot) {
    if (slot.handOver != PlaySlot::HandOver::Due) return;
    slot.handOver = PlaySlot::HandOver::Done;
    if (!StopRequested()) {
        SegmentFinished(slot.range.SegmentIndex());
        SegmentStarted(slot.handOverIndex);
    }
    slot.range.SetSegmentIndex(slot.handOverIndex);
}

// ---------------------------------------------------------------------------
// Returned chunks and the waits.

// Touches the ring that the device was opened with and nothing else: a
// device that was given up may call back after the player, its lock and
// its wake-up event have gone, and its ring is never freed under it.
void CALLBACK SoundPlayer::WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                           DWORD_PTR) {
    if (!instance) return;
    reinterpret_cast<SlotRing*>(instance)->Called(message, reinterpret_cast<const WAVEHDR*>(parameter1));
}

bool SoundPlayer::HandleOldestReturned() {
    const int oldest = ring->OldestQueuedSlot();
    if (oldest < 0) return false;
    if (!ring->TakeReturned(static_cast<unsigned>(oldest))) return false;
    lastDeviceProgress = GetTickCount64();
    OnBufferDone(ring->Slot(static_cast<unsigned>(oldest)).header);
    return true;
}

void SoundPlayer::HandleAllReturned() {
    while (HandleOldestReturned()) {
    }
}

void SoundPlayer::OnBufferDone(WAVEHDR& header) {
    const unsigned i = static_cast<unsigned>(header.dwUser) & SlotRing::kIndexMask;
    ring->ReleaseSlot(i, device.Get());
    PlaySlot& slot = ring->Slot(i);
    if (StopRequested()) return;
    PlaySlot& next = ring->NextSlot(i);
    if (slot.lastChunk) {
        SegmentFinished(slot.range.SegmentIndex());
        // The slot after a range's last chunk always holds the range that
        // follows, once that range has been put there. Its sound is on its
        // way when its first chunk is with the device; otherwise it is lit
        // when that chunk is written, and never when its track cannot be
        // played.
        if (next.queued) {
            SegmentStarted(next.range.SegmentIndex());
        } else {
            announceNext = true;
        }
    }
    // The chunk after this one, if the device has it, begins to play now.
    if (next.queued) TakeOverIfDue(next);
}

void SoundPlayer::WaitForCurrentSlot() {
    while (ring->IsCurrentSlotQueued() && !StopRequested()) {
        if (!HandleOldestReturned()) SleepUntilWoken();
    }
}

bool SoundPlayer::WaitForEmptyRing(bool stopEndsWait) {
    for (;;) {
        HandleAllReturned();
        // A stop that came while the last chunk was coming back still
        // counts: what follows the wait must not begin.
        if (stopEndsWait && StopRequested()) return false;
        if (!ring->AnySlotQueued()) return true;
        SleepUntilWoken();
    }
}

// Sleeps until the callback, a stop or a new playback signals, or until a
// device that was told to drop its chunks is overdue. A device is never
// hurried otherwise: one that wakes late or plays slowly is heard whole. A
// stopped playback is not heard on, whatever the bytes a chunk of its format
// holds: the device drops its chunks at once, and one that keeps them even
// then is given up. A signal may come from a device given up before, whose
// chunks have come back: it is closed then, during this playback rather
// than at the next one's start.
void SoundPlayer::SleepUntilWoken() {
    if (device && !deviceReset && StopRequested()) ResetDevice();
    if (WaitForSingleObject(wakeUp.Get(), MsUntilOverdue()) != WAIT_TIMEOUT) {
        givenUp.CloseReturned();
        return;
    }
    if (!DeviceOverdue()) return;
    // Without a ring to go on with, the player can only wait on.
    if (!GiveUpDevice()) lastDeviceProgress = GetTickCount64();
}

void SoundPlayer::ResetDevice() {
    deviceReset = true;
    lastDeviceProgress = GetTickCount64();
    (void)WaveOut::Reset(device.Get());
}

DWORD SoundPlayer::MsUntilOverdue() const {
    // A device that holds nothing, or was not told to drop what it holds,
    // is waited for: only a signal can end the sleep.
    if (!device || !deviceReset || !ring->AnySlotQueued()) return INFINITE;
    const ULONGLONG allowed = dropAllowanceMs.load();
    const ULONGLONG passed = GetTickCount64() - lastDeviceProgress;
    if (passed >= allowed) return 0;
    return static_cast<DWORD>(allowed - passed);
}

bool SoundPlayer::DeviceOverdue() const {
    const int oldest = ring->OldestQueuedSlot();
    if (oldest < 0 || MsUntilOverdue() != 0) return false;
    return !ring->Returned(static_cast<unsigned>(oldest));
}

bool SoundPlayer::GiveUpDevice() {
    std::unique_ptr<SlotRing> fresh = NewRing();
    if (!fresh) return false;
    if (!givenUp.Take(device, ring)) return false;
    ring = std::move(fresh);
    openTrack.FreeName();
    return true;
}

void SoundPlayer::Drain() {
    (void)WaitForEmptyRing(false);
    CloseDevice();
    ring->FreeSlotNames();
    openTrack.FreeName();
}

// Only closed once every chunk is back, so it cannot still be playing.
void SoundPlayer::CloseDevice() { device.Reset(); }
