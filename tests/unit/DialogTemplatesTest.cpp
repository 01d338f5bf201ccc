// The dialog templates and bitmaps in the program's resources: every
// control's class, identifier, text, position, size and kind, read back from
// the compiled resource itself.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/unit/DialogTemplate.h"

namespace {

// Help and Purchase share this style; About lacks WS_POPUP. The dialog style is compared whole,
// not masked, so one extra or missing bit fails the test.
const DWORD kModalPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// Compared unit by unit with the text of its static control, so every character, including the
// escaped quotes and the spaces between sentences, must match the compiled resource.
const std::wstring kInstructions =
    L"In order to have full audio version of the book you need to get this audio book \"Marrowgate 9\" "
    L"ISBN: 0990011223, extract its audio tracks into WAV format files naming accordingly from mrg9_01.wav to "
    L"mrg9_32.wav.";

// One dialog to check: the name labels the trace, the id is looked up with LoadTemplate, and
// expected holds the fields LoadTemplate fills.
struct DialogCase {
    const char* name;
    WORD id;
    DialogTemplate expected;
};

// Controls are listed in template order, because the test pairs them by index. Their styles use
// only bits inside kComparedStyle, because the read style is masked before it is compared. All
// three dialogs set DS_SETFONT, so each has its point size and face read.
std::vector<DialogCase> SpecifiedDialogs() {
    return {
        {"About",
         IDD_ABOUT,
         {WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 22, 17, 230, 87, L"About", 8, L"System",
          {
              {L"Static", -1, L"Quillora Reading Series Version 1.3", 54, 8, 132, 16,
               kShown | SS_LEFT | SS_NOPREFIX | WS_GROUP},
              {L"Button", 1, L"OK", 56, 67, 42, 11, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
              {L"Static", -1, L"Made by the Quilloras reader team", 54, 27, 119, 8, kShown | SS_LEFT},
              {L"Static", -1, L"quilloras@quilloras.example", 54, 38, 119, 8, kShown | SS_LEFT},
              {L"Button", 3, L"More...", 122, 67, 42, 11, kShown | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
              {L"Static", -1, L"www.quilloras.example", 54, 49, 119, 8, kShown | SS_LEFT},
          }}},
        {"Help",
         IDD_HELP,
         {kModalPopup, 100, 100, 190, 117, L"Help", 10, L"Times New Roman",
          {
              {L"Button", 1007, L"OK", 72, 96, 46, 14, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP},
              {L"Static", -1, L"#133", 18, 12, 153, 76, kShown | SS_BITMAP | SS_SUNKEN},
          }}},
        {"Purchase",
         IDD_PURCHASE,
         {kModalPopup, 140, 100, 392, 162, L"The Lantern Quay CD", 8, L"MS Sans Serif",
          {
              {L"Button", 2, L"Cancel", 241, 133, 41, 14, kShown | BS_PUSHBUTTON | WS_TABSTOP},
              {L"Static", -1, L"Quillora Reading Series - version 1.3", 140, 14, 233, 11,
               kShown | SS_LEFT | SS_NOPREFIX | WS_GROUP},
              {L"Static", -1, L"#140", 13, 14, 117, 92, kShown | SS_BITMAP},
              {L"Button", 3, L"In U.S.", 165, 111, 54, 14, kShown | BS_PUSHBUTTON | WS_TABSTOP},
              {L"Button", 5, L"In France", 233, 111, 54, 14, kShown | BS_PUSHBUTTON | WS_TABSTOP},
              {L"Button", 6, L"In Germany", 300, 111, 54, 14, kShown | BS_PUSHBUTTON | WS_TABSTOP},
              {L"Static", -1, kInstructions, 140, 41, 233, 28, kShown | SS_LEFT | SS_NOPREFIX | WS_GROUP},
              {L"Static", -1, L"You can purchase this book from Amazon:", 143, 88, 233, 11,
               kShown | SS_CENTER | SS_NOPREFIX | WS_GROUP},
              {L"Static", -1, L"An appropriate audio file was not found. ", 140, 26, 233, 11,
               kShown | SS_LEFT | SS_NOPREFIX | WS_GROUP},
          }}},
    };
}

TEST(DialogTemplates, HoldEveryControlAsSpecifiedInTemplateOrder) {
    for (const DialogCase& c : SpecifiedDialogs()) {
        SCOPED_TRACE(c.name);
        DialogTemplate read;
        ASSERT_TRUE(LoadTemplate(c.id, read)) << "no dialog template " << c.id;
        EXPECT_EQ(read.style, c.expected.style);
        EXPECT_EQ(read.x, c.expected.x);
        EXPECT_EQ(read.y, c.expected.y);
        EXPECT_EQ(read.cx, c.expected.cx);
        EXPECT_EQ(read.cy, c.expected.cy);
        EXPECT_EQ(read.caption, c.expected.caption);
        EXPECT_EQ(read.pointSize, c.expected.pointSize);
        EXPECT_EQ(read.face, c.expected.face);
        // Stops the dialog here when the counts differ, so the indexed loop below never reads past
        // the shorter vector.
        ASSERT_EQ(read.controls.size(), c.expected.controls.size());
        for (size_t i = 0; i < read.controls.size(); ++i) {
            const ControlTemplate& got = read.controls[i];
            const ControlTemplate& want = c.expected.controls[i];
            // Numbered from 1, so the first control in the template shows as "control 1".
            SCOPED_TRACE("control " + std::to_string(i + 1));
            EXPECT_EQ(got.className, want.className);
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.cx, want.cx);
            EXPECT_EQ(got.cy, want.cy);
            // Only the compared bits count. The unmasked style is printed in hex so that a failure
            // also shows the bits left out.
            EXPECT_EQ(got.style & kComparedStyle, want.style) << std::hex << got.style;
        }
    }
}

// Enter presses a dialog's default button, so a dialog has one at most:
// with two, the dialog manager makes the later one the default. Every other
// button is a plain push button.
TEST(DialogTemplates, HaveTheirOneDefaultButtonOrNone) {
    // Ids of the default push buttons in template order. Purchase has none, and Enter there
    // presses no button.
    const struct {
        const char* name;
        WORD id;
        std::vector<int> defaultButtons;
    } cases[] = {
        {"About", IDD_ABOUT, {IDOK}},
        {"Help", IDD_HELP, {IDC_HELP_OK}},
        {"Purchase", IDD_PURCHASE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTemplate read;
        ASSERT_TRUE(LoadTemplate(c.id, read));
        std::vector<int> defaults;
        for (const ControlTemplate& control : read.controls) {
            if (control.className != L"Button") continue;
            // The low four bits of a button style give its kind. BS_PUSHBUTTON is 0 and
            // BS_DEFPUSHBUTTON is 1, so a check box, radio button or group box fails the else
            // branch.
            const DWORD kind = control.style & 0x0F;
            if (kind == static_cast<DWORD>(BS_DEFPUSHBUTTON)) defaults.push_back(control.id);
            else EXPECT_EQ(kind, static_cast<DWORD>(BS_PUSHBUTTON)) << control.id;
        }
        EXPECT_EQ(defaults, c.defaultButtons);
    }
}

// The size and bit depth stored in a bitmap resource, as the DIB section loaded from it reports
// them.
struct BitmapCase {
    WORD id;
    LONG width, height;
    WORD bitsPerPixel;
};

TEST(DialogBitmaps, HaveTheirSizeAndColourDepth) {
    const BitmapCase cases[] = {{IDB_HELP_INSTRUCTIONS, 266, 141, 4}, {IDB_PURCHASE_COVER, 170, 190, 24}};
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.id);
        // LR_CREATEDIBSECTION keeps the stored format. Without it the bitmap would be converted to
        // the screen's depth, and the DIBSECTION header could not be read.
        HANDLE loaded = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.id), IMAGE_BITMAP, 0, 0,
                                   LR_CREATEDIBSECTION);
        ASSERT_NE(loaded, nullptr);
        DIBSECTION dib = {};
        // GetObjectW returns sizeof(DIBSECTION) only for a DIB section. A shorter count means
        // dsBmih was never filled.
        ASSERT_EQ(GetObjectW(loaded, sizeof dib, &dib), static_cast<int>(sizeof dib));
        EXPECT_EQ(dib.dsBm.bmWidth, c.width);
        EXPECT_EQ(dib.dsBm.bmHeight, c.height);
        EXPECT_EQ(dib.dsBmih.biBitCount, c.bitsPerPixel);
        DeleteObject(loaded);
    }
}

