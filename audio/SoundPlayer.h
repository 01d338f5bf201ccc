#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <memory>

#include "audio/GivenUpDevices.h"
#include "audio/PlayRange.h"
#include "audio/SlotRing.h"
#include "audio/TrackBytes.h"
#include "audio/WaveOut.h"
#include "audio/WaveTrack.h"
#include "base/KernelHandles.h"

// Streams ranges of the track files to the wave output on a worker thread,
// one worker per playback, in chunks that pass through a ring of four
// buffers. Which ranges, and what a range's start and end mean, the derived
// class decides.
//
// Threads: the user-interface thread starts and stops playbacks; the worker
// does everything else, the derived class's calls included; the device's
// callback only marks a returned buffer in the ring it was opened with and
// wakes the worker. The worker and the user-interface thread meet under
// AudioLock(), which no one holds across a file or device call, an
// allocation or a report.
//
// A device is waited for however late it gives its chunks back: one that
// wakes late or plays slowly is heard whole. Only a stop (the user's, a new
// playback's or the program's end) cuts the sound short: the device drops
// the chunks it holds, and one that keeps them even then is given up, chunks
// and all, into a list that closes it once they do come back: when they come
// back during a playback, or else when the next playback starts.
class SoundPlayer {
public:
    SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    // Stops the playback and waits for its worker: the worker uses the slots.
    virtual ~SoundPlayer();

    // Starts a playback and returns at once with its number (never 0), or 0
    // when no worker could be started. Every earlier playback counts as
    // stopped from now on; the new worker begins once the previous has ended,
    // which its device's dropping of its chunks makes soon.
    [[nodiscard]] unsigned StartThread();
    // The device drops the chunks already written; nothing more is reported.
    void RequestStop();
    // For leaving the program: stops, has the device drop what it still
    // holds, and waits up to `timeoutMs` for the worker. False when the
    // worker still runs: it may be showing the purchase dialog, waiting out
    // the time that a device told to drop its chunks is allowed, or held in
    // a driver that has not yet come back from a call (a reset among them).
    [[nodiscard]] bool Shutdown(DWORD timeoutMs);
    // Waits up to `timeoutMs` for the latest playback to end by itself; true
    // when no worker runs. From the thread that starts the playbacks.
    [[nodiscard]] bool WaitUntilIdle(DWORD timeoutMs);
    // Counts the devices, which loads the sound library and its drivers, on
    // a worker of its own that a playback started meanwhile waits for; the
    // first playback counts them itself when this never ran. A library that
    // cannot be loaded leaves the player without a device. For the window,
    // once its first page is drawn, before any playback.
    void PrepareDevices();
    // How long a device that was told to drop its chunks may go without
    // giving one back before it is given up (1.5 s unless set). Nothing
    // else is timed: without a stop the device is waited for.
    void SetDropAllowance(DWORD milliseconds) { dropAllowanceMs.store(milliseconds); }

protected:
    // Makes the next range the current slot's; false when the playback ends.
    virtual bool Advance() = 0;
    // Makes the first range the current slot's; false ends before anything opens.
    virtual bool PrepareFirst() = 0;
    virtual void SegmentFinished(int index) = 0;
    virtual void SegmentStarted(int index) = 0;
    // Inert: holds its place in the order of the slots a player fills;
    // nothing calls it.
    virtual void ReservedHook() = 0;
    // The current range's track cannot be played as a WAV file.
    virtual void FileMissing() = 0;
    // The worker's playback has ended without a stop: every chunk it wrote
    // has come back and its device is closed (a device is only ever given
    // up after a stop).
    virtual void PlaybackEnded() = 0;

    // The number of the playback that the worker carries out. Worker only.
    unsigned PlaybackInHand() const { return playbackInHand; }
    // Whether the worker's playback has been stopped or replaced.
    bool StopRequested();
    // Makes `range` the current slot's. Worker only.
    void SetCurrentRange(const PlayRangeBase& range) { ring->SetCurrentRange(range); }

private:
    enum class OpenResult { Opened, Unplayable, NoDevice, Stopped };
    enum class FillResult { More, Last, NoChunk, DeviceFailed };

