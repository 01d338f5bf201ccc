#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/TraceLine.h"
#include "tests/unit/CanvasHost.h"

namespace {
// A 32-bit top-down bitmap of the canvas's size whose bits the test reads
// and writes directly; the canvas is copied in and out of it with BitBlt.
class CanvasBits {
public:
    explicit CanvasBits(const CanvasHost& canvas)
        : memory(canvas.DeviceContext()), width(canvas.Width()), height(canvas.Height()) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap.Reset(CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels = static_cast<DWORD*>(bits);
        if (bitmap) selected = std::make_unique<SelectedObject>(memory.Get(), bitmap.Get());
    }

    bool Ready() const { return pixels && selected && selected->Ok(); }

    // Every pixel a colour of its own neighbourhood, so that a line or a
    // fill in any one colour changes pixels wherever it lands.
    void PaintPatternInto(HDC dc) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[y * width + x] = RGB(x & 0xFF, y & 0xFF, ((x ^ y) * 7) & 0xFF);
        BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
    }

    std::vector<DWORD> ReadFrom(HDC dc) {
        BitBlt(memory.Get(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
        GdiFlush();
        return std::vector<DWORD>(pixels, pixels + static_cast<size_t>(width) * height);
    }

private:
    MemoryDC memory;
    UniqueBitmap bitmap;
    std::unique_ptr<SelectedObject> selected;  // ends before the bitmap's owner
    DWORD* pixels = nullptr;
    int width;
    int height;
};

// Where the first changed pixel lies, and how many changed; empty when none did.
std::string ChangedPixels(const std::vector<DWORD>& before, const std::vector<DWORD>& after, int width) {
    size_t changed = 0, first = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (changed++ == 0) first = i;
    }
    if (changed == 0) return "";
    return std::to_string(changed) + " pixels, the first at (" + std::to_string(first % width) + ", " +
           std::to_string(first / width) + ")";
}

struct ContextValue {
    const char* name;
    long long value;
};

// What a layer must leave in the context it paints into for the layers after it.
std::vector<ContextValue> ContextState(HDC dc) {
    const auto handle = [dc](UINT type) { return static_cast<long long>(reinterpret_cast<intptr_t>(GetCurrentObject(dc, type))); };
    POINT position = {}, viewport = {}, window = {}, brushOrigin = {};
    GetCurrentPositionEx(dc, &position);
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &window);
    GetBrushOrgEx(dc, &brushOrigin);
    return {
        {"pen", handle(OBJ_PEN)},
        {"brush", handle(OBJ_BRUSH)},
        {"font", handle(OBJ_FONT)},
        {"bitmap", handle(OBJ_BITMAP)},
        {"palette", handle(OBJ_PAL)},
        {"text colour", static_cast<long long>(GetTextColor(dc))},
        {"background colour", static_cast<long long>(GetBkColor(dc))},
        {"background mode", GetBkMode(dc)},
        {"drawing mode", GetROP2(dc)},
        {"text alignment", static_cast<long long>(GetTextAlign(dc))},
        {"mapping mode", GetMapMode(dc)},
        {"current position x", position.x},
        {"current position y", position.y},
        {"viewport origin x", viewport.x},
        {"viewport origin y", viewport.y},
        {"window origin x", window.x},
        {"window origin y", window.y},
        {"brush origin x", brushOrigin.x},
        {"brush origin y", brushOrigin.y},
    };
}
}  // namespace

// Layers 2 and 4 take part in every paint and scroll but show nothing: the
// page they paint into keeps every pixel, and its context everything the
// layers after them draw with.
TEST(InertLayers, PaintingAndScrollingLeaveThePageToTheOtherLayers) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    CanvasHost canvas{reader};
    MapLayer map(&canvas);
    ReaderFigureLayer figure(&canvas);
    HDC dc = canvas.DeviceContext();
    CanvasBits bits(canvas);
    ASSERT_TRUE(bits.Ready());
    bits.PaintPatternInto(dc);
    const std::vector<DWORD> page = bits.ReadFrom(dc);

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"the figure layer's paint", [&] { figure.Paint(dc); }},
        {"the map layer's paint", [&] { map.Paint(dc); }},
        {"a scroll down and a paint",
         [&] {
             canvas.SetScrollOffset(300);
             figure.ScrollDown(300);
             map.ScrollDown(300);
             figure.Paint(dc);
             map.Paint(dc);
         }},
        {"a scroll up and a paint",
         [&] {
             canvas.SetScrollOffset(280);
             figure.ScrollUp(20);
             map.ScrollUp(20);
             map.Paint(dc);
             figure.Paint(dc);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        bits.PaintPatternInto(dc);  // each step on the whole page, whatever an earlier one did
        const std::vector<ContextValue> context = ContextState(dc);
        step.run();
        EXPECT_EQ(ChangedPixels(page, bits.ReadFrom(dc), canvas.Width()), "") << "pixels drawn on the page";
        const std::vector<ContextValue> now = ContextState(dc);
        for (size_t i = 0; i < context.size(); ++i)
            EXPECT_EQ(now[i].value, context[i].value) << "the context's " << context[i].name << " changed";
    }
}

// The figure layer only counts its paints, round by three.
TEST(InertLayers, TheFigureLayerCountsItsPaintsRoundByThree) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    CanvasHost canvas{reader};
    ReaderFigureLayer figure(&canvas);
    const unsigned before = FigureLayer::PaintCounter();
    figure.Paint(canvas.DeviceContext());
    EXPECT_EQ(FigureLayer::PaintCounter(), (before + 1) % 3);
    for (int i = 0; i < 3; ++i) figure.Paint(canvas.DeviceContext());
    EXPECT_EQ(FigureLayer::PaintCounter(), (before + 1) % 3);
}

TEST(InertLayers, TheWindowWasMarkedAsInitialisedOnce) {
    StartedReader();
    EXPECT_TRUE(WindowInitGuard::WindowInitialised());
}

namespace {
std::string Text(const TraceLine& line) {
    std::string text;
    for (unsigned i = 0; i < line.Length(); ++i) text += static_cast<char>(line.Text()[i]);
    return text;
}
}  // namespace

TEST(TraceLines, FormatNumbersRectanglesAndTimes) {
    TraceLine line;
    RECT rect = {-5, 1000, 80, 1022};
    TraceLine::AppendRect(line.AppendText("InvalidateRect "), rect);
    EXPECT_EQ(Text(line), "InvalidateRect top - 1000 left - -5 bottom - 1022 right - 80");
    line.EndLine(0);
    EXPECT_EQ(line.Length(), 0u);
    TraceLine::AppendTime(line.AppendText("File duration "), PlayTime(0, 12, 18, 40));
    line.AppendInt(-2147483647 - 1).AppendUnsigned(4294967295u);
    EXPECT_EQ(Text(line), "File duration 0:12:18:40-21474836484294967295");
}

// A line never grows past its buffer, whatever is appended.
TEST(TraceLines, StayWithinTheirBuffer) {
    TraceLine line;
    for (int i = 0; i < 300; ++i) line.AppendText("0123456789");
    EXPECT_LT(line.Length(), 1000u);
    line.EndLine(0);
    EXPECT_EQ(line.Length(), 0u);
}
