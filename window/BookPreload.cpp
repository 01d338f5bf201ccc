#include "window/BookPreload.h"

#include "document/BookLoader.h"
#include "window/ReaderWindow.h"

BookPreload::BookPreload(HINSTANCE moduleInstance, const ReaderWindow& window) : instance(moduleInstance) {
    // Without room for the names the layout reads the pictures itself.
    if (preparedPictures.Resize(window.PictureCount())) {
        for (unsigned i = 0; i < preparedPictures.count; ++i) preparedPictures.At(i).fileName = window.PictureFileName(i);
    }
    worker.Reset(CreateThread(nullptr, 0, &BookPreload::Run, this, 0, nullptr));
}

BookPreload::~BookPreload() { Wait(); }

DWORD WINAPI BookPreload::Run(void* preload) {
    static_cast<BookPreload*>(preload)->Load();
    return 0;
}

void BookPreload::Load() {
    loaded = BookLoader::Instance().LoadAll();
    // Without cells the page stays empty, as when the text layer cannot size its own.
    (void)preparedCells.Resize(BookDocument::Instance().TotalCharacters());
    for (unsigned i = 0; i < preparedPictures.count; ++i) {
        PictureFile& file = preparedPictures.At(i);
        file.bitmap = PictureLayer::ReadPictureFile(instance, file.fileName);
        file.read = true;
    }
    done = true;
}

void BookPreload::Wait() {
    if (!worker) return;
    // A thread handle that cannot be waited for is not ours to go on without.
    if (WaitForSingleObject(worker.Get(), INFINITE) != WAIT_OBJECT_0) ExitProcess(3);
    worker.Reset();
}

bool BookPreload::Finish(CharCellArray& cells, PictureLayer& pictures) {
    Wait();
    if (!done) Load();
    cells.Swap(preparedCells);
    pictures.AdoptReadAhead(preparedPictures);
    return loaded;
}
