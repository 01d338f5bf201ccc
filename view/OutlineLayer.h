#pragma once

#include "view/Layer.h"

// Layer 3: the dotted outline around a clicked phrase. The outline comes with
// the phrase balloons; until then the layer takes its place and draws nothing.
class DottedLineLayer : public Layer {
public:
    explicit DottedLineLayer(PageHost* owner) : Layer(owner) {}
    ~DottedLineLayer() override = default;
    void ScrollUp(int pixels) override { EmptyMethodWithArgument(pixels); }
    void ScrollDown(int pixels) override { EmptyMethodWithArgument(pixels); }
    void Paint(HDC) override {}
    void SetLineCount(unsigned n) { lineCount = n; }

private:
    unsigned lineCount = 0;
};

class OutlineLayer : public DottedLineLayer {
public:
    explicit OutlineLayer(PageHost* owner) : DottedLineLayer(owner) {}
};
