#pragma once

#include "audio/PlaybackHost.h"
#include "audio/SoundPlayer.h"
#include "document/Segment.h"
#include "document/TrackTime.h"

// The book's player: from the segment the user chose, it plays the segment,
// the stretch of the recording up to the next segment (a gap), the next
// segment and so on through the table, and tells its host which segment
// begins and which ends.
class SegmentAudioPlayer : public SoundPlayer {
public:
    explicit SegmentAudioPlayer(PlaybackHost* ownerWindow);
    // The worker calls the slots of this class: it must end first.
    ~SegmentAudioPlayer() override;

    // Starts a playback from segment `index` and returns at once with the
    // playback's number, or 0 when no worker could be started.
    [[nodiscard]] unsigned Play(unsigned index);

    // The end of the track opened last, in whole seconds.
    static TrackTime FileEndTime();

protected:
    // On the worker.
    bool Advance() override;
    bool PrepareFirst() override;
    void SegmentFinished(int index) override;
    void SegmentStarted(int index) override;
    void ReservedHook() override {}  // inert: keeps the player's slots in their order; nothing calls it
    void FileMissing() override;
    void PlaybackEnded() override;

private:
    // The gap after the segment in hand, into `gap`; moves on to the next
    // segment. False when the table has no next segment. On the worker.
    bool BuildGap(Segment& gap);

    PlaybackHost* owner;
    bool unusedFlag = false;  // inert: one of the player's fields as designed; cleared, never read
    int currentSegment = 0;
    int firstSegment = 0;  // under AudioLock()
    bool afterGap = false;
};
