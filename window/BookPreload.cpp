#include "window/BookPreload.h"

#include "document/BookLoader.h"

BookPreload::BookPreload() : worker(CreateThread(nullptr, 0, &BookPreload::Run, this, 0, nullptr)) {}

BookPreload::~BookPreload() { Wait(); }

DWORD WINAPI BookPreload::Run(void* preload) {
    static_cast<BookPreload*>(preload)->Load();
    return 0;
}

void BookPreload::Load() {
    loaded = BookLoader::Instance().LoadAll();
    // Without cells the page stays empty, as when the text layer cannot size its own.
    (void)preparedCells.Resize(BookDocument::Instance().TotalCharacters());
    done = true;
}

void BookPreload::Wait() {
    if (!worker) return;
    // A thread handle that cannot be waited for is not ours to go on without.
    if (WaitForSingleObject(worker.Get(), INFINITE) != WAIT_OBJECT_0) ExitProcess(3);
    worker.Reset();
}

bool BookPreload::Finish(CharCellArray& cells) {
    Wait();
    if (!done) Load();
    cells.Swap(preparedCells);
    return loaded;
}
