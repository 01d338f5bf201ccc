// The compiled-in segment table, filled by the real BookLoader::FillSegmentTable,
// against everything known of the edition's alignment: one named rule per row
// of kRules, each listing what it finds wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FailingAllocations.h"
#include "SegmentBlockFillers.h"
#include "SegmentFacts.h"
#include "document/BookLoader.h"
#include "document/SegmentTable.h"


namespace {

// Every rule reads exactly this many rows, whatever count the table reports, so rows[i] is valid
// for any index below 7714.
constexpr int kEntries = 7714;
// Lines are numbered 0 to 1633; SilentLines scans that whole range, and it expects the last line
// that holds entries to be 1633.
constexpr int kLines = 1634;
using Problems = std::vector<std::string>;

// Turns a minute, second and millisecond reading into milliseconds, e.g. Ms(19, 5, 400) = (19 * 60
// + 5) * 1000 + 400 = 1145400, the unit that Row.start and Row.end use.
constexpr long Ms(int minutes, int seconds, int millis) { return (minutes * 60L + seconds) * 1000 + millis; }

// ---------------------------------------------------------------------------
// The filled table, read into plain rows.
struct Row {
    // track stays -1 when the name cannot be read; valid holds IsValid() as an int so that
    // KnownRows and SameEntry can compare it like the other fields.
    int index = 0, line = 0, first = 0, last = 0, track = -1, valid = 0;
    long start = 0, end = 0;
    int hours = 0, minutes = 0, seconds = 0, millis = 0;  // of both times, the worst field
    bool timeFieldsOk = true;
    // Counts both ends: first 0 and last 1 give 2 characters.
    int chars() const { return last - first + 1; }
    // Length in milliseconds; Timing requires it to be positive for every entry.
    long duration() const { return end - start; }
};

// Accepts only a 12-item name whose last item is the terminator and whose 11 characters are
// "mrg9_", two decimal digits and ".WAV"; "mrg9_07.WAV" gives 7, and any other shape gives -1.
int TrackNumber(const WideString& name) {
    // A null buffer, a different length or a missing terminator fails before any character is
    // read.
    if (!name.items || name.count != 12 || name.items[11] != 0) return -1;
    std::wstring text(name.items.Get(), 11);
    if (text.compare(0, 5, L"mrg9_") != 0 || text.compare(7, 4, L".WAV") != 0) return -1;
    if (text[5] < L'0' || text[5] > L'9' || text[6] < L'0' || text[6] > L'9') return -1;
    return (text[5] - L'0') * 10 + (text[6] - L'0');
}

// A time passes only with zero hours, minutes 0..19, seconds 0..59 and milliseconds 0..990 in
// steps of 10, so 12:34.560 passes and 12:34.565 fails.
bool TimeFieldsOk(const TrackTime& t) {
    return t.Hours() == 0 && t.Minutes() >= 0 && t.Minutes() <= 19 && t.Seconds() >= 0 &&
           t.Seconds() <= 59 && t.Milliseconds() >= 0 && t.Milliseconds() <= 990 &&
           t.Milliseconds() % 10 == 0;
}

// Adds the hours in too, so an out-of-range hour still moves the total that the timing rules
// compare, rather than being hidden.
long ToMs(const TrackTime& t) {
    return ((t.Hours() * 60L + t.Minutes()) * 60 + t.Seconds()) * 1000 + t.Milliseconds();
}

// Copies one segment into plain values; the index argument is only a label, so SameEntry can pass
// 0 for both sides.
Row ReadRow(const Segment& s, int index) {
    Row r;
    r.index = index;
    r.line = s.Line();
    r.first = s.First();
    r.last = s.Last();
    r.track = TrackNumber(s.TrackName());
    r.valid = s.IsValid();
    r.start = ToMs(s.StartTime());
    r.end = ToMs(s.EndTime());
    // Either time being out of range marks the whole row, and TimeFields reports it once.
    r.timeFieldsOk = TimeFieldsOk(s.StartTime()) && TimeFieldsOk(s.EndTime());
    return r;
}

// One snapshot of the filled table that every rule reads; byLine lists each line's entries in
// ascending index order because rows are added in index order.
struct View {
    unsigned count = 0;
    std::vector<Row> rows;
    std::map<int, std::vector<int>> byLine;  // line -> entry indexes