    static DWORD WINAPI ThreadMain(LPVOID start);
    static DWORD WINAPI CountDevicesMain(LPVOID player);
    static void CALLBACK WaveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                         DWORD_PTR parameter2);

    // A ring that signals the worker; null when memory or a handle is short.
    std::unique_ptr<SlotRing> NewRing() const;
    void RunPlayback(unsigned number);
    void CountDevicesOnce();
    OpenResult OpenTrack();
    OpenResult OpenWaveFile();
    static bool StopRequestedOf(void* player);
    void TraceDuration(unsigned dataSize, const WAVEFORMATEX& format);
    // The current range's bytes, going on from `after` on the open track.
    ByteRange CurrentRangeBytes(const RangeJoin& after) const;
    void ComputeByteRange();
    [[nodiscard]] bool SegmentBeyondTheSound() const;
    // False when the device failed: the playback ends.
    [[nodiscard]] bool StreamRange();
    unsigned AllocateChunk(PlaySlot& slot);
    FillResult FillCurrentSlot();
    [[nodiscard]] bool WriteCurrentSlot();
    bool AtRangeEnd() const { return readPosition >= endByte; }
    void CopyPreviousSlot();
    void EndRangeWithoutLastChunk();
    void EndEmptyRange();
    // Segment `index` takes over the chunk of slot `i` once it plays.
    void HandOver(unsigned i, int index);
    // The chunk of `slot` begins to play: a segment due to take it over is
    // lit in place of the chunk's own range's.
    void TakeOverIfDue(PlaySlot& slot);
    void AnnounceRangeIfDue();

    // Handles the oldest chunk if the device has returned it.
    bool HandleOldestReturned();
    void HandleAllReturned();
    void OnBufferDone(WAVEHDR& header);
    void WaitForCurrentSlot();
    // False when a stop ended the wait (`stopEndsWait`), whether or not the
    // device had every chunk back by then.
    bool WaitForEmptyRing(bool stopEndsWait);
    void SleepUntilWoken();
    void Drain();
    void CloseDevice();
    // Has the device drop every chunk it holds. A device that works gives
    // them back at once; one that keeps them is given up once it has gone
    // the drop allowance without giving one back.
    void ResetDevice();
    // How long the sleep may last before a device that was told to drop its
    // chunks is overdue; INFINITE for one that was not: it is waited for.
    DWORD MsUntilOverdue() const;
    // True when a device that had to give its chunks back has not.
    [[nodiscard]] bool DeviceOverdue() const;
    // Leaves the device everything it holds, with the ring, to the list of
    // given-up devices, and goes on with a new ring; false, and nothing
    // changed, when no ring can be had.
    [[nodiscard]] bool GiveUpDevice();

    // Worker only.
    unsigned startByte = 0;
    unsigned readPosition = 0;
    unsigned endByte = 0;
    unsigned lastUnitByte = 0;      // where the range's last unit begins (ByteRange::lastUnit)
    unsigned playbackInHand = 0;
    bool devicesCounted = false;    // the workers run one after another: no lock
    UniqueModule soundLibrary;      // empty: no library, so no device
    WaveTrack track;
    PlayRangeBase openTrack;        // names the track that `track` and `device` belong to
    // The ring of the open device, which the device was opened with, and the
    // device. Never empty once a playback can start: replaced by a new one
    // when the device is given up.
    std::unique_ptr<SlotRing> ring;
    WaveOutDevice device;           // the one open device: opened and closed by the worker
    GivenUpDevices givenUp;
    bool deviceReset = false;
    // When the device last gave a chunk back, or was told to drop them.
    ULONGLONG lastDeviceProgress = 0;
    bool announceNext = false;      // the next range's start is reported by its first write
    unsigned chunksInRange = 0;
    RangeJoin rangeBefore;          // where the range before ended on the open track

    std::atomic<DWORD> dropAllowanceMs{1500};

    // Under AudioLock().
    unsigned playbackNumber = 0;
    bool stopRequested = false;

    // User-interface thread only, but for `canPlay`, which the constructor
    // sets once.
    bool canPlay = false;           // a wake-up signal and a ring were had
    UniqueKernelHandle worker;
    DWORD workerId = 0;  // kept as the thread's creation reports it; nothing reads it
    UniqueKernelHandle wakeUp;  // auto-reset: set after every change the worker waits for
};
