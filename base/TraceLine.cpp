/*
 * Builds a diagnostic line from text and decimal numbers in a fixed buffer; EndLine ends it, hands
 * it to Flush, which writes nothing, and starts a fresh line.
 */
#include "base/TraceLine.h"

// Keeps room for the line feed and the terminator that EndLine adds.
void TraceLine::Append(TCHAR unit) {
    // Units beyond the room are dropped, so a long line is cut short rather than overrun.
    if (length + 2 < kCapacity) text[length++] = unit;
}

TraceLine& TraceLine::AppendText(const char* source) {
    for (; *source; ++source) Append(static_cast<TCHAR>(static_cast<unsigned char>(*source)));
    return *this;
}

TraceLine& TraceLine::AppendUnsigned(unsigned value) {
    char digits[12];
    unsigned n = 0;
    // Digits come out lowest first and are appended in reverse; the do-while makes 0 give "0".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) Append(static_cast<TCHAR>(digits[--n]));
    unused = 0;
    return *this;
}

TraceLine& TraceLine::AppendInt(int value) {
    if (value < 0) {
        Append(TEXT('-'));
        // Negating as unsigned keeps the smallest int valid: 0u - 0x80000000 is 2147483648.
        return AppendUnsigned(0u - static_cast<unsigned>(value));
    }
    return AppendUnsigned(static_cast<unsigned>(value));
}

TraceLine& TraceLine::AppendRect(TraceLine& line, const RECT& rect) {
    line.AppendText("top - ").AppendInt(rect.top);
    line.AppendText(" left - ").AppendInt(rect.left);
    line.AppendText(" bottom - ").AppendInt(rect.bottom);
    return line.AppendText(" right - ").AppendInt(rect.right);
}

TraceLine& TraceLine::EndLine(int) {
    // Append stops at length 998, so cells 998 and 999 are the last written.
    text[length] = TEXT('\n');
    text[length + 1] = 0;
    Flush(*this);
    length = 0;
    unused = 0;
    return *this;
}

void TraceLine::Flush(const TraceLine&) {}