    // Adjacent pairs (i, i + 1) for i from lo to hi - 1, so hi is the last row that gets paired:
    // Pairs(0, kEntries - 1) covers all 7713 neighbours. hi must be below rows.size().
    std::vector<std::pair<const Row*, const Row*>> Pairs(int lo, int hi) const {
        std::vector<std::pair<const Row*, const Row*>> out;
        for (int i = lo; i < hi; ++i) out.emplace_back(&rows[i], &rows[i + 1]);
        return out;
    }
    // A line counts as silent when no entry names it; Silent lists such lines from lo to hi, both
    // included.
    bool HasSegments(int line) const { return byLine.count(line) != 0; }
    std::vector<int> Silent(int lo, int hi) const {
        std::vector<int> out;
        for (int line = lo; line <= hi; ++line)
            if (!HasSegments(line)) out.push_back(line);
        return out;
    }
};
using Pairs = std::vector<std::pair<const Row*, const Row*>>;

// The table is filled once, on first use, through the comma expression in the static initialiser;
// the rules and the fill tests below compare against this same instance.
SegmentTable& FilledTable() {
    static SegmentTable table;
    static const bool filled = (BookLoader::Instance().FillSegmentTable(table), true);
    (void)filled;
    return table;
}

const View& Filled() {
    // Built once on first call, after the table is filled, and then shared read-only by every
    // rule.
    static const View view = [] {
        View v;
        SegmentTable& table = FilledTable();
        v.count = table.count;
        for (int i = 0; i < kEntries; ++i) {
            v.rows.push_back(ReadRow(table.At(static_cast<unsigned>(i)), i));
            // front() of each line's list is therefore the line's earliest entry, which
            // ReadingOrder relies on.
            v.byLine[v.rows.back().line].push_back(i);
        }
        return v;
    }();
    return view;
}

// ---------------------------------------------------------------------------
// Helpers shared by the rules.
template <typename... Args>
std::string Say(Args... args) {
    // Streams every argument in order through a fold expression, e.g. Say("entry ", 5, " is not
    // valid") gives "entry 5 is not valid".
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

// Keeps only neighbours on the same line; steps and shared characters are only measured between
// these.
Pairs SameLine(const Pairs& pairs) {
    Pairs out;
    for (auto& p : pairs)
        if (p.first->line == p.second->line) out.push_back(p);
    return out;
}

// Keeps only neighbours in the same track; a pause is measured only within one track.
Pairs SameTrack(const Pairs& pairs) {
    Pairs out;
    for (auto& p : pairs)
        if (p.first->track == p.second->track) out.push_back(p);
    return out;
}

// Counts, for same-line neighbours, next.first minus previous.last: last 10 and next first 12 add
// one to the count for 2, and 0 means the two share a character.
std::map<int, int> StepCounts(const Pairs& pairs) {
    std::map<int, int> counts;
    for (auto& p : SameLine(pairs)) ++counts[p.second->first - p.first->last];
    return counts;
}

// The seam between entries 1799 and 2700 is never paired, because the two ranges are built
// separately and then joined.
Pairs GroupPairs(const View& v) {
    Pairs a = v.Pairs(1500, 1799), b = v.Pairs(2700, 4799);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Pairs Part3Pairs(const View& v) { return v.Pairs(4800, 7499); }

// Inclusive on both ends, unlike View::Pairs: Rows(v, 4800, 7499) gives 2700 rows.
std::vector<const Row*> Rows(const View& v, int lo, int hi) {
    std::vector<const Row*> out;
    for (int i = lo; i <= hi; ++i) out.push_back(&v.rows[i]);
    return out;
}

// 300 rows from 1500..1799 plus 2100 rows from 2700..4799.
std::vector<const Row*> GroupRows(const View& v) {
    std::vector<const Row*> out = Rows(v, 1500, 1799), more = Rows(v, 2700, 4799);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// The smallest (or largest) value must be `expected` and belong to `holder` alone.
template <typename Key>
void Extreme(Problems& out, const std::vector<std::pair<long, Key>>& values, long expected,
             const Key& holder, bool smallest, const char* what) {
    // values must not be empty; best is the true extreme, while holders collects every entry equal
    // to the expected value, so a tie with another entry is reported even when best matches.
    long best = values.front().first;
    for (auto& v : values) best = smallest ? std::min(best, v.first) : std::max(best, v.first);
    std::vector<Key> holders;
    for (auto& v : values)
        if (v.first == expected) holders.push_back(v.second);
    if (best != expected) out.push_back(Say(what, (smallest ? " min " : " max "), best, " not ", expected));
    // Fails when no entry or more than one entry has the expected value, or when the single one is
    // not the named holder.
    if (holders.size() != 1 || !(holders.front() == holder))
        out.push_back(Say(what, " ", expected, " held by ", holders.size(), " entries"));
}

// Returns the two middle elements of the sorted values as a set: for an odd count they coincide,
// giving one value; for an even count a one-value set matches only if both middles are equal.
// values must not be empty.
std::set<long> MiddleValues(std::vector<long> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return {values[(n - 1) / 2], values[n / 2]};
}

// ---------------------------------------------------------------------------
// What is known of the table: the track runs, the blocks and the known rows,
// generated from the facts that the table's own tools read.
using segment_facts::Block;
using segment_facts::KnownRow;
using segment_facts::TrackCount;
using segment_facts::TrackRun;
using segment_facts::kBlocks;
using segment_facts::kGroupTracks;
using segment_facts::kKnownRows;
using segment_facts::kPart3LinesWithSegments;
using segment_facts::kPart3SilentLinesBefore;
using segment_facts::kTracks;

// ---------------------------------------------------------------------------
// The rules over the whole table.
Problems CountAndValidity(const View& v) {
    // Every one of the 7714 rows must report valid, not just the first count.
    Problems out;
    if (v.count != static_cast<unsigned>(kEntries)) out.push_back(Say("count ", v.count));
    for (auto& r : v.rows)
        if (r.valid != 1) out.push_back(Say("entry ", r.index, " is not valid"));
    return out;
}

Problems TimeFields(const View& v) {
    Problems out;
    for (auto& r : v.rows)
        if (!r.timeFieldsOk) out.push_back(Say("entry ", r.index, ": a time field is out of range"));
    return out;
}

// Track names must read as 1..32. Each known run must cover its entries without a break, must not
// begin one entry earlier than stated, and must match its first and last line and its first start
// and last end.
Problems TrackRuns(const View& v) {
    Problems out;
    for (auto& r : v.rows)
        if (r.track < 1 || r.track > 32) out.push_back(Say("entry ", r.index, ": bad track name"));
    for (const TrackRun& t : kTracks) {
        for (int i = t.firstEntry; i <= t.lastEntry; ++i)
            if (v.rows[i].track != t.track) out.push_back(Say("entry ", i, " not in track ", t.track));
        if (t.firstEntry > 0 && v.rows[t.firstEntry - 1].track == t.track)
            out.push_back(Say("track ", t.track, " begins before entry ", t.firstEntry));
        const Row& a = v.rows[t.firstEntry];
        const Row& z = v.rows[t.lastEntry];
        if (a.line != t.firstLine || z.line != t.lastLine || a.start != t.firstStart || z.end != t.lastEnd)
            out.push_back(Say("track ", t.track, ": lines ", a.line, "..", z.line, ", ", a.start, "..", z.end));
    }
    return out;
}

// Each block's end rows must match the stated lines and tracks, and across all blocks every entry
// must fall in exactly one block, so a gap or an overlap shows up as a count other than 1.
Problems BlockLines(const View& v) {
    Problems out;
    std::vector<int> covered(kEntries, 0);
    for (const Block& b : kBlocks) {
        const Row& a = v.rows[b.firstEntry];
        const Row& z = v.rows[b.lastEntry];
        if (a.line != b.firstLine || z.line != b.lastLine || a.track != b.firstTrack || z.track != b.lastTrack)
            out.push_back(Say("block from ", b.firstEntry, ": lines ", a.line, "..", z.line));
        for (int i = b.firstEntry; i <= b.lastEntry; ++i) ++covered[i];
    }
    for (int i = 0; i < kEntries; ++i)
        if (covered[i] != 1) out.push_back(Say("entry ", i, " in ", covered[i], " blocks"));
    return out;
}

// A fact value of -1 leaves that field unchecked; the other fields are widened to long so one loop
// can compare all six.
Problems KnownRows(const View& v) {
    Problems out;
    for (const KnownRow& k : kKnownRows) {
        const Row& r = v.rows[k.index];
        const long want[] = {k.line, k.first, k.last, k.track, k.start, k.end};
        const long got[] = {r.line, r.first, r.last, r.track, r.start, r.end};
        const char* names[] = {"line", "first", "last", "track", "start", "end"};
        for (int f = 0; f < 6; ++f)
            if (want[f] != -1 && want[f] != got[f])
                out.push_back(Say("entry ", k.index, ": ", names[f], " ", got[f], " not ", want[f]));
    }
    return out;
}

// Durations must span exactly 230..15760 ms, and the pause from one entry's end to the next
// same-track entry's start must be positive and span 10..41120 ms.
Problems Timing(const View& v) {
    Problems out;
    long shortest = v.rows[0].duration(), longest = shortest;
    for (auto& r : v.rows) {
        if (r.start >= r.end) out.push_back(Say("entry ", r.index, " does not start before it ends"));
        shortest = std::min(shortest, r.duration());
        longest = std::max(longest, r.duration());
    }
    if (shortest != 230 || longest != 15760) out.push_back(Say("durations ", shortest, "..", longest));
    long least = 1L << 30, most = 0;
    for (auto& p : SameTrack(v.Pairs(0, kEntries - 1))) {
        long pause = p.second->start - p.first->end;
        if (pause <= 0) out.push_back(Say("entries ", p.first->index, ", ", p.second->index, " touch"));
        least = std::min(least, pause);
        most = std::max(most, pause);
    }
    if (least != 10 || most != 41120) out.push_back(Say("pauses ", least, "..", most));
    return out;
}

// Lines never go back, tracks change only between lines, every line's earliest entry starts at
// character 0, and every segment covers at least two characters.
Problems ReadingOrder(const View& v) {
    Problems out;
    for (auto& p : v.Pairs(0, kEntries - 1)) {
        if (p.second->line < p.first->line) out.push_back(Say("line goes back at ", p.second->index));
        if (p.first->track != p.second->track && p.first->line == p.second->line)
            out.push_back(Say("track changes inside line ", p.second->line));
    }
    for (auto& [line, entries] : v.byLine)
        if (v.rows[entries.front()].first != 0) out.push_back(Say("line ", line, " starts after 0"));
    for (auto& r : v.rows)
        if (r.last <= r.first) out.push_back(Say("entry ", r.index, ": last not after first"));
    return out;
}

// 239 of the 1634 lines hold no segments; the listed lines must be among them, 1629 must be the
// last of them, and the highest line holding entries must be 1633.
Problems SilentLines(const View& v) {
    Problems out;
    std::vector<int> silent = v.Silent(0, kLines - 1);
    if (silent.size() != 239) out.push_back(Say(silent.size(), " lines without segments"));
    for (int line : {2, 4, 6, 8, 10, 11, 21, 23, 165, 166, 598, 599, 1028, 1029, 1146, 1147, 1205, 1206,
                     1389, 1390, 1589, 1590, 1629})
        if (v.HasSegments(line)) out.push_back(Say("line ", line, " has segments"));
    if (silent.back() != 1629) out.push_back(Say("last line without segments ", silent.back()));
    if (v.byLine.rbegin()->first != kLines - 1) out.push_back("entries beyond the book's last line");
    return out;
}

Problems Steps(const View& v) {
    Problems out;
    const std::map<int, int> want = {{0, 10}, {1, 93}, {2, 6051}, {3, 15}, {4, 148}, {5, 1}, {14, 1}};
    if (StepCounts(v.Pairs(0, kEntries - 1)) != want) out.push_back("step counts of the whole table");
    for (auto& p : SameLine(v.Pairs(0, kEntries - 1)))
        if (p.second->first == p.first->last &&
            (p.first->track != 1 || p.first->line < 33 || p.first->line > 48))
            out.push_back(Say("shared character on line ", p.first->line));
    std::set<int> sharedLines;
    for (auto& p : SameLine(v.Pairs(0, kEntries - 1)))
        if (p.second->first == p.first->last) sharedLines.insert(p.first->line);
    if (sharedLines.empty() || *sharedLines.begin() != 33 || *sharedLines.rbegin() != 48)
        out.push_back("shared characters do not run from line 33 to line 48");
    return out;
}

Problems SegmentsPerLine(const View& v) {
    Problems out;
    size_t most = 0;
    int singles = 0, holders = 0;
    for (auto& [line, entries] : v.byLine) {
        most = std::max(most, entries.size());
        singles += entries.size() == 1;
    }
    for (auto& [line, entries] : v.byLine) holders += entries.size() == most;
    if (most != 38 || v.byLine.at(264).size() != 38 || holders != 1) out.push_back(Say("most segments ", most));
    if (singles != 261) out.push_back(Say(singles, " single-segment lines"));
    return out;
}

// The largest last character, 990, must belong to entry 4061 alone, and the latest end, 1145400
// ms, to entry 7480 alone.
Problems LargestLastAndLatestEnd(const View& v) {
    Problems out;
    std::vector<std::pair<long, int>> lasts, ends;
    for (auto& r : v.rows) {
        lasts.emplace_back(r.last, r.index);
        ends.emplace_back(r.end, r.index);
    }
    Extreme(out, lasts, 990, 4061, false, "last character");
    Extreme(out, ends, Ms(19, 5, 400), 7480, false, "end time");
    return out;
}

// ---------------------------------------------------------------------------
// Entries 1500..1799 and 2700..4799.
Problems GroupFields(const View& v) {
    // Over the 2400 group rows: lines must fall within 276..321 or 517..1053, spans must run
    // 2..153 characters, the largest last must be 990, every end must fall before 15:00.000, and
    // the tracks must be exactly the twelve listed.
    Problems out;
    int fewest = 1 << 30, most = 0, largestLast = 0;
    long latest = 0;
    std::set<int> tracks;
    for (const Row* r : GroupRows(v)) {
        if (!((r->line >= 276 && r->line <= 321) || (r->line >= 517 && r->line <= 1053)))
            out.push_back(Say("entry ", r->index, " on line ", r->line));
        fewest = std::min(fewest, r->chars());
        most = std::max(most, r->chars());
        largestLast = std::max(largestLast, r->last);
        latest = std::max(latest, r->end);
        tracks.insert(r->track);
    }
    if (fewest != 2 || most != 153) out.push_back(Say("characters ", fewest, "..", most));
    if (largestLast != 990) out.push_back(Say("largest last ", largestLast));
    if (latest >= Ms(15, 0, 0)) out.push_back("a time beyond 14 minutes");
    if (tracks != std::set<int>{6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) out.push_back("tracks of the group");
    return out;
}

// Same checks as TrackRuns for the runs inside the group, except the check that a run does not
// begin earlier.
Problems PartTracks(const View& v) {
    Problems out;
    for (const TrackRun& t : kGroupTracks) {
        for (int i = t.firstEntry; i <= t.lastEntry; ++i)
            if (v.rows[i].track != t.track) out.push_back(Say("entry ", i, " not in track ", t.track));
        const Row& a = v.rows[t.firstEntry];
        const Row& z = v.rows[t.lastEntry];
        if (a.line != t.firstLine || z.line != t.lastLine || a.start != t.firstStart || z.end != t.lastEnd)
            out.push_back(Say("track ", t.track, " from entry ", t.firstEntry));
    }
    return out;
}

// A pause is credited to the earlier entry of its pair, so entry 4672 is the one that ends just
// before the 10 ms pause.
Problems GroupDurationsAndPauses(const View& v) {
    Problems out;
    std::vector<std::pair<long, int>> durations;
    for (const Row* r : GroupRows(v)) durations.emplace_back(r->duration(), r->index);
    Extreme(out, durations, 240, 4191, true, "duration");
    Extreme(out, durations, 8340, 3292, false, "duration");
    std::vector<std::pair<long, int>> pauses;
    for (auto& p : SameTrack(GroupPairs(v))) pauses.emplace_back(p.second->start - p.first->end, p.first->index);
    Extreme(out, pauses, 10, 4672, true, "pause");
    Extreme(out, pauses, 2820, 3472, false, "pause");
    return out;
}

// 1901 of the group's 2398 pairs share a line, and the step counts add up to that: 12 + 1838 + 3 +
// 47 + 1 = 1901.
Problems GroupSteps(const View& v) {
    Problems out;
    Pairs pairs = GroupPairs(v);
    if (SameLine(pairs).size() != 1901) out.push_back(Say(SameLine(pairs).size(), " pairs on one line"));
    if (StepCounts(pairs) != std::map<int, int>{{1, 12}, {2, 1838}, {3, 3}, {4, 47}, {14, 1}})
        out.push_back("step counts of the group");
    return out;
}

// Where the track changes between neighbours, at most two silent lines lie between them, the new
// track's first entry starts at character 0, and it starts between 240 and 9420 ms.
Problems GroupTrackChanges(const View& v) {
    Problems out;
    for (auto& p : GroupPairs(v)) {
        const Row& a = *p.first;
        const Row& b = *p.second;
        if (a.track == b.track) continue;
        int between = b.line - a.line - 1;
        if (between < 0 || between > 2 || b.first != 0) out.push_back(Say("track change at ", b.index));
        if (b.start < 240 || b.start > Ms(0, 9, 420)) out.push_back(Say("track ", b.track, " starts at ", b.start));
    }
    return out;
}

Problems GroupLines(const View& v) {
    Problems out;
    std::map<int, std::vector<int>> perLine;
    for (const Row* r : GroupRows(v)) perLine[r->line].push_back(r->index);
    size_t most = 0;
    for (auto& [line, entries] : perLine) most = std::max(most, entries.size());
    std::vector<int> line857;
    for (int i = 4035; i <= 4061; ++i) line857.push_back(i);
    int holders = 0;
    for (auto& [line, entries] : perLine) holders += entries.size() == most;
    if (most != 27 || perLine[857] != line857 || holders != 1) out.push_back(Say("most on one line ", most));
    if (perLine.size() != 499) out.push_back(Say(perLine.size(), " lines"));
    if (!v.Silent(276, 321).empty()) out.push_back("a line of 276..321 without segments");
    std::vector<int> silent = v.Silent(517, 1053);
    if (silent.size() != 84) out.push_back(Say(silent.size(), " silent lines in 517..1053"));
    std::vector<std::pair<int, int>> inRow;
    for (size_t k = 0; k + 1 < silent.size(); ++k)
        if (silent[k + 1] == silent[k] + 1) inRow.emplace_back(silent[k], silent[k + 1]);
    if (inRow != std::vector<std::pair<int, int>>{{598, 599}, {1028, 1029}}) out.push_back("silent lines in a row");
    return out;
}

// The listed seams fall inside a line, so both neighbours sit on the given line; seams 1500 and
// 3300 fall between lines; no seam falls at a track change; and 1120 ms passes across seam 1500.
Problems GroupSeams(const View& v) {
    Problems out;
    const std::pair<int, int> insideLine[] = {{1800, 321}, {2700, 517}, {3000, 590}, {3600, 741},
                                              {3900, 832}, {4200, 900}, {4500, 978}, {4800, 1053}};
    for (auto [entry, line] : insideLine)
        if (v.rows[entry - 1].line != line || v.rows[entry].line != line) out.push_back(Say("seam ", entry));
    for (int entry : {1500, 3300})
        if (v.rows[entry - 1].line == v.rows[entry].line) out.push_back(Say("seam ", entry, " inside a line"));
    for (int entry : {1500, 1800, 2700, 3000, 3300, 3600, 3900, 4200, 4500, 4800})
        if (v.rows[entry - 1].track != v.rows[entry].track) out.push_back(Say("seam ", entry, " at a track change"));
    if (v.rows[1500].start - v.rows[1499].end != 1120) out.push_back("pause before entry 1500");
    return out;
}

// ---------------------------------------------------------------------------
// Entries 4800..7499.
Problems Part3Fields(const View& v) {
    // Over entries 4800..7499, each extreme must belong to one named entry alone; entry 5086 holds
    // both the widest span, 178 characters, and the longest duration.
    Problems out;
    std::vector<std::pair<long, int>> lasts, chars, durations;
    for (const Row* r : Rows(v, 4800, 7499)) {
        if (r->line < 1053 || r->line > 1596) out.push_back(Say("entry ", r->index, " on line ", r->line));
        lasts.emplace_back(r->last, r->index);
        chars.emplace_back(r->chars(), r->index);
        durations.emplace_back(r->duration(), r->index);
    }
    Extreme(out, lasts, 869, 7414, false, "last character");
    Extreme(out, chars, 3, 5639, true, "characters");
    Extreme(out, chars, 178, 5086, false, "characters");
    Extreme(out, durations, 240, 5853, true, "duration");
    Extreme(out, durations, 11410, 5086, false, "duration");
    return out;
}

// Counts distinct lines per track against the facts; a track missing from the rows counts as 0
// lines. A track change must start at 4710 ms for track 27, and within 220..460 ms for any other
// track.
Problems Part3LinesPerTrack(const View& v) {
    Problems out;
    std::map<int, std::set<int>> lines;
    for (const Row* r : Rows(v, 4800, 7499)) lines[r->track].insert(r->line);
    for (const TrackCount& want : kPart3LinesWithSegments)
        if (lines[want.track].size() != static_cast<size_t>(want.count))
            out.push_back(Say("track ", want.track, ": ", lines[want.track].size(), " lines"));
    for (auto& p : Part3Pairs(v)) {
        const Row& b = *p.second;
        if (p.first->track == b.track) continue;
        bool ok = b.track == 27 ? b.start == Ms(0, 4, 710) : (b.start >= 220 && b.start <= 460);
        if (!ok) out.push_back(Say("track ", b.track, " starts at ", b.start));
    }
    return out;
}

// Each 300-entry block must touch the stated number of distinct lines; of the seams 5100..7200,
// exactly five split a line and only 6600 changes track.
Problems Part3Blocks(const View& v) {
    Problems out;
    const std::pair<int, size_t> distinct[] = {{4800, 45}, {5100, 49}, {5400, 42}, {5700, 75}, {6000, 59},
                                               {6300, 40}, {6600, 52}, {6900, 44}, {7200, 54}};
    for (auto [first, count] : distinct) {
        std::set<int> lines;
        for (const Row* r : Rows(v, first, first + 299)) lines.insert(r->line);
        if (lines.size() != count) out.push_back(Say("block from ", first, ": ", lines.size(), " lines"));
    }
    std::vector<int> sharedLines, trackChanges;
    for (int seam = 5100; seam <= 7200; seam += 300) {
        if (v.rows[seam - 1].line == v.rows[seam].line) sharedLines.push_back(v.rows[seam].line);
        if (v.rows[seam - 1].track != v.rows[seam].track) trackChanges.push_back(seam);
    }
    if (sharedLines != std::vector<int>{1220, 1303, 1370, 1477, 1532}) out.push_back("lines across seams");
    if (trackChanges != std::vector<int>{6600}) out.push_back("track changes at seams");
    return out;
}

// 2245 of part three's 2699 pairs share a line, matching 10 + 2179 + 4 + 52.
Problems Part3Steps(const View& v) {
    Problems out;
    Pairs pairs = Part3Pairs(v);
    if (SameLine(pairs).size() != 2245) out.push_back(Say(SameLine(pairs).size(), " pairs on one line"));
    if (StepCounts(pairs) != std::map<int, int>{{1, 10}, {2, 2179}, {3, 4}, {4, 52}})
        out.push_back("step counts of part three");
    return out;
}

Problems Part3Lines(const View& v) {
    Problems out;
    std::map<int, int> perLine;
    for (const Row* r : Rows(v, 4800, 7499)) ++perLine[r->line];
    int most = 0, singles = 0, holders = 0;
    for (auto [line, n] : perLine) {
        most = std::max(most, n);
        singles += n == 1;
    }
    for (auto [line, n] : perLine) holders += n == most;
    if (most != 23 || perLine[1063] != 23 || holders != 1) out.push_back(Say("most on one line ", most));
    if (singles != 84) out.push_back(Say(singles, " single-segment lines"));
    if (perLine.size() != 455) out.push_back(Say(perLine.size(), " lines hold segments"));
    return out;
}

// Within a track, neighbours are at most one silent line apart, and these gaps must total 75. At a
// track change the gap must equal the stated count for the new track, and before.at throws for a
// track that the facts do not list.
Problems Part3SilentLines(const View& v) {
    Problems out;
    std::map<int, int> before;
    for (const TrackCount& silent : kPart3SilentLinesBefore) before[silent.track] = silent.count;
    int inside = 0;
    for (auto& p : Part3Pairs(v)) {
        int gap = p.second->line - p.first->line - 1;
        if (p.first->track == p.second->track) {
            if (gap > 1) out.push_back(Say("silent lines in a row after line ", p.first->line));
            inside += std::max(gap, 0);
        } else if (gap != before.at(p.second->track)) {
            out.push_back(Say(gap, " silent lines before track ", p.second->track));
        }
    }
    if (inside != 75) out.push_back(Say(inside, " silent lines inside tracks"));
    return out;
}

// A step of 0 lines is a pause within a line, 1 is a pause to the next line, and any larger step
// is a pause across silent lines. Since Part3SilentLines allows at most one silent line within a
// track, acrossSilent holds the same 75 gaps that it counts.
Problems Part3Pauses(const View& v) {
    Problems out;
    std::vector<std::pair<long, int>> pauses;
    std::vector<long> inLine, nextLine, acrossSilent;
    for (auto& p : SameTrack(Part3Pairs(v))) {
        long pause = p.second->start - p.first->end;
        pauses.emplace_back(pause, p.first->index);
        int step = p.second->line - p.first->line;
        (step == 0 ? inLine : step == 1 ? nextLine : acrossSilent).push_back(pause);
    }
    Extreme(out, pauses, 20, 6268, true, "pause");
    Extreme(out, pauses, 2780, 5612, false, "pause");
    if (MiddleValues(inLine) != std::set<long>{560}) out.push_back("median pause inside a line");
    if (*std::max_element(inLine.begin(), inLine.end()) != 1770) out.push_back("longest pause inside a line");
    std::vector<long> allChanges = nextLine;
    allChanges.insert(allChanges.end(), acrossSilent.begin(), acrossSilent.end());
    if (MiddleValues(nextLine) != std::set<long>{1100} || MiddleValues(allChanges) != std::set<long>{1100})
        out.push_back("median pause to the next line");
    int longOnes = 0, shortOnes = 0;
    for (long pause : acrossSilent) {
        // The two bands account for all 75 pauses across a silent line only if 65 + 10 = 75, which
        // the check below requires.
        longOnes += pause >= 2500 && pause <= 2770;
        shortOnes += pause >= 740 && pause <= 1920;
    }
    if (acrossSilent.size() != 75 || longOnes != 65 || shortOnes != 10) out.push_back("pauses across silent lines");
    return out;
}

// The ends of part three join their neighbours inside one line and track: 7499 to 7500 steps 2
// characters after a 500 ms pause.
Problems Part3HandOvers(const View& v) {
    Problems out;
    const Row& a = v.rows[7499];
    const Row& b = v.rows[7500];
    if (a.line != b.line || a.track != b.track || b.first - a.last != 2 || b.start - a.end != 500)
        out.push_back("entry 7499 to 7500");
    if (v.rows[4799].line != v.rows[4800].line || v.rows[4799].track != v.rows[4800].track)
        out.push_back("entry 4799 to 4800");
    return out;
}

// Pairs a test name with a check that returns every problem it finds, empty when the rule holds.
struct Rule {
    const char* name;
    Problems (*check)(const View&);
};

// Each name becomes a test name in the instantiation below, so the names must be unique and made
// only of letters, digits and underscores.
const Rule kRules[] = {
    {"CountAndValidity", CountAndValidity},
    {"TimeFields", TimeFields},
    {"TrackRuns", TrackRuns},
    {"BlockLines", BlockLines},
    {"KnownRows", KnownRows},
    {"Timing", Timing},
    {"ReadingOrder", ReadingOrder},
    {"SilentLines", SilentLines},
    {"Steps", Steps},
    {"SegmentsPerLine", SegmentsPerLine},
    {"LargestLastAndLatestEnd", LargestLastAndLatestEnd},
    {"GroupFields", GroupFields},
    {"PartTracks", PartTracks},
    {"GroupDurationsAndPauses", GroupDurationsAndPauses},
    {"GroupSteps", GroupSteps},
    {"GroupTrackChanges", GroupTrackChanges},
    {"GroupLines", GroupLines},
    {"GroupSeams", GroupSeams},
    {"Part3Fields", Part3Fields},
    {"Part3LinesPerTrack", Part3LinesPerTrack},
    {"Part3Blocks", Part3Blocks},
    {"Part3Steps", Part3Steps},
    {"Part3Lines", Part3Lines},
    {"Part3SilentLines", Part3SilentLines},
    {"Part3Pauses", Part3Pauses},
    {"Part3HandOvers", Part3HandOvers},
};

// Lets gtest print a parameter by its rule name instead of dumping its bytes.
void PrintTo(const Rule& rule, std::ostream* out) { *out << rule.name; }

class SegmentTableRule : public testing::TestWithParam<Rule> {};

TEST_P(SegmentTableRule, Holds) {
    // Shows at most 20 problems one by one, then the total, so a badly filled table still gives a
    // readable report.
    Problems problems = GetParam().check(Filled());
    for (size_t k = 0; k < problems.size() && k < 20; ++k) ADD_FAILURE() << problems[k];
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems";
}

INSTANTIATE_TEST_SUITE_P(Filled, SegmentTableRule, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// How the table is filled.
bool SameEntry(const Segment& a, const Segment& b) {
    // Compares every stored field except the index, which is 0 on both sides, and the time-range
    // flag.
    Row x = ReadRow(a, 0), y = ReadRow(b, 0);
    return x.line == y.line && x.first == y.first && x.last == y.last && x.track == y.track &&
           x.start == y.start && x.end == y.end && x.valid == y.valid;
}

// The initialiser's own entries close the list of blocks; the fillers are
// called in the order of the others.
TEST(SegmentTableFill, TheFillersAreCalledInTheBlocksOrder) {
    // The count of fillers and the count of blocks are both taken at compile time from the array
    // sizes.
    const size_t fillers = sizeof(kSegmentBlockFillers) / sizeof(kSegmentBlockFillers[0]);
    ASSERT_EQ(fillers + 1, sizeof(kBlocks) / sizeof(kBlocks[0]));
    for (size_t i = 0; i < fillers; ++i) {
        EXPECT_EQ(static_cast<unsigned>(kBlocks[i].firstEntry), kSegmentBlockFillers[i].firstEntry) << i;
        EXPECT_EQ(static_cast<unsigned>(kBlocks[i].lastEntry), kSegmentBlockFillers[i].lastEntry) << i;
    }
}

// Each filler runs alone on a fresh, sized table: entries outside its range must stay invalid, and
// those inside must match the fully filled table.
TEST(SegmentTableFill, EachBlockFillerWritesOnlyItsOwnEntries) {
    for (const SegmentBlockFiller& block : kSegmentBlockFillers) {
        SegmentTable table;
        ASSERT_TRUE(table.Resize(kEntries));
        block.fill(table);
        for (unsigned i = 0; i < static_cast<unsigned>(kEntries); ++i) {
            bool own = i >= block.firstEntry && i <= block.lastEntry;
            const Segment& s = table.At(i);
            // ASSERT ends the whole test at the first stray or missing entry, instead of repeating
            // the failure thousands of times.
            ASSERT_EQ(own ? 1 : 0, s.IsValid()) << "filler from " << block.firstEntry << ", entry " << i;
            if (own) {
                ASSERT_TRUE(SameEntry(s, FilledTable().At(i))) << "entry " << i;
            }
        }
    }
}

// Runs the fillers sorted by first entry rather than in their array order and compares entries
// below 7500 with the filled table, showing that the order of the fillers does not change what
// they write.
TEST(SegmentTableFill, FillingInIndexOrderGivesTheSameTable) {
    SegmentTable ascending;
    ASSERT_TRUE(ascending.Resize(kEntries));
    std::vector<const SegmentBlockFiller*> order;
    for (const SegmentBlockFiller& block : kSegmentBlockFillers) order.push_back(&block);
    std::sort(order.begin(), order.end(),
              [](const SegmentBlockFiller* a, const SegmentBlockFiller* b) { return a->firstEntry < b->firstEntry; });
    for (const SegmentBlockFiller* block : order) block->fill(ascending);
    for (int i = 0; i < 7500; ++i)
        ASSERT_TRUE(SameEntry(ascending.At(static_cast<unsigned>(i)), FilledTable().At(static_cast<unsigned>(i))))
            << "entry " << i;
}

// Filling a table that is already filled must leave the count at 7714 and every entry unchanged.
TEST(SegmentTableFill, RefillingGivesTheSameValues) {
    SegmentTable table;
    BookLoader::Instance().FillSegmentTable(table);
    BookLoader::Instance().FillSegmentTable(table);
    ASSERT_EQ(static_cast<unsigned>(kEntries), table.count);
    for (int i = 0; i < kEntries; ++i)
        ASSERT_TRUE(SameEntry(table.At(static_cast<unsigned>(i)), FilledTable().At(static_cast<unsigned>(i))));
}

TEST(SegmentTableFill, FailedSizingLeavesAnEmptyTableWhoseFallbackHoldsTheLastEntry) {
    SegmentTable table;
    {
        FailingAllocations failing(1);  // only the table's own sizing fails
        BookLoader::Instance().FillSegmentTable(table);
    }
    EXPECT_EQ(0u, table.count);
    EXPECT_EQ(nullptr, table.items.Get());
    // 7713 here only labels the row; ReadRow does not use it for lookup.
    Row fallback = ReadRow(table.fallback, 7713);
    EXPECT_EQ(1633, fallback.line);
    EXPECT_EQ(32, fallback.first);
    EXPECT_EQ(47, fallback.last);
    EXPECT_EQ(32, fallback.track);
    EXPECT_EQ(Ms(9, 33, 680), fallback.start);
    EXPECT_EQ(Ms(9, 34, 360), fallback.end);
    EXPECT_EQ(1, fallback.valid);
}

// With no sizing, each write the filler makes lands in the fallback, so what remains is the last
// entry it writes, 7499.
TEST(SegmentTableFill, AFillerOnAnUnsizedTableWritesItsLastEntryIntoTheFallback) {
    SegmentTable table;
    FillSegments7200To7499(table);
    EXPECT_EQ(0u, table.count);
    EXPECT_TRUE(SameEntry(table.fallback, FilledTable().At(7499u)));
}

}  // namespace
