// The objects that live for the whole process. C++ orders construction only
// within one file, so they stand together here, above both the document and
// the sound player that they belong to: built in this order before WinMain
// runs, destroyed in the reverse order at exit.
#include "window/ProcessObjects.h"

#include "audio/AudioLock.h"
#include "audio/CurrentFileDuration.h"
#include "document/BookLoader.h"

namespace {
const unsigned kObjectCount = 4;
// Zero before any constructor of the process runs.
ProcessObject builtOrder[kObjectCount];
unsigned builtCount;

template <typename T, ProcessObject id>
class Recorded : public T {
public:
    Recorded() {
        if (builtCount < kObjectCount) builtOrder[builtCount++] = id;
    }
};

Recorded<BookLoader, ProcessObject::BookLoader> bookLoader;
Recorded<Lock, ProcessObject::AudioLock> audioLock;
Recorded<PlayTime, ProcessObject::CurrentFileDuration> currentFileDuration;
Recorded<BookDocument, ProcessObject::BookDocument> bookDocument;
}  // namespace

BookLoader& BookLoader::Instance() { return bookLoader; }
Lock& AudioLock() { return audioLock; }
PlayTime& GetCurrentFileDuration() { return currentFileDuration; }
BookDocument& BookDocument::Instance() { return bookDocument; }

ProcessObject ProcessObjectBuilt(unsigned n) {
    return n < builtCount ? builtOrder[n] : ProcessObject::None;
}
