#pragma once

// The menu bar as a user reads it: its popups, their items with their
// commands and check marks, in order.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

struct MenuBarItem {
    std::string text;
    UINT id;
    bool checked;
};

struct MenuBarPopup {
    std::string text;
    std::vector<MenuBarItem> items;
};

inline std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
    return text;
}

// The bar holds exactly these popups and items, and nothing else.
inline void ExpectMenuBar(HMENU bar, const std::vector<MenuBarPopup>& expected) {
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(expected.size()));
    for (size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(expected[p].text);
        EXPECT_EQ(MenuText(bar, static_cast<UINT>(p)), expected[p].text);
        HMENU popup = GetSubMenu(bar, static_cast<int>(p));
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(expected[p].items.size()));
        for (size_t i = 0; i < expected[p].items.size(); ++i) {
            const MenuBarItem& item = expected[p].items[i];
            SCOPED_TRACE(item.text);
            EXPECT_EQ(MenuText(popup, static_cast<UINT>(i)), item.text);
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), item.id);
            const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            EXPECT_EQ((state & MF_CHECKED) != 0, item.checked);
        }
    }
}
