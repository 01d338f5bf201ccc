#pragma once

#include <windows.h>

#include "document/BookLoader.h"

// A constant list of the edition's, in its order.
template <typename T>
struct EditionList {
    const T* items;
    unsigned count;
};

template <typename T, unsigned N>
constexpr EditionList<T> ListOf(const T (&items)[N]) {
    return {items, N};
}

// One menu item that the edition adds: a plain text item and its command.
struct EditionMenuItem {
    const TCHAR* text;
    UINT command;
};

// A cover picture and where it stands: after the layout of line `afterLine`
// (counted from 0) its top lies `gapAbove` pixels below the place where the
// next line would have started, its left edge at `left`, and the next line
// starts `room` pixels further down than it would have.
struct EditionPicture {
    unsigned afterLine;
    const TCHAR* fileName;
    int left;
    int gapAbove;
    int room;
};

// Everything the engine takes from the edition it shows, but for the three
// slots that the edition's own reader window fills (the settings key, the
// chapter jump and the store page): the edition defines one constant of it
// and hands it to its window, which serves the engine's hooks from it. Texts
// and addresses are the edition's constants and live as long as the program.
struct EditionProfile {
    // Icon resource of the window class's small icon.
    WORD smallIcon;

    // The edition's own popup of the menu bar, between "Translations" and
    // "Dictionaries", and its items.
    const TCHAR* exercisesTitle;
    EditionList<EditionMenuItem> exercises;
    // The items of "Go to...".
    EditionList<EditionMenuItem> chapters;
    // The items of "Translations"; the first bears the check mark.
    EditionList<EditionMenuItem> translations;
    // An item of "Dictionaries" after "Babylon"; none adds nothing.
    const EditionMenuItem* phoneticsItem;

    // The cover pictures, in the order of the lines they follow.
    EditionList<EditionPicture> pictures;

    // Web addresses, each a complete address preceded by one space, so that
    // it stands directly behind the browser's quoted program path.
    const TCHAR* dictionaryLink;  // "Dictionaries" > "Babylon"
    const TCHAR* webSiteLink;     // "More..." of the About dialog
    const TCHAR* glossaryLink;    // the glossary commands

    // The dialog shown when a track file cannot be opened: its template and
    // its procedure, which gets the reader window (a ReaderWindow*) as its
    // initial value.
    WORD purchaseDialog;
    DLGPROC purchaseDialogProcedure;

    // Fills the segment table with the edition's spoken segments.
    SegmentTableFiller fillSegmentTable;
};
