/*
 * Stores captured pictures and builds new ones from them. Each pixel is packed into one 32-bit
 * word as 0x00RRGGBB, rows top first, and At and Set pack and unpack it, ignoring points outside
 * the picture. Crop and Scaled copy or blend from those rows, and SaveBmp writes them out as an
 * uncompressed 32-bit BMP, reporting each failure through Report's helpers.
 */
#include "Image.h"

#include "Report.h"

#include <algorithm>

namespace e2e {

Rgb FromColorRef(COLORREF color) { return Rgb{GetRValue(color), GetGValue(color), GetBValue(color)}; }

std::string Describe(const Rgb& color) {
    return "(" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " + std::to_string(color.b) + ")";
}

// Negative sizes become 0, so the pixel vector never gets a wrapped, huge size; an empty picture
// holds no pixels.
Image::Image(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_) {}

Rgb Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgb{};
    const std::uint32_t pixel = Row(y)[x];
    return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF)};
}

void Image::Set(int x, int y, Rgb color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = (static_cast<std::uint32_t>(color.r) << 16) | (static_cast<std::uint32_t>(color.g) << 8) |
                static_cast<std::uint32_t>(color.b);
}

Image Image::Crop(const RECT& area) const {
    // Each bound is clamped into the picture and the far edge to at least the near one, so the
    // part never has a negative size: area {-5, 2, 10, 4} on an 8x8 picture gives a part of 8x2.
    const int left = std::clamp<int>(area.left, 0, width_), right = std::clamp<int>(area.right, left, width_);
    const int top = std::clamp<int>(area.top, 0, height_), bottom = std::clamp<int>(area.bottom, top, height_);
    Image part(right - left, bottom - top);
    for (int y = top; y < bottom; ++y) std::copy(Row(y) + left, Row(y) + right, part.Row(y - top));
    return part;
}

namespace {

// Where new pixel `at` of an enlarged line falls between two old pixels:
// the first of them and the weight of the second (pixel centres line up).
struct Between {
    int first;
    double weight;
};
Between Place(int at, int factor, int length) {
    // Maps the new pixel's centre back to old coordinates: with factor 3, pixel 5 gives 5.5 / 3 -
    // 0.5 = 1.33, so old pixel 1 with weight 0.33 of pixel 2, while pixel 0 gives -0.33 and is
    // held at the edge.
    const double source = (at + 0.5) / factor - 0.5;
    if (source <= 0) return {0, 0};
    if (source >= length - 1) return {length - 1, 0};
    const int first = static_cast<int>(source);
    return {first, source - first};
}

// Adding 0.5 before truncating rounds to the nearest integer, since channel values and weights are
// never negative here.
int Blend(int a, int b, double weight) { return static_cast<int>(a + (b - a) * weight + 0.5); }

Rgb Blend(const Rgb& a, const Rgb& b, double weight) {
    return Rgb{Blend(a.r, b.r, weight), Blend(a.g, b.g, weight), Blend(a.b, b.b, weight)};
}

}  // namespace

Image Image::Scaled(int factor) const {
    Image big(width_ * factor, height_ * factor);
    for (int y = 0; y < big.height_; ++y) {
        const Between row = Place(y, factor, height_);
        for (int x = 0; x < big.width_; ++x) {
            const Between column = Place(x, factor, width_);
            // At the last pixel the neighbour is clamped to that same pixel, whose weight is then
            // 0, so At never falls outside.
            const int right = std::min(column.first + 1, width_ - 1), below = std::min(row.first + 1, height_ - 1);
            const Rgb top = Blend(At(column.first, row.first), At(right, row.first), column.weight);
            const Rgb bottom = Blend(At(column.first, below), At(right, below), column.weight);
            big.Set(x, y, Blend(top, bottom, row.weight));
        }
    }
    return big;
}

bool Image::SaveBmp(const std::wstring& path) const {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width_;
    info.biHeight = height_;  // bottom row first: the form every reader of BMP files takes
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    // 32-bit rows are always a multiple of four bytes, so no padding is needed, and on
    // little-endian Windows each 0x00RRGGBB word lies in memory as the blue, green, red, unused
    // bytes a BI_RGB bitmap expects.
    const DWORD pixelBytes = static_cast<DWORD>(pixels_.size() * sizeof(std::uint32_t));
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + pixelBytes;

    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FailWithLastError("creating " + Narrow(path));
    DWORD written = 0;
    bool ok = WriteFile(file, &header, sizeof header, &written, nullptr) &&
              WriteFile(file, &info, sizeof info, &written, nullptr);
    for (int y = height_ - 1; ok && y >= 0; --y)
        ok = WriteFile(file, Row(y), static_cast<DWORD>(width_ * sizeof(std::uint32_t)), &written, nullptr);
    if (!ok) FailWithLastError("writing " + Narrow(path));
    // The handle is closed even after a failed write, and the result is false if any step failed.
    if (!CloseHandle(file)) ok = FailWithLastError("closing " + Narrow(path));
    return ok;
}

}  // namespace e2e
