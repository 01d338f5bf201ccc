/*
 * Converts a PlayTime to and from milliseconds by dividing down and multiplying back through
 * minutes and seconds.
 */
#include "document/TrackTime.h"

// For 3723456 ms: hours 1, minutes 2, seconds 3, milliseconds 456.
void PlayTime::FromMilliseconds(unsigned ms) {
    hours = static_cast<int>(((ms / 60000u) / 60u) % 60u);
    minutes = static_cast<int>((ms / 60000u) % 60u);
    seconds = static_cast<int>((ms / 1000u) % 60u);
    milliseconds = static_cast<int>(ms % 1000u);
}

unsigned PlayTime::ToMilliseconds() const {
    unsigned total = static_cast<unsigned>(hours) * 60u + static_cast<unsigned>(minutes);
    total = total * 60u + static_cast<unsigned>(seconds);
    return total * 1000u + static_cast<unsigned>(milliseconds);
}
