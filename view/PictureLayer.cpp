#include "view/PictureLayer.h"

#include <string.h>

#include "base/GdiGuards.h"
#include "base/TextVariant.h"
#include "view/BitmapFileCheck.h"
#include "view/PageHost.h"

namespace {
// The whole file; empty when it cannot be read or memory is short.
void ReadWholeFile(const TCHAR* fileName, BoundedArray<unsigned char>& bytes) {
    bytes.Clear();
    FILE* file = OpenForReading(fileName);
    if (!file) return;
    const long long size = _fseeki64(file, 0, SEEK_END) == 0 ? _ftelli64(file) : -1;
    const bool sized = size > 0 && size < 0x7FFFFFFF && _fseeki64(file, 0, SEEK_SET) == 0;
    if (sized && bytes.Resize(static_cast<unsigned>(size))) {
        if (fread(bytes.items.Get(), 1, bytes.count, file) != bytes.count) bytes.Clear();
    }
    CloseAfterReading(file);
}

// A bitmap whose rows are stored top row first, built here from the file's
// bytes, checked again as read: the system's file loader draws such a
// picture as a black block on this platform. The info header is given to
// the system as the plain 40-byte one, followed by the masks or the colour
// table, whatever header the file has.
UniqueBitmap ReadTopDownBitmap(const TCHAR* fileName) {
    BoundedArray<unsigned char> file;
    ReadWholeFile(fileName, file);
    BitmapFileLayout layout;
    if (!CheckBitmapHeaders(file.items.Get(), file.count, file.count, layout) || !layout.topDown) return UniqueBitmap();

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD table[256];  // three masks for bit fields, else the colours
    } info = {};
    const unsigned char* header = file.items.Get() + kBitmapFileHeaderBytes;
    memcpy(&info.header, header, sizeof info.header);
    info.header.biSize = sizeof info.header;
    info.header.biSizeImage = 0;  // uncompressed: the size follows from the others, whatever the file says
    const bool bitFields = info.header.biCompression == BI_BITFIELDS;
    // The masks stand right after the first 40 bytes of the info header,
    // inside the larger headers as after the plain one; a header too short
    // to hold them and too long to be followed by them has none.
    const unsigned long masksEnd = sizeof info.header + 3 * sizeof(RGBQUAD);
    if (bitFields && layout.maskBytes == 0 && layout.headerBytes < masksEnd) return UniqueBitmap();
    if (bitFields) memcpy(info.table, header + sizeof info.header, 3 * sizeof(RGBQUAD));
    const bool palette = info.header.biBitCount <= 8;
    info.header.biClrUsed = palette ? layout.colours : 0;
    if (palette) {
        memcpy(info.table, header + layout.headerBytes + layout.maskBytes, layout.colours * sizeof(RGBQUAD));
    }

    void* pixels = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                         &pixels, nullptr, 0));
    if (!bitmap || !pixels) return UniqueBitmap();
    memcpy(pixels, file.items.Get() + layout.pixelStart, static_cast<size_t>(layout.pixelBytes));
    return bitmap;
}
}  // namespace

UniqueBitmap PictureLayer::ReadPictureFile(HINSTANCE instance, const TCHAR* fileName) {
    BitmapFileLayout layout;
    if (!IsWholeBitmapFile(fileName, layout)) return UniqueBitmap();
    if (layout.topDown) return ReadTopDownBitmap(fileName);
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
