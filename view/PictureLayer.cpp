#include "view/PictureLayer.h"

#include "base/GdiGuards.h"
#include "view/BitmapFileCheck.h"
#include "view/PageHost.h"

void PictureLayer::LoadPicture(unsigned i, const TCHAR* fileName, int y, int x) {
    Picture& picture = pictures.At(i);
    picture.y = y;
    picture.x = x;
    // Null when the file is missing or unreadable, or claims more than it
    // holds or a size far beyond the page: the picture is then skipped, and
    // its place stays empty.
    if (!IsWholeBitmapFile(fileName)) {
        picture.bitmap.Reset();
        return;
    }
    picture.bitmap.Reset(static_cast<HBITMAP>(
        LoadImage(Owner()->InstanceHandle(), fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

// Pictures far from the window are skipped; the system clips the rest.
void PictureLayer::Paint(HDC dc) {
    MemoryDC memory(dc);
    if (!memory.Get()) return;
    const int offset = Owner()->ScrollOffset();
    for (unsigned i = 0; i < pictures.count; ++i) {
        const Picture& picture = pictures.At(i);
        if (!picture.bitmap) continue;
        BITMAP info = {};
        if (GetObject(picture.bitmap.Get(), sizeof(info), &info) == 0) continue;
        const int top = picture.y - offset;
        if (top > -1000 && top < offset + 1000) {
            SelectedObject selected(memory.Get(), picture.bitmap.Get());
            BitBlt(dc, picture.x, top, info.bmWidth, info.bmHeight, memory.Get(), 0, 0, SRCCOPY);
        }
    }
}
