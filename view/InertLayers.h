#pragma once

#include "base/BoundedArray.h"
#include "base/GdiGuards.h"
#include "base/Geometry.h"
#include "view/Layer.h"
#include "view/PointList.h"

// Keyed stores that the map layer carries for figures it never receives;
// they stay empty for the whole run.
class OwningObjectMap {
public:
    virtual ~OwningObjectMap() = default;
};

class OwningBlockMap {
public:
    virtual ~OwningBlockMap() = default;
};

inline void EmptyMapLayerMethod(int) {}

// Layer 2: takes part in every scroll and paint, draws nothing.
class MapLayerBase : public Layer {
public:
    explicit MapLayerBase(PageHost* owner) : Layer(owner) {}
    ~MapLayerBase() override = default;
    void ScrollUp(int pixels) override { EmptyMapLayerMethod(pixels); }
    void ScrollDown(int pixels) override { EmptyMapLayerMethod(pixels); }
    void Paint(HDC) override { EmptyMapLayerMethod(0); }

private:
    OwningObjectMap objects;
    OwningBlockMap blocks;
};

class MapLayer : public MapLayerBase {
public:
    explicit MapLayer(PageHost* owner) : MapLayerBase(owner) {}
    ~MapLayer() override = default;
};

// Layer 4: keeps a figure's points up to date on every paint but draws nothing.
class FigureLayer : public Layer {
public:
    explicit FigureLayer(PageHost* owner);
    ~FigureLayer() override = default;
    void ScrollUp(int pixels) override { EmptyMethodWithArgument(pixels); }
    void ScrollDown(int pixels) override { EmptyMethodWithArgument(pixels); }
    void Paint(HDC dc) override;

    const Point& FigurePoint(unsigned i) const { return points[i % kPointCount]; }
    static unsigned PaintCounter();

private:
    static constexpr unsigned kPointCount = 12;
    // Inert: the layer keeps its window and a pen for the figure it never
    // draws; nothing selects the pen.
    PageHost* window;
    UniquePen pen;
    Point points[kPointCount];
};

class ReaderFigureLayer : public FigureLayer {
public:
    explicit ReaderFigureLayer(PageHost* owner) : FigureLayer(owner) {}
    ~ReaderFigureLayer() override = default;

private:
    // Inert: stays empty.
    PointList figure;
};
