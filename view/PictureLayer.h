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
    void LoadPicture(unsigned i, const TCHAR* fileName, int y, int x);
    const Picture& PictureAt(unsigned i) const { return pictures.At(i); }

private:
    PictureList pictures;
};

class ReaderPictureLayer : public PictureLayer {
public:
    explicit ReaderPictureLayer(PageHost* owner) : PictureLayer(owner) {}
    ~ReaderPictureLayer() override = default;
};
