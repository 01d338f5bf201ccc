#pragma once

#include "base/Geometry.h"
#include "document/LineTable.h"
#include "window/DisplayText.h"

class ReaderWindow;

// What left clicks remember from one click to the next; one set for the
// process's one window.
struct LeftClickState {
    unsigned hitPhraseRegion = 0;                   // the last hit test's index (the count on a miss)
    unsigned rememberedPhraseRegion = 0xFFFFFFFFu;  // the phrase whose translations a repeated click cycles
    bool phraseRemembered = false;
    int shownBalloon = 0;  // the slot that the next click hides
    int lastBalloon = 0;   // the slot shown last
};

// The translations that left clicks show: the balloon that is up with its
// dotted outline, the translation it shows and the phrase whose
// translations a repeated click cycles through.
class LeftClickCycle {
public:
    explicit LeftClickCycle(ReaderWindow& ownerWindow) : window(ownerWindow) {}
    LeftClickCycle(const LeftClickCycle&) = delete;
    LeftClickCycle& operator=(const LeftClickCycle&) = delete;

    // A left click at `mouse` (document coordinates).
    void Click(const Point& mouse);
    // Outlines phrase region `region` and shows its balloon in the current
    // translation: the balloon's slot.
    int ShowPhraseBalloon(LineTable& lines, unsigned region);

    // The display copy of the balloon that is up, or none.
    const TCHAR* BalloonText() const { return balloonText.Get(); }
    unsigned CurrentTranslation() const { return currentTranslation; }
    static const LeftClickState& State() { return state; }

private:
    static LeftClickState state;

    ReaderWindow& window;
    // Present exactly while a balloon that a click showed is up.
    DisplayText balloonText;
    // The translation whose phrases the balloons show.
    unsigned currentTranslation = 0;
};
