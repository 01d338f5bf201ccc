#include "audio/WaveTrack.h"

#include <string.h>

namespace {
// The fields of a WAVEFORMATEX up to and including its extra size.
const unsigned kFixedFormatBytes = 18;
static_assert(sizeof(WAVEFORMATEX) == kFixedFormatBytes, "WAVEFORMATEX is packed");
}  // namespace

void CloseMmioFile::operator()(HMMIO file) const {
    // A file opened for reading has nothing to flush: a failed close loses nothing.
    (void)mmioClose(file, 0);
}

bool WaveTrack::Open(const TCHAR* name) {
    file.Reset();
    memset(format, 0, sizeof(format));
    formatBytes = 0;
    dataOffset = 0;
    dataSize = 0;
    if (!name) return false;
    // mmioOpen takes a writable name; it only reads it when opening.
    file.Reset(mmioOpen(const_cast<TCHAR*>(name), nullptr, MMIO_ALLOCBUF | MMIO_READ));
    if (!file) return false;

    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file.Get(), &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return false;
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file.Get(), &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
    if (!ReadFormat(chunk)) return false;
    if (mmioAscend(file.Get(), &chunk, 0) != MMSYSERR_NOERROR) return false;
    MMCKINFO data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file.Get(), &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
    dataOffset = data.dwDataOffset;
    dataSize = data.cksize;
    return true;
}

// A chunk shorter than a WAVEFORMATEX (the 16 bytes of plain PCM) states no
// extra bytes; a longer one states at most those that are held.
bool WaveTrack::ReadFormat(const MMCKINFO& chunk) {
    const unsigned wanted = chunk.cksize < kFormatCapacity ? chunk.cksize : kFormatCapacity;
    const LONG got = mmioRead(file.Get(), reinterpret_cast<HPSTR>(format), static_cast<LONG>(wanted));
    if (got < 0 || static_cast<unsigned>(got) != wanted) return false;
    formatBytes = wanted;
    WAVEFORMATEX& header = *reinterpret_cast<WAVEFORMATEX*>(format);
    const unsigned fixedPart = kFixedFormatBytes;
    const unsigned held = formatBytes > fixedPart ? formatBytes - fixedPart : 0;
    if (formatBytes < fixedPart || header.cbSize > held) header.cbSize = static_cast<WORD>(held);
    return true;
}

bool WaveTrack::SeekData(unsigned byte) {
    const unsigned long long position = static_cast<unsigned long long>(dataOffset) + byte;
    if (!file || position > 0x7FFFFFFFull) return false;
    return mmioSeek(file.Get(), static_cast<LONG>(position), SEEK_SET) == static_cast<LONG>(position);
}

unsigned WaveTrack::Read(char* buffer, unsigned size) {
    if (!file || size > 0x7FFFFFFFu) return 0;
    const LONG got = mmioRead(file.Get(), buffer, static_cast<LONG>(size));
    return got > 0 ? static_cast<unsigned>(got) : 0;
}
