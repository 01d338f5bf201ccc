#pragma once

#include <windows.h>

// A diagnostic line built on the stack. It is written nowhere: the reader
// keeps no log, but the places that would report stay marked.
class TraceLine {
public:
    TraceLine() = default;
    virtual ~TraceLine() = default;

    TraceLine& AppendText(const char* text);
    TraceLine& AppendUnsigned(unsigned value);
    TraceLine& AppendInt(int value);
    TraceLine& EndLine(int unused);
    // Hours, minutes, seconds and milliseconds of any of the program's times.
    template <typename Time>
    static TraceLine& AppendTime(TraceLine& line, Time time) {
        line.AppendUnsigned(static_cast<unsigned>(time.Hours())).AppendText(":");
        line.AppendUnsigned(static_cast<unsigned>(time.Minutes())).AppendText(":");
        line.AppendUnsigned(static_cast<unsigned>(time.Seconds())).AppendText(":");
        return line.AppendUnsigned(static_cast<unsigned>(time.Milliseconds()));
    }
    static TraceLine& AppendRect(TraceLine& line, const RECT& rect);
    static void Flush(const TraceLine& line);

    unsigned Length() const { return length; }
    const TCHAR* Text() const { return text; }

private:
    static constexpr unsigned kCapacity = 1000;
    void Append(TCHAR unit);

    // Inert: part of the line's record, cleared by the number appends and
    // EndLine; nothing reads it.
    int unused = 0;
    unsigned length = 0;
    TCHAR text[kCapacity] = {};
};
