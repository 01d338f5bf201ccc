// Translations on a left click: every click first closes the balloon that is
// up; a click on a phrase shows its translation beside a dotted outline, and
// a further click on the same phrase moves on to the next enabled
// translation, past the last one to nothing.
#include "document/BookDocument.h"
#include "window/ReaderWindow.h"

namespace {
LeftClickState leftClick;

// The balloon's text may run to this width before a space breaks it.
const int kBalloonWrapWidth = 400;
}  // namespace

const LeftClickState& ReaderWindow::LeftClick() { return leftClick; }

void ReaderWindow::OnLeftClick() {
    readingAloud.StopFollowing();
    if (balloonText) {
        outlineLayer.HideAllLines();
        balloonLayer.HideBalloon(leftClick.shownBalloon);
        Invalidate();
        delete[] balloonText;
        balloonText = nullptr;
    }

    Point mouse;
    const bool hit = PhraseRegions().HitTest(MousePoint(mouse), leftClick.hitPhraseRegion);
    LineTable& lines = BookDocument::Instance().Lines();
    const unsigned translations = lines.TranslationCount();
    const bool anyEnabled = lines.AnyTranslationEnabled();

    if (!hit) {
        leftClick.phraseRemembered = false;
        return;
    }
    if (!leftClick.phraseRemembered) {
        // The first click on a phrase shows the current translation as it is.
        leftClick.rememberedPhraseRegion = leftClick.hitPhraseRegion;
        leftClick.phraseRemembered = true;
    } else if (leftClick.hitPhraseRegion != leftClick.rememberedPhraseRegion) {
        // Another phrase: this click only closed the balloon of the first.
        leftClick.phraseRemembered = false;
        return;
    } else if (translations == 0 || !anyEnabled) {
        leftClick.phraseRemembered = false;
        return;
    } else {
        // On to the next enabled translation; past the last one, nothing.
        do {
            if (currentTranslation + 1 >= translations) {
                currentTranslation = 0;
                leftClick.phraseRemembered = false;
                return;
            }
            ++currentTranslation;
        } while (!lines.IsTranslationEnabled(currentTranslation));
    }
    leftClick.shownBalloon = ShowPhraseBalloon(lines, leftClick.rememberedPhraseRegion);
}

// The outline is set even when the phrase has no text in the current
// translation: it shows at the next repaint and stays until another
// outline replaces it, since no balloon is up for a click to close.
int ReaderWindow::ShowPhraseBalloon(LineTable& lines, unsigned region) {
    const SegmentRegion& phraseRegion = PhraseRegions().At(region);
    outlineLayer.OutlineRegion(phraseRegion);
    const Phrase& phrase = lines.At(phraseRegion.Line()).Phrase(currentTranslation, phraseRegion.Ordinal());
    if (phrase.count == 0) return leftClick.lastBalloon;

    delete[] balloonText;
    const int charset = CopyDisplayText(phrase, balloonText);
    if (!balloonText) return leftClick.lastBalloon;  // no room for the copy: no balloon

    Point top;
    Point bottom;
    BalloonLayer::AnchorPoints(outlineLayer.Points(), top, bottom);
    const int slot = balloonLayer.ShowBalloon(top, bottom, balloonText, kBalloonWrapWidth, charset);
    leftClick.lastBalloon = slot;
    Invalidate();
    return slot;
}
