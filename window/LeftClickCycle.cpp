// Translations on a left click: every click first closes the balloon that is
// up; a click on a phrase shows its translation beside a dotted outline, and
// a further click on the same phrase moves on to the next enabled
// translation, past the last one to nothing.
#include "window/LeftClickCycle.h"

#include "document/BookDocument.h"
#include "window/ReaderWindow.h"

namespace {
// The balloon's text may run to this width before a space breaks it.
const int kBalloonWrapWidth = 400;
}  // namespace

LeftClickState LeftClickCycle::state;

void LeftClickCycle::Click(const Point& mouse) {
    if (balloonText) {
        window.GetOutlineLayer().HideAllLines();
        window.GetBalloonLayer().HideBalloon(state.shownBalloon);
        window.Invalidate();
        balloonText = DisplayText();
    }

    const bool hit = window.PhraseRegions().HitTest(mouse, state.hitPhraseRegion);
    LineTable& lines = BookDocument::Instance().Lines();
    const unsigned translations = lines.TranslationCount();
    const bool anyEnabled = lines.AnyTranslationEnabled();

    if (!hit) {
        state.phraseRemembered = false;
        return;
    }
    if (!state.phraseRemembered) {
        // The first click on a phrase shows the current translation as it is.
        state.rememberedPhraseRegion = state.hitPhraseRegion;
        state.phraseRemembered = true;
    } else if (state.hitPhraseRegion != state.rememberedPhraseRegion) {
        // Another phrase: this click only closed the balloon of the first.
        state.phraseRemembered = false;
        return;
    } else if (translations == 0 || !anyEnabled) {
        state.phraseRemembered = false;
        return;
    } else {
        // On to the next enabled translation; past the last one, nothing.
        do {
            if (currentTranslation + 1 >= translations) {
                currentTranslation = 0;
                state.phraseRemembered = false;
                return;
            }
            ++currentTranslation;
        } while (!lines.IsTranslationEnabled(currentTranslation));
    }
    state.shownBalloon = ShowPhraseBalloon(lines, state.rememberedPhraseRegion);
}

// The outline is set even when the phrase has no text in the current
// translation: it shows at the next repaint and stays until another
// outline replaces it, since no balloon is up for a click to close.
int LeftClickCycle::ShowPhraseBalloon(LineTable& lines, unsigned region) {
    const SegmentRegion& phraseRegion = window.PhraseRegions().At(region);
    OutlineLayer& outline = window.GetOutlineLayer();
    outline.OutlineRegion(phraseRegion);
    const Phrase& phrase = lines.At(phraseRegion.Line()).Phrase(currentTranslation, phraseRegion.Ordinal());
    if (phrase.count == 0) return state.lastBalloon;

    balloonText = window.CopyDisplayText(phrase);
    if (!balloonText) return state.lastBalloon;  // no room for the copy: no balloon

    Point top;
    Point bottom;
    BalloonLayer::AnchorPoints(outline.Points(), top, bottom);
    const int slot = window.GetBalloonLayer().ShowBalloon(top, bottom, balloonText.Get(), kBalloonWrapWidth,
                                                          balloonText.characterSet);
    state.lastBalloon = slot;
    window.Invalidate();
    return slot;
}
