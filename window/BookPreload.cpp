#include "window/BookPreload.h"

#include <initializer_list>

#include "document/BookLoader.h"
#include "window/ReaderWindow.h"

BookPreload::BookPreload(HINSTANCE moduleInstance, const ReaderWindow& window) : instance(moduleInstance) {
    bookWorker.Reset(CreateThread(nullptr, 0, &BookPreload::RunBook, this, 0, nullptr));
    // Without room for the names the layout reads the pictures itself.
    if (!preparedPictures.Resize(window.PictureCount())) return;
    for (unsigned i = 0; i < preparedPictures.count; ++i) preparedPictures.At(i).fileName = window.PictureFileName(i);
    pictureWorker.Reset(CreateThread(nullptr, 0, &BookPreload::RunPictures, this, 0, nullptr));
}

BookPreload::~BookPreload() { Wait(); }

DWORD WINAPI BookPreload::RunBook(void* preload) {
    static_cast<BookPreload*>(preload)->LoadBook();
    return 0;
}

DWORD WINAPI BookPreload::RunPictures(void* preload) {
    static_cast<BookPreload*>(preload)->ReadPictures();
    return 0;
}

void BookPreload::LoadBook() {
    loaded = BookLoader::Instance().LoadAll();
    // Without cells the page stays empty, as when the text layer cannot size its own.
    (void)preparedCells.Resize(BookDocument::Instance().TotalCells());
    bookDone = true;
}

void BookPreload::ReadPictures() {
    for (unsigned i = 0; i < preparedPictures.count; ++i) {
        PictureFile& file = preparedPictures.At(i);
        file.bitmap = PictureLayer::ReadPictureFile(instance, file.fileName);
        file.read = true;
    }
}

void BookPreload::Wait() {
    // A thread handle that cannot be waited for is not ours to go on without.
    for (Worker* worker : {&bookWorker, &pictureWorker}) {
        if (!*worker) continue;
        if (WaitForSingleObject(worker->Get(), INFINITE) != WAIT_OBJECT_0) ExitProcess(3);
        worker->Reset();
    }
}

bool BookPreload::Finish(CharCellArray& cells, PictureLayer& pictures) {
    Wait();
    if (!bookDone) LoadBook();
    cells.Swap(preparedCells);
    // Pictures that were not read ahead are read by the layout.
    pictures.AdoptReadAhead(preparedPictures);
    return loaded;
}
