// Screenshots show what the window has painted by the time the call returns,
// even when painting is slow or comes at the end of a chain of messages.
#include "ProbeSupport.h"

#include "../harness/Image.h"
#include "../harness/Ocr.h"

#include <windows.h>

namespace e2e {
namespace {

const Rgb kFirstColour{200, 30, 40};
const Rgb kSecondColour{30, 160, 60};
const Rgb kBlack{0, 0, 0};

TEST_F(ProbeTest, ScreenshotHoldsTheClientAreaAsPainted) {
    const Image picture = session.Screenshot();
    const RECT client = session.ClientRectOnScreen();
    ASSERT_EQ(picture.Width(), client.right - client.left);
    ASSERT_EQ(picture.Height(), client.bottom - client.top);
    EXPECT_EQ(picture.At(10, 10), kFirstColour);
    EXPECT_EQ(picture.At(100, 100), kBlack);
    EXPECT_EQ(picture.At(139, 139), kBlack);
    EXPECT_EQ(picture.At(140, 140), kFirstColour);
    EXPECT_EQ(picture.At(picture.Width() - 1, picture.Height() - 1), kFirstColour);
    EXPECT_EQ(session.Pixel(120, 120), kBlack);
}

TEST_F(ProbeTest, ScreenshotWaitsForASlowPaint) {
    ASSERT_TRUE(session.Command(2002));  // paints the next colour, taking 300 ms
    EXPECT_EQ(session.Pixel(10, 10), kSecondColour);
}

TEST_F(ProbeTest, ScreenshotWaitsForAChainOfPostedMessages) {
    ASSERT_TRUE(session.Command(2003));  // five self-posted steps, then the next colour
    EXPECT_EQ(session.Pixel(10, 10), kSecondColour);
    const auto log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "CHAIN 1"), log.end());
}

TEST_F(ProbeTest, WindowOpensMaximizedOnTheFixedDesktop) {
    const RECT window = session.WindowRect();
    EXPECT_EQ(window.left, -4);
    EXPECT_EQ(window.top, -4);
    EXPECT_EQ(window.right, 1284);
    EXPECT_EQ(window.bottom, 1028);
    EXPECT_TRUE(session.IsMaximized());
}

TEST_F(ProbeTest, MenuBarStripShowsText) {
    const Image strip = session.MenuBarScreenshot();
    ASSERT_FALSE(strip.Empty());
    EXPECT_EQ(strip.Height(), GetSystemMetrics(SM_CYMENU));
    const Rgb background = FromColorRef(GetSysColor(COLOR_MENU));
    const auto dark = [](const Rgb& c) { return c.r + c.g + c.b < 200; };
    const auto isBackground = [&](const Rgb& c) { return c == background; };
    // "File" and "View" stand at the left; the rest of the bar is empty.
    EXPECT_GT(strip.Count(RECT{0, 0, 80, strip.Height()}, dark), 20);
    EXPECT_EQ(strip.Count(RECT{300, 0, strip.Width(), strip.Height()}, dark), 0);
    EXPECT_GT(strip.Count(RECT{0, 0, strip.Width(), strip.Height()}, isBackground), strip.Width() * strip.Height() / 2);
}

TEST(ImageTest, SavedBitmapReadsBackWithItsPixels) {
    Image picture(3, 2);
    picture.Set(0, 0, {255, 0, 0});
    picture.Set(2, 0, {0, 255, 0});
    picture.Set(1, 1, {0, 0, 255});
    picture.Set(2, 1, {12, 34, 56});
    WorkFolder folder(CurrentTestName());
    ASSERT_TRUE(picture.SaveBmp(folder.File(L"picture.bmp")));

    HBITMAP loaded = static_cast<HBITMAP>(
        LoadImageW(nullptr, folder.File(L"picture.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(loaded, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = -2;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Image read(3, 2);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const int rows = GetDIBits(screen, loaded, 0, 2, read.Row(0), &info, DIB_RGB_COLORS);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_TRUE(DeleteObject(loaded));
    ASSERT_EQ(rows, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) read.Row(y)[x] &= 0xFFFFFF;
    EXPECT_EQ(read, picture);
}

// A phrase looked for in a reading of a whole picture counts the slips of
// its own letters only, wherever in the reading it stands.
TEST(OcrReading, APhraseIsAsFarFromAReadingAsFromItsClosestStretch) {
    const struct {
        const char* reading;
        const char* phrase;
        size_t edits;
    } cases[] = {
        {"clickagaintohideitclickwith", "clickagaintohideit", 0},
        {"xxclickintethetextyy", "clickintothetext", 1},
        {"clickintethetextwiththeleftmousebuttonteview", "thetextwiththeleftmousebuttontoview", 1},
        {"clickagaintstopit", "clickagaintostopit", 1},
        {"zzzz", "clickagain", 10},
        {"", "abc", 3},
        {"abc", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reading) + " / " + c.phrase);
        EXPECT_EQ(EditDistanceWithin(std::string(c.reading), std::string(c.phrase)), c.edits);
    }
}

}  // namespace
}  // namespace e2e
