#pragma once

// Resource and command identifiers, shared by the resource script, the
// program and its tests. Plain defines: windres reads this file too.

#define IDI_SMALL_ICON 148

// Menu commands, grouped by thousands. Ranges are [FIRST, END).
#define IDM_EXIT 2000
#define IDM_HOW_TO_USE 3000
#define IDM_ABOUT 4000
#define IDM_ABOUT_AUDIO_BOOK 4001
#define IDM_BABYLON 4100
#define IDM_GLOSSARY_FIRST 4101
#define IDM_GLOSSARY_END 4200
#define IDM_CHAPTER_FIRST 7000
#define IDM_CHAPTER_END 8000
#define IDM_TRANSLATION_FIRST 8000
#define IDM_TRANSLATION_END 9000
#define IDM_EXERCISE_ARTICLES 11000
#define IDM_EXERCISE_THIS_THAT 11001

// Posted by the sound player's worker to the reader window: wParam the
// segment index, lParam the number of the playback that reports.
#define WM_SEGMENT_FINISHED (WM_APP + 1)
#define WM_SEGMENT_STARTED (WM_APP + 2)
