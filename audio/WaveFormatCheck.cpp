#include "audio/WaveFormatCheck.h"

#include <mmreg.h>
#include <string.h>

namespace {
// Eighteen: the speaker positions that a channel mask can name (front left to
// top back right). An audio book is mono or stereo; beyond the speakers the
// wave output keeps a chunk for ever (33 channels), gives up (63: no memory)
// or ruins its heap (255).
const unsigned kMaxChannels = 18;
// The sound buffers of the system take 100 Hz (DSBFREQUENCY_MIN) and up; below
// it the wave output runs out of memory (1 and 2 Hz). Sound devices offer up
// to 768 kHz; far above it the wave output hangs in its open (1.6 GHz).
const unsigned kMinSampleRate = 100;
const unsigned kMaxSampleRate = 768000;

// Offsets within the format of the fields after WAVEFORMATEX's own.
const unsigned kFixedBytes = 18;
const unsigned kExtensibleExtra = 22;  // valid bits, channel mask, sub-format
const unsigned kSubFormatOffset = 24;

// A MS ADPCM block starts with 7 bytes a channel (predictor, delta and two
// samples), an IMA ADPCM block with 4; both code a sample in 4 bits.
const unsigned kMsAdpcmHeaderBytes = 7;
const unsigned kImaAdpcmHeaderBytes = 4;
const unsigned kMsAdpcmStandardCoefficients = 7;
// A GSM 6.10 block as the system's codec writes it: 320 samples in 65 bytes, mono.
const unsigned kGsmBlockBytes = 65;
const unsigned kGsmSamplesPerBlock = 320;

// An MPEG audio frame holds 1152 samples. The system's MPEG converter works
// out a frame's bytes as the byte rate times 1152 over the sample rate, in
// 32 bits, and divides by them: a byte rate too small for a frame to take a
// byte (below 20 at 22.05 kHz), or one so large that the product wraps,
// ends the program at the first chunk.
const unsigned kMpegSamplesPerFrame = 1152;
// No MPEG audio stream has less than 8 kbit/s: that is the lowest rate of
// layer 3, and of layer 2 at the half sample rates (layer 1 starts at
// 32 kbit/s), so one bound serves both tags, which the system hands to the
// same converter. A smaller byte rate is a header that belies its frames,
// and the player works out a segment's bytes from it: a segment comes to a
// few dozen bytes, less than a frame, and the converter keeps chunks of
// less than about a hundred bytes for ever. The player, which waits for its
// chunks after a stop, then waits for ever. At this bound a tenth of a
// second of a segment is a hundred bytes; real segments last longer.
const unsigned kMpegLowestByteRate = 1000;

class FormatBytes {
public:
    FormatBytes(const WAVEFORMATEX& format) : bytes(reinterpret_cast<const unsigned char*>(&format)) {}
    unsigned Word(unsigned offset) const {
        WORD value = 0;
        memcpy(&value, bytes + offset, sizeof(value));
        return value;
    }
    unsigned Dword(unsigned offset) const {
        DWORD value = 0;
        memcpy(&value, bytes + offset, sizeof(value));
        return value;
    }
    const unsigned char* At(unsigned offset) const { return bytes + offset; }

private:
    const unsigned char* bytes;
};

// What every format must have for the player's arithmetic and the device.
bool CommonFieldsAgree(const WAVEFORMATEX& format) {
    return format.nChannels >= 1 && format.nChannels <= kMaxChannels && format.nSamplesPerSec >= kMinSampleRate &&
           format.nSamplesPerSec <= kMaxSampleRate && format.nBlockAlign >= 1 && format.nAvgBytesPerSec >= 1;
}

// Uncompressed samples: each frame holds a sample of every channel, and every
// second holds the rate's frames.
bool FramesAgree(const WAVEFORMATEX& format, unsigned containerBits) {
    const unsigned long long frame = static_cast<unsigned long long>(format.nChannels) * containerBits / 8;
    return containerBits % 8 == 0 && format.nBlockAlign == frame &&
           format.nAvgBytesPerSec == static_cast<unsigned long long>(format.nSamplesPerSec) * frame;
}

bool IsPcmBits(unsigned bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }
bool IsFloatBits(unsigned bits) { return bits == 32 || bits == 64; }

// From the lowest byte rate on, a frame takes at least a byte at every
// sample rate that passes: the converter always has something to divide by.
static_assert(static_cast<unsigned long long>(kMpegLowestByteRate) * kMpegSamplesPerFrame >= kMaxSampleRate,
              "a frame at the lowest MPEG byte rate takes a byte");
bool MpegAgrees(const WAVEFORMATEX& format) {
    const unsigned long long frameBytesTimesRate =
        static_cast<unsigned long long>(format.nAvgBytesPerSec) * kMpegSamplesPerFrame;
    return format.nAvgBytesPerSec >= kMpegLowestByteRate && frameBytesTimesRate <= 0xFFFFFFFFull;
}

// Blocks of `samplesPerBlock` samples: the byte rate is the rate's blocks a
// second, truncated or rounded up, as encoders write it.
bool BlockRateAgrees(const WAVEFORMATEX& format, unsigned samplesPerBlock) {
    if (samplesPerBlock == 0) return false;
    const unsigned long long exact = static_cast<unsigned long long>(format.nSamplesPerSec) * format.nBlockAlign;
    const unsigned long long stated = static_cast<unsigned long long>(format.nAvgBytesPerSec) * samplesPerBlock;
    const unsigned long long apart = exact > stated ? exact - stated : stated - exact;
    return apart < samplesPerBlock;
}

bool MsAdpcmAgrees(const WAVEFORMATEX& format, FormatBytes bytes) {
    if (format.wBitsPerSample != 4 || format.cbSize < 4) return false;
    const unsigned samplesPerBlock = bytes.Word(kFixedBytes);
    const unsigned coefficients = bytes.Word(kFixedBytes + 2);
    const unsigned header = kMsAdpcmHeaderBytes * format.nChannels;
    if (coefficients < kMsAdpcmStandardCoefficients || format.cbSize < 4 + 4 * coefficients) return false;
    if (format.nBlockAlign <= header) return false;
    // Two samples in each channel's header, two in each byte after it.
    const unsigned expected = (format.nBlockAlign - header) * 2 / format.nChannels + 2;
    return samplesPerBlock == expected && BlockRateAgrees(format, samplesPerBlock);
}

bool ImaAdpcmAgrees(const WAVEFORMATEX& format, FormatBytes bytes) {
    if (format.wBitsPerSample != 4 || format.cbSize < 2) return false;
    const unsigned samplesPerBlock = bytes.Word(kFixedBytes);
    const unsigned header = kImaAdpcmHeaderBytes * format.nChannels;
    if (format.nBlockAlign <= header) return false;
    // One sample in each channel's header, two in each byte after it.
    const unsigned expected = (format.nBlockAlign - header) * 2 / format.nChannels + 1;
    return samplesPerBlock == expected && BlockRateAgrees(format, samplesPerBlock);
}

// mu-law and A-law: a byte a sample.
bool CompandedAgrees(const WAVEFORMATEX& format) { return format.wBitsPerSample == 8 && FramesAgree(format, 8); }

bool GsmAgrees(const WAVEFORMATEX& format, FormatBytes bytes) {
    return format.nChannels == 1 && format.nBlockAlign == kGsmBlockBytes && format.cbSize >= 2 &&
           bytes.Word(kFixedBytes) == kGsmSamplesPerBlock && BlockRateAgrees(format, kGsmSamplesPerBlock);
}

// The sub-formats of the form {tag-0000-0010-8000-00AA00389B71}: the tag, or 0
// for any other sub-format.
unsigned SubFormatTag(FormatBytes bytes) {
    static const unsigned char kBase[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (memcmp(bytes.At(kSubFormatOffset + 4), kBase, sizeof(kBase)) != 0) return 0;
    const unsigned tag = bytes.Dword(kSubFormatOffset);
    return tag <= 0xFFFF ? tag : 0;
}

// Whether the format holds uncompressed samples whose bits are of a size that
// the player takes.
bool IsUncompressed(const WAVEFORMATEX& format) {
    switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM:
        return IsPcmBits(format.wBitsPerSample);
    case WAVE_FORMAT_IEEE_FLOAT:
        return IsFloatBits(format.wBitsPerSample);
    case WAVE_FORMAT_EXTENSIBLE: {
        if (format.cbSize < kExtensibleExtra) return false;
        const unsigned subFormat = SubFormatTag(FormatBytes(format));
        return (subFormat == WAVE_FORMAT_PCM && IsPcmBits(format.wBitsPerSample)) ||
               (subFormat == WAVE_FORMAT_IEEE_FLOAT && IsFloatBits(format.wBitsPerSample));
    }
    default:
        return false;
    }
}

bool ExtensibleAgrees(const WAVEFORMATEX& format, FormatBytes bytes) {
    if (format.cbSize < kExtensibleExtra) return false;
    const unsigned bits = format.wBitsPerSample;
    const unsigned validBits = bytes.Word(kFixedBytes);
    switch (SubFormatTag(bytes)) {
    case WAVE_FORMAT_PCM:
        return IsPcmBits(bits) && FramesAgree(format, bits) && validBits >= 1 && validBits <= bits;
    case WAVE_FORMAT_IEEE_FLOAT:
        return IsFloatBits(bits) && FramesAgree(format, bits) && validBits >= 1 && validBits <= bits;
    default:
        return true;  // nothing more is known of it: the device takes it or says no
    }
}
}  // namespace

