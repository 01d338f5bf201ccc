#pragma once

#include "view/Layer.h"

// Layer 5: the translation balloons. They come with left-click handling;
// until then the layer takes its place and draws nothing.
class ReaderBalloonLayer : public Layer {
public:
    ReaderBalloonLayer(PageHost* owner, unsigned balloonSlots) : Layer(owner), slots(balloonSlots) {}
    ~ReaderBalloonLayer() override = default;
    void ScrollUp(int pixels) override { EmptyMethodWithArgument(pixels); }
    void ScrollDown(int pixels) override { EmptyMethodWithArgument(pixels); }
    void Paint(HDC) override {}

private:
    unsigned slots;
};
