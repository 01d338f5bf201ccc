// What a playback must send to the wave output, worked out from the segment
// table and the track files alone: which stretches of which tracks follow a
// right click, at which bytes, and how they fall into the device's openings.
//
// The rules, as a reader of the tracks would state them: a time t becomes
// byte floor(t x rate / 1000); starts are aligned down and ends up to the
// alignment unit (the format's block, doubled when odd), and nothing passes
// the data's last whole frame. After a segment comes the gap up to the next segment of
// the same track, or, at a track's last segment, up to the end of the track
// (its length as data size / whole thousands of the rate, in whole seconds).
// A stretch that goes on from the one before it on the same track begins
// where that one ended: no byte is played twice.
#pragma once

#include "../harness/WaveFile.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e::spoken {

struct TableRow {
    int index;
    int line;
    int first;
    int last;
    int track;  // 1 to 32
    unsigned startMs;
    unsigned endMs;
};

// The compiled-in table as the source tree keeps it; empty when unreadable.
const std::vector<TableRow>& Table();

using Track = WaveFile;

// One stretch that a playback sends: a segment, or the gap after one (-1).
struct Piece {
    int segment;
    int track;
    unsigned start;
    unsigned end;
};

// Everything a playback from `first` plays until segment `last` has been
// heard (or the table ends), gaps included; `tracks[n]` is track n, and a
// track that is not given ends the playback.
std::vector<Piece> PlaybackPieces(int first, int last, const std::vector<const Track*>& tracks);

// The bytes of the pieces, one string per opening of the device: a change of
// track closes the device and opens another.
std::vector<std::string> StreamsOf(const std::vector<Piece>& pieces, const std::vector<const Track*>& tracks);

// How many bytes of the whole playback come before the end of the piece
// that speaks `segment` (the total when it is not among them).
size_t BytesThrough(const std::vector<Piece>& pieces, int segment);

}  // namespace e2e::spoken
