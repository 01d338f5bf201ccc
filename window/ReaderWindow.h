#pragma once

#include "audio/PlaybackHost.h"
#include "audio/SegmentAudioPlayer.h"
#include "document/BookDocument.h"
#include "view/BalloonLayer.h"
#include "view/InertLayers.h"
#include "view/OutlineLayer.h"
#include "view/PictureLayer.h"
#include "view/TextLayer.h"
#include "window/DisplayText.h"
#include "window/LeftClickCycle.h"
#include "window/PageRegions.h"
#include "window/ReaderWindowBase.h"
#include "window/ReadingAloud.h"
#include "window/TextLayout.h"
#include "window/WindowObjects.h"

// The program's one window: owns the page's six layers and the sound player,
// loads and lays out the book at start-up and restores the saved position.
// Each concern of the page keeps its state in an object of its own, in the
// files named for it: the layout (TextLayout), the hit regions and line
// starts (PageRegions), reading aloud as the page shows it (ReadingAloud)
// and the translations of left clicks (LeftClickCycle); the clicks
// themselves are in ReaderWindowClicks.cpp. The members here that only pass
// a call on keep the names by which the application, the edition and the
// tests know the window.
//
// The edition's own window derives from it and fills the three slots that
// are the edition's (ScrollKeyName, GoToChapter, OpenAudioBookLink);
// everything else of the edition comes from its description, which that
// window hands over here.
class ReaderWindow : public ReaderWindowBase, public PlaybackHost {
public:
    // The page's layers by their place in the window's layer list, which is
    // the order they paint in.
    enum PageLayer : unsigned {
        kPictureLayer,
        kTextLayer,
        kMapLayer,
        kOutlineLayer,
        kFigureLayer,
        kBalloonLayer,
        kPageLayerCount,
    };

    explicit ReaderWindow(const EditionProfile& editionProfile);
    ~ReaderWindow() override;

    void Redraw() override;
    void Paint(const Rect& updateRect) override;
    void PageDown() override;
    void PageUp() override;
    void LineDown() override;
    void LineUp() override;
    void ThumbPosition(int position) override;
    void OnCreate() override;
    void OnLeftClick() override;
    void OnRightClick() override;
    void OnTimer(UINT_PTR) override { readingAloud.FollowVoice(); }
    void SetTranslationEnabled(unsigned index, bool enabled) override;
    void Start() override;
    // The start-up sequence once the book has loaded: with the cells sized
    // for it when given, else sized here.
    void StartLoaded(bool loaded, CharCellArray* preparedCells);
    int DocumentHeight() override;

    void OpenGlossaryLink(WPARAM command);
    // Puts the row of the cell at the window's top edge, as a chapter jump
    // does; the settings file keeps the new offset, as after every scroll.
    void ScrollToCell(unsigned cell);

    // The purchase dialog, modal over this window, from any thread (the
    // sound player's worker shows it when a track file is missing): 1 when
    // it ends, the last error code when it cannot be created. The second
    // form takes the template from `resources`.
    int ShowPurchaseDialog();
    int ShowPurchaseDialogFrom(HINSTANCE resources);

    // Reading aloud: the spoken segment lit, the page following the voice.
    void HighlightSegment(unsigned index) { readingAloud.HighlightSegment(index); }
    void UnhighlightSegment(unsigned index) { readingAloud.UnhighlightSegment(index); }
    void UpdateFollowScroll(unsigned cell) { readingAloud.UpdateFollowScroll(cell); }
    // A report of the player's worker, carried out here on the window's thread.
    void OnPlaybackReport(bool started, int index, unsigned playback) {
        readingAloud.OnPlaybackReport(started, index, playback);
    }
    void OnPlaybackEnded(unsigned playback) { readingAloud.OnPlaybackEnded(playback); }
    // Stops the playback and waits up to `timeoutMs` for the player's worker;
    // false when it still runs.
    [[nodiscard]] bool StopPlaybackForExit(DWORD timeoutMs) { return readingAloud.StopForExit(timeoutMs); }
    SegmentAudioPlayer* Player() const { return player; }
    bool Playing() const { return readingAloud.Playing(); }
    unsigned ActivePlayback() const { return readingAloud.ActivePlayback(); }
    bool FollowingScroll() const { return readingAloud.FollowingScroll(); }
    unsigned PlayingFirstCell() const { return readingAloud.PlayingFirstCell(); }
    unsigned PlayingLastCell() const { return readingAloud.PlayingLastCell(); }
    // Whether the playing range is a segment that the current playback lit.
    bool PlayingRangeLit() const { return readingAloud.PlayingRangeLit(); }

