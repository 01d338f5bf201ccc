#include "audio/TrackFile.h"

#include <string.h>

namespace {
// Positions and counts are kept in 32-bit signed values, as a WAV file's own
// sizes are 32-bit: no byte past 2 GB - 1 is read, whatever the file holds.
const unsigned kLargestPosition = 0x7FFFFFFF;
}  // namespace

// Others may read, write, rename and delete the file while it is open: the
// track stays open after its playback, and a user may put a new extraction
// in its place meanwhile, copied over it or written anew once the old one
// is deleted or renamed aside. (A rename of another file over it fails
// while it is open, as over any open file.)
bool TrackFile::Open(const TCHAR* name) {
    Close();
    const HANDLE opened = CreateFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    file.Reset(opened);
    LARGE_INTEGER bytes;
    size = GetFileSizeEx(file.Get(), &bytes) ? static_cast<unsigned long long>(bytes.QuadPart) : 0;
    return true;
}

void TrackFile::Close() {
    file.Reset();
    size = 0;
    position = 0;
    heldFrom = 0;
    held = 0;
}

bool TrackFile::Seek(unsigned to) {
    if (!file || to > kLargestPosition) return false;
    position = to;
    return true;
}

unsigned TrackFile::Read(char* bytes, unsigned count) {
    if (!file) return 0;
    if (count > kLargestPosition - position) count = kLargestPosition - position;
    unsigned done = 0;
    while (done < count) {
        const unsigned available = BufferedFrom(position);
        if (available > 0) {
            const unsigned taken = available < count - done ? available : count - done;
            memcpy(bytes + done, buffer + (position - heldFrom), taken);
            position += taken;
            done += taken;
            continue;
        }
        const unsigned wanted = count - done;
        unsigned got = 0;
        if (wanted >= kBufferBytes) {
            got = ReadFromFile(position, bytes + done, wanted);
            position += got;
            done += got;
        } else {
            got = ReadFromFile(position, buffer, kBufferBytes);
            heldFrom = position;
            held = got;
        }
        if (got == 0) break;  // the file's end, or an error: either way nothing more comes
    }
    return done;
}

unsigned TrackFile::BufferedFrom(unsigned at) const {
    return at >= heldFrom && at - heldFrom < held ? held - (at - heldFrom) : 0;
}

// A read at a position of its own: one call, however the file stood before.
unsigned TrackFile::ReadFromFile(unsigned at, char* bytes, unsigned count) {
    OVERLAPPED where = {};
    where.Offset = at;
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes, count, &got, &where)) return 0;
    return got;
}
