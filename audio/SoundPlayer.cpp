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

// How much longer than the sound of the chunk it plays a device may take to
// give the chunk back, and how long one that was told to drop its chunks may
// take to give them all back, before it counts as keeping them.
const DWORD kDeviceSlackMs = 1500;
}  // namespace

SoundPlayer::SoundPlayer() {
    TraceLine trace;
    trace.AppendText("Start Sound Player").EndLine(0);
    // The device counts load the sound library's drivers, which the window's
    // first page does not need: a worker makes them (PrepareDevices).
    // Without the signal no worker could ever wait, and without a ring no
    // chunk could be written: StartThread refuses then.
    wakeUp.Reset(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ring.reset(new (std::nothrow) SlotRing);
}

SoundPlayer::~SoundPlayer() { (void)Shutdown(INFINITE); }

unsigned SoundPlayer::StartThread() {
    if (!wakeUp || !ring) return 0;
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
    // At most one worker streams: the previous one has given its device back
    // and left the ring empty once it has ended.
    if (previous) (void)WaitForSingleObject(previous.Get(), INFINITE);
    previous.Reset();
    player->RunPlayback(number);
    return 1;
}

void SoundPlayer::RunPlayback(unsigned number) {
    playbackInHand = number;
    ring->Restart();
    announceNext = true;
    deviceFailed = false;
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
        going = !StopRequested() && !deviceFailed && Advance();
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
        return deviceFailed ? OpenResult::NoDevice : OpenResult::Unplayable;
    }
    track.Close();
    if (device) {
        if (!WaitForEmptyRing(true)) return OpenResult::Stopped;
        if (deviceFailed) return OpenResult::NoDevice;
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
    const MMRESULT result = WaveOut::Open(&opened, &track.Format(), reinterpret_cast<DWORD_PTR>(&WaveOutCallback),
                                          reinterpret_cast<DWORD_PTR>(this));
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
ByteRange SoundPlayer::CurrentRangeBytes() const {
    const PlayRangeBase& range = ring->CurrentSlot().range;
    const WAVEFORMATEX& format = track.Format();
    return RangeBytes(range.StartMilliseconds(), range.EndMilliseconds(), format.nAvgBytesPerSec,
                      format.nBlockAlign, track.ReadableSize(), rangeBefore);
}

void SoundPlayer::ComputeByteRange() {
    const ByteRange bytes = CurrentRangeBytes();
    startByte = bytes.start;
    endByte = bytes.end;
    readPosition = startByte;
    rangeBefore.known = true;
    rangeBefore.endMs = ring->CurrentSlot().range.EndMilliseconds();
    rangeBefore.endByte = endByte;
}

// A segment that begins where the track's sound has already ended (a "data"
// chunk of next to nothing, a file cut short) cannot be heard: the track is
// at fault, as one whose header cannot be read, and the user is told so
// rather than hearing the book go on elsewhere. A gap there (index -1) only
// means that the sound ended with the segment before it.
bool SoundPlayer::SegmentBeyondTheSound() const {
    if (ring->CurrentSlot().range.SegmentIndex() == -1) return false;
    return CurrentRangeBytes().start >= WholeFramesEnd(track.ReadableSize(), track.Format().nBlockAlign);
}

bool SoundPlayer::StreamRange() {
    ComputeByteRange();
    chunksInRange = 0;
    if (AtRangeEnd() || !track.SeekData(startByte)) {
        EndRangeWithoutLastChunk();
        return true;
    }
    for (;;) {
        if (StopRequested()) return true;
        // The device kept its chunks too long: the range in hand ends with
        // the playback.
        if (deviceFailed) return false;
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
    const unsigned remaining = endByte > readPosition ? endByte - readPosition : 0;
    const unsigned size = NextChunkSize(remaining, track.Format().nBlockAlign);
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
    return slot.lastChunk ? FillResult::Last : FillResult::More;
}

bool SoundPlayer::WriteCurrentSlot() {
    PlaySlot& slot = ring->CurrentSlot();
    AnnounceRangeIfDue();
    // A device with nothing to play begins on this chunk now.
    const bool deviceWasIdle = !ring->AnySlotQueued();
    if (WaveOut::Write(device.Get(), &slot.header) != MMSYSERR_NOERROR) {
        // Not written, so never returned: the slot is free again at once.
        slot.ReleaseChunk(device.Get());
        return false;
    }
    if (deviceWasIdle) lastDeviceProgress = GetTickCount64();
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

// ---------------------------------------------------------------------------
// Returned chunks and the waits.

void CALLBACK SoundPlayer::WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                           DWORD_PTR) {
    if (message != WOM_DONE) return;
    SoundPlayer* player = reinterpret_cast<SoundPlayer*>(instance);
    const WAVEHDR* header = reinterpret_cast<const WAVEHDR*>(parameter1);
    ScopedLock guard(AudioLock());
    // A chunk of a device that was given up comes back to a ring that the
    // player no longer uses: its slot number says nothing of the ring's.
    if (!header || !player->ring->Holds(header) || header->dwUser >= SlotRing::kSlotCount) return;
    player->returned[header->dwUser] = true;
    (void)SetEvent(player->wakeUp.Get());
}

bool SoundPlayer::HandleOldestReturned() {
    const int oldest = ring->OldestQueuedSlot();
    if (oldest < 0) return false;
    {
        ScopedLock guard(AudioLock());
        if (!returned[oldest]) return false;
        returned[oldest] = false;
    }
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
    if (!slot.lastChunk || deviceFailed || StopRequested()) return;
    SegmentFinished(slot.range.SegmentIndex());
    // The slot after a range's last chunk always holds the range that
    // follows, once that range has been put there. Its sound is on its way
    // when its first chunk is with the device; otherwise it is lit when that
    // chunk is written, and never when its track cannot be played.
    PlaySlot& next = ring->NextSlot(i);
    if (next.queued) {
        SegmentStarted(next.range.SegmentIndex());
    } else {
        announceNext = true;
    }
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

// Sleeps until the callback, a stop or a new playback signals, or until the
// device is overdue. A stopped playback is not heard on, whatever the bytes
// a chunk of its format holds: the device drops its chunks at once. A device
// that keeps a chunk longer than it can take to play is told to drop them
// too, and the playback ends; one that keeps them even then is given up.
void SoundPlayer::SleepUntilWoken() {
    if (device && !deviceReset && StopRequested()) ResetDevice();
    if (WaitForSingleObject(wakeUp.Get(), MsUntilOverdue()) != WAIT_TIMEOUT) return;
    if (!DeviceOverdue()) return;
    if (!deviceFailed) {
        deviceFailed = true;
        // The segment being heard is heard no more; what the device gives
        // back from now on was not heard either, and reports nothing.
        const int oldest = ring->OldestQueuedSlot();
        if (oldest >= 0 && !StopRequested())
            SegmentFinished(ring->Slot(static_cast<unsigned>(oldest)).range.SegmentIndex());
    }
    if (!deviceReset) {
        ResetDevice();
        return;
    }
    // Without a ring to go on with, the player can only wait on.
    if (!GiveUpDevice()) lastDeviceProgress = GetTickCount64();
}

void SoundPlayer::ResetDevice() {
    deviceReset = true;
    lastDeviceProgress = GetTickCount64();
    // Should the device not drop its chunks, it is given up with them once
    // it is overdue.
    (void)WaveOut::Reset(device.Get());
}

DWORD SoundPlayer::MsUntilOverdue() const {
    const int oldest = ring->OldestQueuedSlot();
    if (!device || oldest < 0) return INFINITE;  // the device holds nothing: only a signal can come
    unsigned long long allowed = kDeviceSlackMs;
    const unsigned bytesPerSecond = track.Format().nAvgBytesPerSec;
    if (!deviceReset && bytesPerSecond > 0) {
        const unsigned long long bytes = ring->Slot(static_cast<unsigned>(oldest)).header.dwBufferLength;
        allowed += (bytes * 1000 + bytesPerSecond - 1) / bytesPerSecond;
    }
    const ULONGLONG passed = GetTickCount64() - lastDeviceProgress;
    if (passed >= allowed) return 0;
    const unsigned long long left = allowed - passed;
    return left < INFINITE ? static_cast<DWORD>(left) : INFINITE - 1;
}

bool SoundPlayer::DeviceOverdue() const {
    const int oldest = ring->OldestQueuedSlot();
    if (oldest < 0 || MsUntilOverdue() != 0) return false;
    ScopedLock guard(AudioLock());
    return !returned[oldest];
}

// The device may still read the chunks, their headers and the ring they lie
// in, and call back with them: none of it is freed, closed or reused.
bool SoundPlayer::GiveUpDevice() {
    SlotRing* fresh = new (std::nothrow) SlotRing;
    if (!fresh) return false;
    {
        ScopedLock guard(AudioLock());
        (void)ring.release();
        ring.reset(fresh);
        for (bool& mark : returned) mark = false;
    }
    (void)device.Release();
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
