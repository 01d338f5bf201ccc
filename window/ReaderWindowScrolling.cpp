// Scrolling of the page and the settings file that remembers where the
// reader left off: every step that the reader takes is written at once, so
// there is no save at exit.
#include <limits.h>
#include <stdio.h>
#include <tchar.h>

#include "window/ReaderWindowBase.h"

int ReaderWindowBase::ClientHeight() {
    RECT client = {};
    if (!GetClientRect(hwnd, &client)) return 0;
    return client.bottom - client.top;
}

int ReaderWindowBase::ScrollRatio() { return DocumentHeight() / (ClientHeight() + 1) + 1; }

void ReaderWindowBase::WriteScrollSetting() {
    if (!placeKeptInSettings) return;
    TCHAR text[16];
    _sntprintf(text, sizeof(text) / sizeof(text[0]), TEXT("%d"), scrollOffset);
    text[15] = 0;
    // A read-only settings file only costs the next run its position.
    (void)WritePrivateProfileString(SettingsSection(), ScrollKeyName(), text, SettingsFile());
}

// Every step is told to the layers, in their order, with the requested step
// rather than the change that the bounds allowed, and stored when it is the
// reader's. The moved page is painted before the settings file is written and
// the scroll bar redrawn: it is what the reader waits for, and each of the
// two costs as much again.
void ReaderWindowBase::FinishScroll(int pixels, bool up, unsigned char updateBar, PlaceStep step) {
    const unsigned layerCount = layers.count;
    for (unsigned i = 0; i < layerCount; ++i) {
        Layer* layer = layers.At(i);
        if (!layer) continue;
        if (up) {
            layer->ScrollUp(pixels);
        } else {
            layer->ScrollDown(pixels);
        }
    }
    Invalidate();
    // A window that is hidden, or holds its redraws, paints later.
    (void)UpdateWindow(hwnd);
    if (step == PlaceStep::Reader) WriteScrollSetting();
    if (updateBar == 1) {
        scrollBarPos = scrollOffset / ScrollRatio();
        SetScrollBarPos(scrollBarPos);
    }
}

// The offset stays within the page, from its top to the top of its last
// cell, whatever the step: a hand-edited settings value, a negative step or a
// step that would pass the 32-bit range never shows a blank page. The sum is
// taken in 64 bits, so it cannot wrap around before it is limited.
int ReaderWindowBase::OffsetWithinPage(long long offset) const {
    if (offset > maxScroll) offset = maxScroll;
    if (offset < 0) offset = 0;
    return static_cast<int>(offset);
}

void ReaderWindowBase::ScrollUp(int pixels, unsigned char updateBar) {
    scrollOffset = OffsetWithinPage(static_cast<long long>(scrollOffset) - pixels);
    FinishScroll(pixels, true, updateBar, PlaceStep::Reader);
}

void ReaderWindowBase::ScrollDown(int pixels, unsigned char updateBar) {
    StepDown(pixels, updateBar, PlaceStep::Reader);
}

void ReaderWindowBase::StepDown(int pixels, unsigned char updateBar, PlaceStep step) {
    scrollOffset = OffsetWithinPage(static_cast<long long>(scrollOffset) + pixels);
    FinishScroll(pixels, false, updateBar, step);
}

namespace {
// The saved place as the settings file's text gives it: leading blanks, an
// optional sign and the decimal digits up to the first other character; text
// without a digit there is 0. The system's own reading of a number wraps at
// 32 bits, which would open a place past 2^31 at the top or anywhere within
// the page; here a number beyond the int range stops at its nearest end,
// which lies beyond every page. Digits that run to the end of a full buffer
// are the start of a number longer than the buffer holds, and so beyond
// every page too, whatever digits the buffer caught.
int SavedPlaceFromText(const TCHAR* text, bool bufferFull) {
    while (*text == TEXT(' ') || *text == TEXT('\t')) ++text;
    const bool negative = *text == TEXT('-');
    if (*text == TEXT('-') || *text == TEXT('+')) ++text;
    // The magnitude stops growing one past INT_MAX, which is INT_MIN's.
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    const TCHAR* const digits = text;
    while (*text >= TEXT('0') && *text <= TEXT('9')) {
        magnitude = magnitude * 10 + (*text - TEXT('0'));
        if (magnitude > limit) magnitude = limit;
        ++text;
    }
    if (bufferFull && text != digits && *text == 0) magnitude = limit;
    if (negative) return static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}
}  // namespace

// The saved place may lie beyond this book (a shorter file, or one half
// copied, stands in for the book for a run): the page opens at the nearest
// place it has, and the file keeps the book's place until the reader moves.
// A missing file, or one without a number, opens the page at its top and
// stays as it is until the reader's first step writes the place. A value too
// long for the buffer comes back cut to fill it, just as one of exactly that
// length does, so the buffer holds one character more than the longest value
// read whole, and a value that fills it counts as longer.
void ReaderWindowBase::OpenAtSavedPlace() {
    const DWORD longestPlace = 63;
    TCHAR text[longestPlace + 2];
    const DWORD size = sizeof(text) / sizeof(text[0]);
    DWORD length = GetPrivateProfileString(SettingsSection(), ScrollKeyName(), TEXT(""), text, size, SettingsFile());
    if (length > size - 1) length = size - 1;
    text[length] = 0;
    StepDown(SavedPlaceFromText(text, length > longestPlace), 1, PlaceStep::Opening);
}

void ReaderWindowBase::SetScrollBarPos(int position) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = position;
    (void)SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

namespace {
// A drag's step as an int that is still at least the page's height: a drag
// across the bar of a tall book would pass the 32-bit range if multiplied
// out in it.
int StepWithinInt(long long pixels) {
    if (pixels > INT_MAX) return INT_MAX;
    if (pixels < INT_MIN) return INT_MIN;
    return static_cast<int>(pixels);
}
}  // namespace

void ReaderWindowBase::ThumbTrack(int position) {
    const long long ratio = ScrollRatio();
    const int thumb = static_cast<short>(position & 0xFFFF);
    if (scrollBarPos < thumb) {
        ScrollDown(StepWithinInt(ratio * (static_cast<long long>(thumb) - scrollBarPos)), 0);
    } else {
        ScrollUp(StepWithinInt(ratio * (static_cast<long long>(scrollBarPos) - thumb)), 0);
    }
    scrollBarPos = thumb;
}

void ReaderWindowBase::ThumbPosition(int) { Invalidate(); }

// A new range changes what a unit of the bar stands for, so the box is put
// back where the page stands, and remembered there: a drag measures from it.
void ReaderWindowBase::UpdateScrollRange() {
    const int height = ClientHeight();
    const int document = DocumentHeight();
    if (!(document > height && height > 0)) return;  // the bar keeps what it had
    scrollBarPos = scrollOffset / ScrollRatio();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = height;
    info.nPage = static_cast<UINT>(height / (document / height));
    info.nPos = scrollBarPos;
    (void)SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}
