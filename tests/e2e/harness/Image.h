// A captured picture: 32-bit pixels, top row first, 0x00RRGGBB.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};
Rgb FromColorRef(COLORREF color);
std::string Describe(const Rgb& color);  // "(r, g, b)"
inline std::ostream& operator<<(std::ostream& out, const Rgb& color) { return out << Describe(color); }

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    Rgb At(int x, int y) const;  // black outside the picture
    void Set(int x, int y, Rgb color);
    std::uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const std::uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    bool operator==(const Image& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }

    // The part inside `area` (clipped to the picture).
    Image Crop(const RECT& area) const;
    // Enlarged `factor` times in both directions, each new pixel blended from
    // the four old ones around it (bilinear), so that steps stay smooth.
    Image Scaled(int factor) const;
    // How many pixels of `area` match `test`.
    template <typename Test>
    int Count(const RECT& area, Test test) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (x >= 0 && y >= 0 && x < width_ && y < height_ && test(At(x, y))) ++count;
        return count;
    }

    // For looking at a picture after a failure.
    bool SaveBmp(const std::wstring& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

inline std::ostream& operator<<(std::ostream& out, const Image& image) {
    return out << "image of " << image.Width() << "x" << image.Height() << " pixels";
}

}  // namespace e2e
