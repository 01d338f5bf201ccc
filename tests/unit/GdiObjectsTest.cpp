// Every GDI object that the reader makes more than once is released by its
// owner when it is replaced: a start-up that is run again (as the tests and
// the benchmark do) leaves the process with as many GDI objects as before.

#include <gtest/gtest.h>

#include "base/GdiGuards.h"
#include "tests/unit/StartedReader.h"

namespace {

// The process's live GDI objects. Windows counts them for GetGuiResources;
// this Wine does not implement it (0, ERROR_CALL_NOT_IMPLEMENTED), but its
// handle table answers GetObjectType for a bare table index of any live
// object, so a walk over the indexes counts them.
unsigned LiveGdiObjects() {
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counted != 0) return counted;
    unsigned live = 0;
    for (ULONG_PTR index = 1; index <= 0xFFFF; ++index) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++live;
    }
    return live;
}

TEST(GdiObjects, TheCountSeesObjectsComeAndGo) {
    const unsigned before = LiveGdiObjects();
    {
        UniquePen first(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
        UniqueBrush second(CreateSolidBrush(RGB(4, 5, 6)));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(LiveGdiObjects(), before + 2);
        second.Reset(CreateSolidBrush(RGB(7, 8, 9)));
        EXPECT_EQ(LiveGdiObjects(), before + 2) << "the replaced brush is deleted";
    }
    EXPECT_EQ(LiveGdiObjects(), before);
}

TEST(GdiObjects, RepeatedStartUpsLeaveTheirCountAsItWas) {
    ReaderWindow& reader = StartedReader();
    // Both cover pictures, so that every start-up loads them again.
    ASSERT_TRUE(WriteBitmapFile(L"mrgn_1.bmp", 60, 40, RGB(200, 10, 10)));
    ASSERT_TRUE(WriteBitmapFile(L"mrgn_3.bmp", 60, 40, RGB(10, 200, 10)));
    reader.Start();
    PumpMessages();
    ASSERT_NE(reader.GetPictureLayer().PictureAt(1).bitmap.Get(), nullptr);
    const unsigned before = LiveGdiObjects();
    for (int i = 0; i < 10; ++i) {
        reader.Start();
        reader.Invalidate();
        PumpMessages();
    }
    EXPECT_EQ(LiveGdiObjects(), before);
    EXPECT_TRUE(DeleteFileW(L"mrgn_1.bmp") && DeleteFileW(L"mrgn_3.bmp"));
    reader.Start();
    PumpMessages();
}

// A balloon that is up is painted with every paint of the window, which may
// come hundreds of times while the reader scrolls: each paint gives back
// whatever it made.
TEST(GdiObjects, PaintingAShownBalloonAgainAndAgainLeavesTheCountAsItWas) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    BalloonLayer& balloons = reader.GetBalloonLayer();
    const int slot = balloons.ShowBalloon(Point(400, 300), Point(400, 322), TEXT("Wwwww wwwww"), 400, 0);
    ASSERT_TRUE(balloons.Slot(static_cast<unsigned>(slot)).Shown());
    const unsigned before = LiveGdiObjects();
    for (int i = 0; i < 200; ++i) balloons.Paint(reader.DeviceContext());
    EXPECT_EQ(LiveGdiObjects(), before);
    balloons.HideBalloon(slot);
    reader.Invalidate();
    PumpMessages();
}

}  // namespace
