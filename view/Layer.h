#pragma once

#include <windows.h>

class PageHost;

// One drawing layer of the page. The window tells every layer, in order,
// after it has changed its scroll offset, and paints every layer, in order,
// into its own device context on every paint.
class Layer {
public:
    explicit Layer(PageHost* ownerWindow) : owner(ownerWindow) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer() = default;

    virtual void ScrollUp(int pixels) = 0;
    virtual void ScrollDown(int pixels) = 0;
    virtual void Paint(HDC dc) = 0;

    PageHost* Owner() const { return owner; }

private:
    PageHost* owner;
};

// The one empty body that fills the slots a layer or window leaves empty.
inline void EmptyMethodWithArgument(int) {}
