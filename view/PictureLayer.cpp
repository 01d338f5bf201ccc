#include "view/PictureLayer.h"

#include "base/GdiGuards.h"
#include "view/BitmapFileCheck.h"
#include "view/PageHost.h"

UniqueBitmap PictureLayer::ReadPictureFile(HINSTANCE instance, const TCHAR* fileName) {
    if (!IsWholeBitmapFile(fileName)) return UniqueBitmap();
    return UniqueBitmap(static_cast<HBITMAP>(LoadImage(instance, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

// A picture without a bitmap is skipped: its place stays empty.
void PictureLayer::LoadPicture(unsigned i, const TCHAR* fileName, int y, int x) {
    Picture& picture = pictures.At(i);
    picture.y = y;
    picture.x = x;
    for (unsigned k = 0; k < readAhead.count; ++k) {
        PictureFile& file = readAhead.At(k);
        if (!file.read || !file.fileName || lstrcmp(file.fileName, fileName) != 0) continue;
        picture.bitmap = static_cast<UniqueBitmap&&>(file.bitmap);
        file.read = false;
        return;
    }
    picture.bitmap = ReadPictureFile(Owner()->InstanceHandle(), fileName);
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
