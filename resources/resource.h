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

// Dialog templates and the bitmaps they show.
#define IDD_ABOUT 103
#define IDD_HELP 129
#define IDD_PURCHASE 135
#define IDB_HELP_INSTRUCTIONS 133
#define IDB_PURCHASE_COVER 140

// Controls of the dialogs. "OK" of About is IDOK and "Cancel" of the
// purchase dialog IDCANCEL.
#define IDC_ABOUT_MORE 3
#define IDC_HELP_OK 1007
#define IDC_PURCHASE_US 3
#define IDC_PURCHASE_FRANCE 5
#define IDC_PURCHASE_GERMANY 6

// Posted by the sound player's worker to the reader window: wParam the
// segment index (0 for the end of a playback), lParam the number of the
// playback that reports.
#define WM_SEGMENT_FINISHED (WM_APP + 1)
#define WM_SEGMENT_STARTED (WM_APP + 2)
#define WM_PLAYBACK_ENDED (WM_APP + 3)
