/*
 * Works out which byte ranges a playback sends, from the source tree's segment table and the given
 * tracks. The table is parsed once into rows with times in milliseconds. PlaybackPieces walks the
 * rows from a first segment, turning each into a segment piece and a gap piece, with StartByte and
 * EndByte mapping times to aligned bytes that stay within the track's last whole frame. StreamsOf
 * joins the pieces' bytes into one string per device opening, and BytesThrough totals piece
 * lengths up to a given segment.
 */
#include "SpokenTracks.h"

#include "../harness/Paths.h"
#include "../harness/Report.h"
#include "../harness/WorkFolder.h"

#include <sstream>

#ifndef QUILLORAS_SOURCE_DIR
#error "QUILLORAS_SOURCE_DIR must name the source tree"
#endif

namespace e2e::spoken {
namespace {

// Text that does not match all three fields gives 0. For example, "1:02.500" gives
// (1*60+2)*1000+500 = 62500.
unsigned Milliseconds(const std::string& text) {  // "m:ss.mmm"
    unsigned minutes = 0, seconds = 0, millis = 0;
    if (std::sscanf(text.c_str(), "%u:%u.%u", &minutes, &seconds, &millis) != 3) return 0;
    return (minutes * 60 + seconds) * 1000 + millis;
}

std::vector<TableRow> LoadTable() {
    std::vector<TableRow> rows;
    std::string text;
    const std::wstring path = DosPathFromUnix(std::string(QUILLORAS_SOURCE_DIR) + "/edition/segments/segment_table.tsv");
    if (!ReadWholeFile(path, text)) {
        Fail("cannot read the segment table " + Narrow(path));
        return rows;
    }
    std::istringstream lines(text);
    std::string line;
    // The first line holds column names, not data, so it is read and dropped.
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        TableRow row{};
        std::string track, start, end;
        // A line with fewer than seven fields, or with a non-numeric one among the first four, is
        // skipped without a report.
        if (!(fields >> row.index >> row.line >> row.first >> row.last >> track >> start >> end)) continue;
        // Characters 5 and 6 of the track name hold its number, so "mrg9_07.WAV" gives 7.
        row.track = std::atoi(track.substr(5, 2).c_str());  // "mrg9_NN.WAV"
        row.startMs = Milliseconds(start);
        row.endMs = Milliseconds(end);
        rows.push_back(row);
    }
    return rows;
}

unsigned Alignment(const Track& track) {
    // The unit is always even: blockAlign 2 gives 2, 1 gives 2, and 3 gives 6.
    return track.blockAlign % 2 == 0 ? track.blockAlign : 2 * track.blockAlign;
}

// The data's last whole frame.
unsigned Limit(const Track& track) {
    const unsigned size = static_cast<unsigned>(track.data.size());
    // For example, 1001 bytes at blockAlign 4 give a limit of 1000.
    return size - size % track.blockAlign;
}

unsigned StartByte(const Track& track, unsigned ms) {
    // The product is taken in 64 bits so that long times at high rates cannot overflow. For
    // example, 11 ms at 44100 bytes/s with unit 2 gives 485, which aligns down to 484.
    const unsigned long long exact = static_cast<unsigned long long>(ms) * track.avgBytes / 1000;
    if (exact >= Limit(track)) return Limit(track);
    return static_cast<unsigned>(exact - exact % Alignment(track));
}

unsigned EndByte(const Track& track, unsigned ms) {
    unsigned long long exact = static_cast<unsigned long long>(ms) * track.avgBytes / 1000;
    // Rounds up to the unit, so the same 11 ms gives 486 as an end. Values already aligned stay as
    // they are.
    if (exact % Alignment(track)) exact += Alignment(track) - exact % Alignment(track);
    return static_cast<unsigned>(exact < Limit(track) ? exact : Limit(track));
}

// The end of a track as a gap at its end sees it: whole seconds of a length
// taken with the rate's whole thousands.
unsigned TrackEndMs(const Track& track) {
    // For example, 100000 bytes at 44100 bytes/s: 100000 / 44 = 2272 ms, cut to 2000.
    const unsigned ms = static_cast<unsigned>(track.data.size()) / (track.avgBytes / 1000);
    return ms - ms % 1000;
}

}  // namespace

const std::vector<TableRow>& Table() {
    // As a function-local static, the table is loaded on the first call only. A failed read is
    // reported once and leaves the table empty for the rest of the run.
    static const std::vector<TableRow> table = LoadTable();
    return table;
}

std::vector<Piece> PlaybackPieces(int first, int last, const std::vector<const Track*>& tracks) {
    std::vector<Piece> pieces;
    const std::vector<TableRow>& table = Table();
    // A stretch that begins on its track where the stretch before it ended.
    const auto goOn = [&pieces](int segment, int track, unsigned end) {
        // goOn reads pieces.back(), so a piece must already exist. The loop's first row always
        // takes the else branch and pushes one. An end below the start is clamped, so no piece has
        // a negative length.
        const unsigned start = pieces.back().end;
        pieces.push_back({segment, track, start, end > start ? end : start});
    };
    // A negative first gives no pieces, and running past the table's last row stops the walk.
    for (int i = first; i >= 0 && i < static_cast<int>(table.size()); ++i) {
        const TableRow& row = table[i];
        // A track number beyond the vector, or a null entry, counts as a missing track.
        const Track* track = row.track < static_cast<int>(tracks.size()) ? tracks[row.track] : nullptr;
        if (!track) break;  // a missing track ends the playback
        // When the row before is on the same track, the gap pushed after it already ended at this
        // segment's start, aligned up. Going on from there keeps any byte from being sent twice.
        if (i > first && table[i - 1].track == row.track) {
            goOn(i, row.track, EndByte(*track, row.endMs));
        } else {
            pieces.push_back({i, row.track, StartByte(*track, row.startMs), EndByte(*track, row.endMs)});
        }
        // No gap follows the last requested segment or the table's last row.
        if (i == last || i + 1 == static_cast<int>(table.size())) break;
        const TableRow& next = table[i + 1];
        // The gap runs to the next segment's start when that is on the same track. Otherwise it
        // runs to TrackEndMs, because the next row opens another track.
        goOn(-1, row.track, EndByte(*track, next.track == row.track ? next.startMs : TrackEndMs(*track)));
    }
    return pieces;
}

std::vector<std::string> StreamsOf(const std::vector<Piece>& pieces, const std::vector<const Track*>& tracks) {
    std::vector<std::string> streams;
    // With table track numbers 1 to 32, the first piece always opens the first string.
    int openTrack = 0;
    for (const Piece& piece : pieces) {
        if (piece.track != openTrack) {
            streams.emplace_back();
            openTrack = piece.track;
        }
        // A piece of zero length adds no bytes, but its track change still opens a new string.
        if (piece.end > piece.start) streams.back() += tracks[piece.track]->data.substr(piece.start, piece.end - piece.start);
    }
    return streams;
}

size_t BytesThrough(const std::vector<Piece>& pieces, int segment) {
    size_t bytes = 0;
    for (const Piece& piece : pieces) {
        if (piece.end > piece.start) bytes += piece.end - piece.start;
        // The break comes after the addition, so the segment's own bytes are counted. For example,
        // pieces of 100, 50 and 200 bytes, asked for the third one's segment, give 350.
        if (piece.segment == segment) break;
    }
    return bytes;
}

}  // namespace e2e::spoken
