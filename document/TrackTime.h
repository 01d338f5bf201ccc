#pragma once

// A time inside a track as the segment table stores it. The fields hold
// exactly what was set; nothing normalises them.
class TrackTime {
public:
    TrackTime() = default;
    virtual ~TrackTime() = default;

    void SetTime(int h, int m, int s, int ms) {
        hours = h;
        minutes = m;
        seconds = s;
        milliseconds = ms;
    }
    int Hours() const { return hours; }
    int Minutes() const { return minutes; }
    int Seconds() const { return seconds; }
    int Milliseconds() const { return milliseconds; }

protected:
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

// The sound player's time: the same four fields, convertible to and from a
// 32-bit millisecond count. Not derived from TrackTime: the two only share a shape.
class PlayTime {
public:
    PlayTime() = default;
    PlayTime(int h, int m, int s, int ms) { SetTime(h, m, s, ms); }
    PlayTime(const PlayTime& other) = default;
    PlayTime& operator=(const PlayTime& other) = default;
    virtual ~PlayTime() = default;

    void SetTime(int h, int m, int s, int ms) {
        hours = h;
        minutes = m;
        seconds = s;
        milliseconds = ms;
    }
    int Hours() const { return hours; }
    int Minutes() const { return minutes; }
    int Seconds() const { return seconds; }
    int Milliseconds() const { return milliseconds; }

    // Hours wrap at 60, as the track durations never come near it.
    void FromMilliseconds(unsigned ms);
    // Unsigned 32-bit arithmetic; fields of 60 or more simply add their value.
    unsigned ToMilliseconds() const;

private:
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};
