#pragma once

// Hours, minutes, seconds and milliseconds, held exactly as set: nothing
// normalises them or tests their range.
class TimeFields {
public:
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

// A time inside a track as the segment table stores it.
class TrackTime : public TimeFields {
public:
    TrackTime() = default;
    virtual ~TrackTime() = default;
};

// The sound player's time: the same fields, convertible to and from a 32-bit
// millisecond count. Not a TrackTime: the two only share their fields.
class PlayTime : public TimeFields {
public:
    PlayTime() = default;
    PlayTime(int h, int m, int s, int ms) { SetTime(h, m, s, ms); }
    PlayTime(const PlayTime& other) = default;
    PlayTime& operator=(const PlayTime& other) = default;
    virtual ~PlayTime() = default;

    // Hours wrap at 60, as the track durations never come near it.
    void FromMilliseconds(unsigned ms);
    // Unsigned 32-bit arithmetic; fields of 60 or more simply add their value.
    unsigned ToMilliseconds() const;
};