// Black text on white: most of the picture is white paper, a real share of
// it black ink, and the black lies in rows (the lines of text) with white
// rows between them and the two paragraphs.
TEST(DialogBitmaps, HelpInstructionsAreBlackTextOnWhite) {
    HANDLE loaded = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_HELP_INSTRUCTIONS), IMAGE_BITMAP, 0,
                               0, LR_CREATEDIBSECTION);
    ASSERT_NE(loaded, nullptr);
    // A memory DC compatible with the screen takes the bitmap so that GetPixel can read it.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, loaded);
    // rowsSinceInk counts blank rows since the last row with black in it. A gap is counted when a
    // row with ink follows at least three blank rows after earlier ink. For example, ink ends at
    // row 17, rows 18 to 21 are blank, and ink at 22 adds a gap.
    int white = 0, black = 0, other = 0, inkRows = 0, rowsSinceInk = 0, gaps = 0;
    // The loops use the 266 by 141 size that the bitmap test above asserts.
    for (int y = 0; y < 141; ++y) {
        int rowInk = 0;
        for (int x = 0; x < 266; ++x) {
            const COLORREF c = GetPixel(memory, x, y);
            if (c == RGB(255, 255, 255)) ++white;
            else if (c == RGB(0, 0, 0)) ++black, ++rowInk;
            else ++other;
        }
        if (rowInk > 0) {
            if (inkRows > 0 && rowsSinceInk >= 3) ++gaps;
            ++inkRows;
            rowsSinceInk = 0;
        } else {
            ++rowsSinceInk;
        }
    }
    // The previous bitmap goes back into the DC before the DC and the bitmap are deleted, because
    // a bitmap still selected into a DC cannot be deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(loaded);
    // Of 37506 pixels, more than 28129 must be white and more than 750 black.
    EXPECT_GT(white, 266 * 141 * 3 / 4);
    EXPECT_GT(black, 266 * 141 / 50);
    EXPECT_LT(other, black);  // only the smoothed edges of the letters are grey
    // Four gaps separate five blocks of ink.
    EXPECT_GE(gaps, 4) << "expected at least five lines of text";
}