    // The sound player's host: called on its worker thread.
    void SegmentFinished(int index, unsigned playback) override;
    void SegmentStarted(int index, unsigned playback) override;
    void PlaybackEnded(unsigned playback) override;
    void TrackMissing() override;

    // Services for the page view, the sound player and the edition.
    bool GetSegment(unsigned index, Segment& out) override;
    unsigned LineStartCell(unsigned line) const { return regions.LineStartCell(line); }
    TextLayer& GetTextLayer() { return textLayer; }
    ReaderPictureLayer& GetPictureLayer() { return pictureLayer; }
    // A text of the book as the title or a balloon shows it.
    DisplayText CopyDisplayText(const BoundedArray<wchar_t>& text);
    void SetTitleFromFirstLine(LineTable& lines);
    unsigned CountPhrases(LineTable& lines) { return PageRegions::CountPhrases(lines); }
    void BuildPhraseRegions(LineTable& lines) { regions.BuildPhraseRegions(lines, textLayer); }
    void BuildSegmentRegions(SegmentTable& table) { regions.BuildSegmentRegions(table, textLayer); }
    const SegmentRegionArray& PhraseRegions() const { return regions.PhraseRegions(); }
    const SegmentRegionArray& SegmentRegions() const { return regions.SegmentRegions(); }

    // Translations on a left click: the outline and the balloon of a phrase.
    int ShowPhraseBalloon(LineTable& lines, unsigned region) { return leftClicks.ShowPhraseBalloon(lines, region); }
    OutlineLayer& GetOutlineLayer() { return outlineLayer; }
    ReaderBalloonLayer& GetBalloonLayer() { return balloonLayer; }
    // The display copy of the balloon that is up, or none.
    const TCHAR* BalloonText() const { return leftClicks.BalloonText(); }
    unsigned CurrentTranslation() const { return leftClicks.CurrentTranslation(); }
    static const LeftClickState& LeftClick() { return LeftClickCycle::State(); }

    // Layout of the whole book into the text layer's cells.
    void CreateFonts() { layout.CreateFonts(); }
    void ComputeMetrics() { layout.ComputeMetrics(); }
    void LayoutText(LineTable& lines) { layout.LayoutText(lines, regions.LineStarts()); }
    void LayoutLine(int& y, unsigned& cell, TextLine& line) { layout.LayoutLine(y, cell, line); }
    bool LayoutRow(int y, TextLine& line, unsigned& cell, unsigned& word) {
        return layout.LayoutRow(y, line, cell, word);
    }
    unsigned FitRow(TextLine& line, unsigned firstWord, int& leftover, bool& lastRow) {
        return layout.FitRow(line, firstWord, leftover, lastRow);
    }
    int RowStartX(unsigned firstWord) const { return layout.RowStartX(firstWord); }
    int WordWidth(TextLine& line, unsigned word) { return layout.WordWidth(line, word); }
    void PlaceRowWords(TextLine& line, unsigned& cell, unsigned firstWord, unsigned words, int y, int leftover,
                       bool lastRow) {
        layout.PlaceRowWords(line, cell, firstWord, words, y, leftover, lastRow);
    }
    void PlaceWordCells(const LineText& text, const WordSpan& span, int y, int& x, unsigned firstCell,
                        unsigned char wordFlag) {
        layout.PlaceWordCells(text, span, y, x, firstCell, wordFlag);
    }
    void PlaceGapCell(unsigned cell, int y, int& x, int gap, int& extraPixels) {
        layout.PlaceGapCell(cell, y, x, gap, extraPixels);
    }
    void SetVisibleRangeFrom(unsigned start) { layout.SetVisibleRangeFrom(start); }
    int LeftMargin() const { return layout.LeftMargin(); }
    int RowLimit() const { return layout.RowLimit(); }
    int WordGap() const { return layout.WordGap(); }
    int LineHeightPixels() const { return layout.LineHeight(); }

    // Edition: the cover pictures and where they stand in the text, from the
    // edition's description.
    unsigned PictureCount() const;
    const TCHAR* PictureFileName(unsigned i) const;
    void PlacePicturesAfterLine(unsigned line, int& y);

private:
    PageRegions regions;
    DisplayText titleText;
    SegmentAudioPlayer* player = nullptr;
    WindowHolder* holder = nullptr;
    OutlineLayer outlineLayer;
    ReaderBalloonLayer balloonLayer;
    TextLayer textLayer;
    ReaderPictureLayer pictureLayer;
    MapLayer mapLayer;
    ReaderFigureLayer figureLayer;
    TextLayout layout;
    ReadingAloud readingAloud;
    LeftClickCycle leftClicks;
};
