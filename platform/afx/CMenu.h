#pragma once

#include <string>
#include <vector>

#include "platform/afx/AfxDefs.h"
#include "platform/afx/CObject.h"

// A menu: a list of string items and separators. A window's system menu is one.
class CMenu : public CObject {
public:
    struct Item {
        bool separator{false};
        UINT id{0};
        std::string text;
        bool enabled{true};
    };

    // Appends a string item (MF_STRING) or a separator (MF_SEPARATOR); FALSE for any other
    // kind of item, which this layer does not offer.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);

    const std::vector<Item>& Items() const { return m_items; }
    // Enables or greys out every item with the id.
    void EnableItem(UINT id, bool enable);

private:
    std::vector<Item> m_items;
};
