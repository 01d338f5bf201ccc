// The objects that live for the whole process. C++ orders construction only
// within one file, so they stand together here: built in this order before
// WinMain runs, destroyed in the reverse order at exit.
#include "audio/CurrentTrack.h"
#include "audio/Lock.h"
#include "document/BookLoader.h"

namespace {
BookLoader bookLoader;
Lock audioLock;
PlayTime currentTrackDuration;
BookDocument bookDocument;
}  // namespace

BookLoader& BookLoader::Instance() { return bookLoader; }
Lock& AudioLock() { return audioLock; }
PlayTime& CurrentTrackDuration() { return currentTrackDuration; }
BookDocument& BookDocument::Instance() { return bookDocument; }
