#include "audio/SegmentAudioPlayer.h"

#include "audio/AudioLock.h"
#include "audio/CurrentFileDuration.h"

namespace {
// Names are the same track when they hold the same units, compared over the
// whole count: a difference of case is another track.
bool SameName(const WideString& a, const WideString& b) {
    if (a.count != b.count) return false;
    for (unsigned i = 0; i < a.count; ++i) {
        if (a.At(i) != b.At(i)) return false;
    }
    return true;
}
}  // namespace

SegmentAudioPlayer::SegmentAudioPlayer(PlaybackHost* ownerWindow) : owner(ownerWindow) { (void)unusedFlag; }

SegmentAudioPlayer::~SegmentAudioPlayer() { (void)Shutdown(INFINITE); }

unsigned SegmentAudioPlayer::Play(unsigned index) {
    {
        ScopedLock guard(AudioLock());
        firstSegment = static_cast<int>(index);
    }
    return StartThread();
}

bool SegmentAudioPlayer::PrepareFirst() {
    {
        ScopedLock guard(AudioLock());
        currentSegment = firstSegment;
    }
    Segment segment;
    (void)owner->GetSegment(static_cast<unsigned>(currentSegment), segment);  // out of range: the fallback, which opens nothing
    SetCurrentRange(PlayRange(segment, currentSegment));
    afterGap = false;
    return true;
}

bool SegmentAudioPlayer::Advance() {
    Segment segment;
    bool more = true;
    if (!afterGap) {
        afterGap = true;
        more = BuildGap(segment);
    } else {
        (void)owner->GetSegment(static_cast<unsigned>(currentSegment), segment);
        afterGap = false;
    }
    SetCurrentRange(PlayRange(segment, currentSegment));
    return more;
}

bool SegmentAudioPlayer::BuildGap(Segment& gap) {
    Segment before;
    Segment after;
    (void)owner->GetSegment(static_cast<unsigned>(currentSegment), before);
    const bool following = owner->GetSegment(static_cast<unsigned>(currentSegment) + 1, after);
    ++currentSegment;
    // Within a track the gap runs to the next segment; at a track's last
    // segment (and the table's) it runs to the end of the track.
    if (SameName(before.TrackName(), after.TrackName())) {
        gap.MakeGap(before.TrackName(), before.EndTime(), after.StartTime(), 0, 0, 0);
    } else {
        gap.MakeGap(before.TrackName(), before.EndTime(), FileEndTime(), 0, 0, 0);
    }
    return following;
}

TrackTime SegmentAudioPlayer::FileEndTime() {
    const PlayTime duration = GetCurrentFileDuration();
    TrackTime end;
    end.SetTime(duration.Hours(), duration.Minutes(), duration.Seconds(), 0);
    return end;
}

void SegmentAudioPlayer::SegmentFinished(int index) {
    if (index != -1) owner->SegmentFinished(index, PlaybackInHand());
}

void SegmentAudioPlayer::SegmentStarted(int index) {
    if (index != -1) owner->SegmentStarted(index, PlaybackInHand());
}

void SegmentAudioPlayer::FileMissing() { owner->TrackMissing(); }

void SegmentAudioPlayer::PlaybackEnded() { owner->PlaybackEnded(PlaybackInHand()); }
