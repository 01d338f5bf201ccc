#pragma once

#include <windows.h>

// Inserts a plain text item by position. A missing item is simply not
// shown; nothing else depends on it.
inline void InsertTextItem(HMENU menu, UINT position, const TCHAR* text, UINT command, MENUITEMINFO& item) {
    item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.dwTypeData = const_cast<TCHAR*>(text);
    item.cch = static_cast<UINT>(lstrlen(text));
    item.wID = command;
    (void)InsertMenuItem(menu, position, TRUE, &item);
}

inline void InsertTextItem(HMENU menu, UINT position, const TCHAR* text, UINT command) {
    MENUITEMINFO item;
    InsertTextItem(menu, position, text, command, item);
}

// Identifier 0 names no item, so each popup lands after the ones before it.
inline void AppendPopup(HMENU bar, HMENU popup, const TCHAR* text) {
    (void)InsertMenu(bar, 0, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
}
