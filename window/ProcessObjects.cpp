// The objects that live for the whole process. C++ orders construction only
// within one file, so they stand together here, above both the document and
// the sound player that they belong to: built in this order before WinMain
// runs, destroyed in the reverse order at exit. Each is handed to the
// accessor of its own layer as soon as it is built; nothing calls into this
// file, so every program of the engine links it in as an object of its own
// (see CMakeLists.txt), never drawn from an archive.
#include "window/ProcessObjects.h"

#include "audio/AudioLock.h"
#include "audio/CurrentFileDuration.h"
#include "document/BookLoader.h"

namespace {
const unsigned kObjectCount = 4;
// Zero before any constructor of the process runs.
ProcessObject builtOrder[kObjectCount];
unsigned builtCount;

template <typename T, ProcessObject id, void (*handOver)(T&)>
class Recorded : public T {
public:
    Recorded() {
        if (builtCount < kObjectCount) builtOrder[builtCount++] = id;
        handOver(*this);
    }
};

Recorded<BookLoader, ProcessObject::BookLoader, &BookLoader::SetInstance> bookLoader;
Recorded<Lock, ProcessObject::AudioLock, &SetAudioLock> audioLock;
Recorded<PlayTime, ProcessObject::CurrentFileDuration, &SetCurrentFileDuration> currentFileDuration;
Recorded<BookDocument, ProcessObject::BookDocument, &BookDocument::SetInstance> bookDocument;
}  // namespace

ProcessObject ProcessObjectBuilt(unsigned n) {
    return n < builtCount ? builtOrder[n] : ProcessObject::None;
}
