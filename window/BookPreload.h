#pragma once

#include <windows.h>

#include "base/KernelHandles.h"
#include "view/CharCell.h"
#include "view/PictureLayer.h"

class ReaderWindow;

// Loads the book and sizes the page's cells on a worker thread while the
// user-interface thread creates and shows the frame: both are mostly the
// first touch of fresh memory and waiting for the display, which here cost
// as much as everything else before the first paint, and they need not wait
// for each other. The worker touches no window and nothing that a window
// message reads: the document and the cells are handed over by Finish, after
// it has waited for the worker.
class BookPreload {
public:
    // Starts the workers: one loads the book, one reads the window's cover
    // pictures. When no thread can be had, Finish loads the book instead and
    // the layout reads the pictures.
    BookPreload(HINSTANCE instance, const ReaderWindow& window);
    // Waits for the workers, if Finish has not.
    ~BookPreload();
    BookPreload(const BookPreload&) = delete;
    BookPreload& operator=(const BookPreload&) = delete;

    // Waits for the workers and gives what BookLoader::LoadAll gave; the
    // cells sized for the document (none for an empty one, or when memory is
    // short) move into `cells`, the pictures read into `pictures`.
    [[nodiscard]] bool Finish(CharCellArray& cells, PictureLayer& pictures);

private:
    using Worker = UniqueKernelHandle;
    static DWORD WINAPI RunBook(void* preload);
    static DWORD WINAPI RunPictures(void* preload);
    void LoadBook();
    void ReadPictures();
    void Wait();

    HINSTANCE instance;
    bool loaded = false;
    bool bookDone = false;
    CharCellArray preparedCells;
    PictureFileList preparedPictures;
    // Declared last: started once the rest exists.
    Worker bookWorker;
    Worker pictureWorker;
};
