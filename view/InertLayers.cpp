/*
 * Gives the figure layer its pen and, on each paint, copies a fixed twelve-point figure into its
 * points and advances a counter shared by all figure layers.
 */
#include "view/InertLayers.h"

namespace {
unsigned paintCounter = 0;
}

FigureLayer::FigureLayer(PageHost* owner)
    : Layer(owner), window(owner), pen(CreatePen(PS_SOLID, 2, RGB(0, 143, 0))) {}

void FigureLayer::Paint(HDC) {
    static const Point kFigure[kPointCount] = {{100, 100}, {110, 150}, {210, 180}, {220, 230},
                                               {230, 270}, {240, 290}, {230, 300}, {210, 280},
                                               {190, 270}, {160, 210}, {100, 100}, {110, 150}};
    for (unsigned i = 0; i < kPointCount; ++i) points[i] = kFigure[i];
    // Cycles 1, 2, 0 over successive paints of any figure layer, so after three paints it is back
    // at 0.
    paintCounter = (paintCounter + 1) % 3;
}

unsigned FigureLayer::PaintCounter() { return paintCounter; }
