// What the late sound device did, for a test program that ctest runs through
// tests/e2e/tools/late_device.py: that driver holds each opening of the
// device for a delay once its first bytes have come, then drains it into the
// capture files that audio::Streams() reads, and records beside each stream
// when its bytes came, when it began to play and when it was closed. Run with
// a pause, it stops each woken opening again after its first sound, until the
// test lets it go on.
#pragma once

#include <windows.h>

#include <optional>

namespace e2e::late {

// How long the device holds each opening (QUILLORAS_LATE_DEVICE_DELAY_MS);
// nothing, reported, when the program does not run through the driver.
std::optional<DWORD> DelayMs();

// How much of each opening's sound the device plays once woken before it
// stops until LetGoOn (QUILLORAS_LATE_DEVICE_PAUSE_AFTER_MS); 0 when it does
// not stop, nothing, reported, when the program does not run through the
// driver.
std::optional<DWORD> PauseAfterMs();

// Times in milliseconds since 1970, on the clock of NowMs.
struct Opening {
    std::optional<long long> firstBytesMs;  // the device got its first bytes
    std::optional<long long> drainingMs;    // it began to play
    std::optional<long long> pausedMs;      // it stopped after its first sound
    std::optional<long long> resumedMs;     // it was let go on
    std::optional<long long> closedMs;      // it was closed, all played
};

// The record of the `index`th opening of the device (counting from 0), as far
// as it has come; empty before the opening has got its first bytes.
Opening OpeningRecord(size_t index);

// Lets the `index`th opening, stopped after its first sound, play on.
bool LetGoOn(size_t index);

// Removes the records and the capture files of earlier openings; call before
// starting the program.
bool Reset();

// The system time, which is the driver's clock too (Wine reads the Unix one).
long long NowMs();

}  // namespace e2e::late
