#pragma once

#include "document/BoundedArray.h"
#include "view/Layer.h"

// One placed bitmap, in document coordinates. A picture that was never
// loaded has a null bitmap and is skipped.
struct Picture {
    HBITMAP bitmap;
    int y;
    int x;
};

class PictureList : public BoundedArray<Picture> {};

// Draws the edition's cover pictures between lines of the text; it paints
// first, so the text layer paints over it.
class PictureLayer : public Layer {
public:
    explicit PictureLayer(ReaderWindowBase* owner) : Layer(owner) {}
    ~PictureLayer() override = default;  // the bitmaps stay loaded until the process ends

    void ScrollUp(int pixels) override { EmptyMethodWithArgument(pixels); }
    void ScrollDown(int pixels) override { EmptyMethodWithArgument(pixels); }
    void Paint(HDC dc) override;

    bool SetPictureCount(unsigned n) { return pictures.Resize(n); }
    void LoadPicture(unsigned i, const TCHAR* fileName, int y, int x);
    const Picture& PictureAt(unsigned i) const { return pictures.At(i); }

private:
    PictureList pictures;
};

class ReaderPictureLayer : public PictureLayer {
public:
    explicit ReaderPictureLayer(ReaderWindowBase* owner) : PictureLayer(owner) {}
    ~ReaderPictureLayer() override = default;
};
