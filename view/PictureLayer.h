#pragma once

#include "base/BoundedArray.h"
#include "base/GdiGuards.h"
#include "view/Layer.h"

// One placed bitmap, in document coordinates. A picture that was never
// loaded has no bitmap and is skipped; a picture loaded again deletes the
// bitmap it had.
struct Picture {
    UniqueBitmap bitmap;
    int y = 0;
    int x = 0;
};

class PictureList : public BoundedArray<Picture> {};

// A picture file read ahead of the layout, on another thread than the
// window's: reading and converting the bitmaps is the larger part of laying
// the book out, and needs nothing of the window.
struct PictureFile {
    const TCHAR* fileName = nullptr;
    UniqueBitmap bitmap;
    bool read = false;
};

class PictureFileList : public BoundedArray<PictureFile> {};

// Draws the edition's cover pictures between lines of the text; it paints
// first, so the text layer paints over it.
class PictureLayer : public Layer {
public:
    explicit PictureLayer(PageHost* owner) : Layer(owner) {}
    ~PictureLayer() override = default;

    void ScrollUp(int pixels) override { EmptyMethodWithArgument(pixels); }
    void ScrollDown(int pixels) override { EmptyMethodWithArgument(pixels); }
    void Paint(HDC dc) override;

    [[nodiscard]] bool SetPictureCount(unsigned n) { return pictures.Resize(n); }
    // Places picture i from its file, read now or read ahead.
    void LoadPicture(unsigned i, const TCHAR* fileName, int y, int x);
    // Files read ahead, each taken by the first LoadPicture of its name.
    void AdoptReadAhead(PictureFileList& files) { readAhead.Swap(files); }

    // The bitmap of a picture file; none when the file is missing or
    // unreadable, or claims more than it holds or a size far beyond the page.
    static UniqueBitmap ReadPictureFile(HINSTANCE instance, const TCHAR* fileName);
    const Picture& PictureAt(unsigned i) const { return pictures.At(i); }

private:
    PictureList pictures;
    PictureFileList readAhead;
};

class ReaderPictureLayer : public PictureLayer {
public:
    explicit ReaderPictureLayer(PageHost* owner) : PictureLayer(owner) {}
    ~ReaderPictureLayer() override = default;
};