bool IsPlayableFormat(const WAVEFORMATEX& format, unsigned heldBytes) {
    if (!CommonFieldsAgree(format)) return false;
    // The extra bytes are read only as far as the format holds them.
    const unsigned extra = heldBytes >= kFixedBytes ? heldBytes - kFixedBytes : 0;
    if (format.wFormatTag != WAVE_FORMAT_PCM && format.cbSize > extra) return false;
    const FormatBytes bytes(format);
    switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM:
        return IsPcmBits(format.wBitsPerSample) && FramesAgree(format, format.wBitsPerSample);
    case WAVE_FORMAT_IEEE_FLOAT:
        return IsFloatBits(format.wBitsPerSample) && FramesAgree(format, format.wBitsPerSample);
    case WAVE_FORMAT_EXTENSIBLE:
        return ExtensibleAgrees(format, bytes);
    case WAVE_FORMAT_ADPCM:
        return MsAdpcmAgrees(format, bytes);
    case WAVE_FORMAT_IMA_ADPCM:
        return ImaAdpcmAgrees(format, bytes);
    case WAVE_FORMAT_MULAW:
    case WAVE_FORMAT_ALAW:
        return CompandedAgrees(format);
    case WAVE_FORMAT_GSM610:
        return GsmAgrees(format, bytes);
    case WAVE_FORMAT_MPEG:
    case WAVE_FORMAT_MPEGLAYER3:
        return MpegAgrees(format);
    default:
        return true;  // a kind of its own: the device takes it or says no
    }
}

// The wave mapper answers WAVERR_BADFORMAT for a format that no device or
// codec takes and MMSYSERR_INVALPARAM for one it cannot use at all (a sample
// rate of 0). Every other answer is the device's: none there
// (MMSYSERR_BADDEVICEID, MMSYSERR_NODRIVER), busy (MMSYSERR_ALLOCATED), out of
// memory, or not working.
bool OpenRefusedTheFormat(MMRESULT result) { return result == WAVERR_BADFORMAT || result == MMSYSERR_INVALPARAM; }

void WorkOutDerivedFields(WAVEFORMATEX& format) {
    if (!IsUncompressed(format) || format.nChannels < 1 || format.nChannels > kMaxChannels) return;
    if (format.nSamplesPerSec < kMinSampleRate || format.nSamplesPerSec > kMaxSampleRate) return;
    // At most 18 channels of 64 bits at 768 kHz: both fit their fields.
    const unsigned frame = format.nChannels * format.wBitsPerSample / 8;
    format.nBlockAlign = static_cast<WORD>(frame);
    format.nAvgBytesPerSec = format.nSamplesPerSec * frame;
}