// The instructions stand in the middle of their picture: the ink is as far
// from the left edge as from the right, and from the top as from the bottom,
// within a pixel or two.
TEST(DialogBitmaps, HelpInstructionsStandInTheMiddleOfThePicture) {
    HANDLE loaded = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_HELP_INSTRUCTIONS), IMAGE_BITMAP, 0,
                               0, LR_CREATEDIBSECTION);
    ASSERT_NE(loaded, nullptr);
    BITMAP size = {};
    ASSERT_NE(GetObjectW(loaded, sizeof size, &size), 0);
    // Here the size is taken from the bitmap itself rather than from numbers written into the
    // test.
    const int width = size.bmWidth, height = size.bmHeight;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, loaded);
    // The bounds start out inverted so that the first non-white pixel sets all four. If no pixel
    // does, right stays at -1 below left.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Any pixel that is not pure white counts as ink, grey edges included.
            if (GetPixel(memory, x, y) == RGB(255, 255, 255)) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(loaded);
    ASSERT_GE(right, left) << "no ink at all";
    // Margins count the white columns or rows outside the ink. With a width of 266 and ink from
    // column 20 to 245, both margins are 20.
    const int leftMargin = left, rightMargin = width - 1 - right;
    const int topMargin = top, bottomMargin = height - 1 - bottom;
    EXPECT_LE(abs(leftMargin - rightMargin), 2) << "left " << leftMargin << ", right " << rightMargin;
    EXPECT_LE(abs(topMargin - bottomMargin), 2) << "top " << topMargin << ", bottom " << bottomMargin;
}

}  // namespace
