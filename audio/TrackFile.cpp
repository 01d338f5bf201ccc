#include "audio/TrackFile.h"

namespace {
// Reads and seeks are counted in 32-bit signed values by the multimedia file
// functions; the wide-character calls are asked no more.
const unsigned kLargestCount = 0x7FFFFFFF;
}  // namespace

#ifdef UNICODE

// Others may read and write the file while it is open, as the multimedia file
// functions let them: the track stays open after its playback, and a user may
// put a new extraction in its place meanwhile.
bool TrackFile::Open(const TCHAR* name) {
    Close();
    const HANDLE opened = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    file.Reset(opened);
    LARGE_INTEGER bytes;
    size = GetFileSizeEx(file.Get(), &bytes) ? static_cast<unsigned long long>(bytes.QuadPart) : 0;
    return true;
}

bool TrackFile::Seek(unsigned position) {
    if (!file || position > kLargestCount) return false;
    LARGE_INTEGER to;
    to.QuadPart = position;
    LARGE_INTEGER reached;
    return SetFilePointerEx(file.Get(), to, &reached, FILE_BEGIN) && reached.QuadPart == to.QuadPart;
}

unsigned TrackFile::Read(char* buffer, unsigned count) {
    DWORD got = 0;
    if (!file || count > kLargestCount || !ReadFile(file.Get(), buffer, count, &got, nullptr)) return 0;
    return got;
}

#else

void CloseMmioFile::operator()(HMMIO file) const {
    // A file opened for reading has nothing to flush: a failed close loses nothing.
    (void)mmioClose(file, 0);
}

bool TrackFile::Open(const TCHAR* name) {
    Close();
    // mmioOpen takes a writable name; it only reads it when opening.
    file.Reset(mmioOpen(const_cast<TCHAR*>(name), nullptr, MMIO_ALLOCBUF | MMIO_READ));
    if (!file) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    size = GetFileAttributesEx(name, GetFileExInfoStandard, &data)
               ? (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow
               : 0;
    return true;
}

bool TrackFile::Seek(unsigned position) {
    if (!file || position > kLargestCount) return false;
    return mmioSeek(file.Get(), static_cast<LONG>(position), SEEK_SET) == static_cast<LONG>(position);
}

unsigned TrackFile::Read(char* buffer, unsigned count) {
    if (!file || count > kLargestCount) return 0;
    const LONG got = mmioRead(file.Get(), buffer, static_cast<LONG>(count));
    return got > 0 ? static_cast<unsigned>(got) : 0;
}

#endif

void TrackFile::Close() {
    file.Reset();
    size = 0;
}
