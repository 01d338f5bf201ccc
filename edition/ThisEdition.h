#pragma once

#include "window/EditionProfile.h"

// What makes the engine this edition: its icon, menus, cover pictures,
// links, purchase dialog and segment data.
extern const EditionProfile ThisEdition;

// The absolute cell at which each chapter of "Go to..." begins.
const unsigned kChapterCount = 10;
extern const unsigned ChapterStartCells[kChapterCount];
