#pragma once

#include <windows.h>
#include <mmsystem.h>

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
// callback only marks a returned buffer and wakes the worker. They meet under
// AudioLock(), which no one holds across a file or device call, an
// allocation or a report.
class SoundPlayer {
public:
    SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    // Stops the playback and waits for its worker: the worker uses the slots.
    virtual ~SoundPlayer();

    // Starts a playback and returns at once with its number (never 0), or 0
    // when no worker could be started. Every earlier playback counts as
    // stopped from now on; the new worker begins once the previous has ended.
    [[nodiscard]] unsigned StartThread();
    // The chunks already written play out; nothing more is reported.
    void RequestStop();
    // For leaving the program: stops, has the device drop what it still
    // holds, and waits up to `timeoutMs` for the worker. False when the
    // worker still runs (it may be showing the purchase dialog).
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
    // has come back and the device is closed.
    virtual void PlaybackEnded() = 0;

    // The number of the playback that the worker carries out. Worker only.
    unsigned PlaybackInHand() const { return playbackInHand; }
    // Whether the worker's playback has been stopped or replaced.
    bool StopRequested();
    // Makes `range` the current slot's. Worker only.
    void SetCurrentRange(const PlayRangeBase& range) { ring.SetCurrentRange(range); }

private:
    enum class OpenResult { Opened, Unplayable, NoDevice, Stopped };
    enum class FillResult { More, Last, NoChunk, DeviceFailed };

    static DWORD WINAPI ThreadMain(LPVOID start);
    static DWORD WINAPI CountDevicesMain(LPVOID player);
    static void CALLBACK WaveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                         DWORD_PTR parameter2);

    void RunPlayback(unsigned number);
    void CountDevicesOnce();
    OpenResult OpenTrack();
    OpenResult OpenWaveFile();
    static bool StopRequestedOf(void* player);
    void TraceDuration(unsigned dataSize, const WAVEFORMATEX& format);
    ByteRange CurrentRangeBytes() const;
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

    // Worker only.
    unsigned startByte = 0;
    unsigned readPosition = 0;
    unsigned endByte = 0;
    unsigned playbackInHand = 0;
    bool devicesCounted = false;    // the workers run one after another: no lock
    UniqueModule soundLibrary;      // empty: no library, so no device
    WaveTrack track;
    PlayRangeBase openTrack;        // names the track that `track` and `device` belong to
    WaveOutDevice device;           // the one open device: opened and closed by the worker
    bool deviceReset = false;
    bool announceNext = false;      // the next range's start is reported by its first write
    unsigned chunksInRange = 0;
    SlotRing ring;

    // Under AudioLock().
    bool returned[SlotRing::kSlotCount] = {};
    unsigned playbackNumber = 0;
    bool stopRequested = false;
    bool exitRequested = false;

    // User-interface thread only.
    UniqueKernelHandle worker;
    DWORD workerId = 0;  // kept as the thread's creation reports it; nothing reads it
    UniqueKernelHandle wakeUp;  // auto-reset: set under the lock after every change
};
