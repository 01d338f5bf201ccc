#pragma once

#include <windows.h>

#include "base/UniqueHandle.h"
#include "view/CharCell.h"

// Loads the book and sizes the page's cells on a worker thread while the
// user-interface thread creates and shows the frame: both are mostly the
// first touch of fresh memory and waiting for the display, which here cost
// as much as everything else before the first paint, and they need not wait
// for each other. The worker touches no window and nothing that a window
// message reads: the document and the cells are handed over by Finish, after
// it has waited for the worker.
class BookPreload {
public:
    // Starts the worker; when no thread can be had, Finish loads instead.
    BookPreload();
    // Waits for the worker, if Finish has not.
    ~BookPreload();
    BookPreload(const BookPreload&) = delete;
    BookPreload& operator=(const BookPreload&) = delete;

    // Waits for the worker and gives what BookLoader::LoadAll gave; the cells
    // it sized for the document (none for an empty one, or when memory is
    // short) move into `cells`.
    [[nodiscard]] bool Finish(CharCellArray& cells);

private:
    struct CloseThread {
        void operator()(HANDLE thread) const { (void)CloseHandle(thread); }
    };
    static DWORD WINAPI Run(void* preload);
    void Load();
    void Wait();

    bool loaded = false;
    bool done = false;
    CharCellArray preparedCells;
    UniqueHandle<HANDLE, CloseThread> worker;  // declared last: started once the rest exists
};
