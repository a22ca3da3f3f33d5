#pragma once

#include <string>

#include "platform/win32/WinTypes.h"

// The framework's string: narrow UTF-8 text (the layer's ANSI code page) whose lengths count
// bytes, so a character outside ASCII counts two to four.
class CString {
public:
    CString() = default;
    // A null pointer makes an empty string.
    CString(LPCSTR text);

    CString& operator=(LPCSTR text);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    LPCSTR GetString() const { return m_text.c_str(); }
    operator LPCSTR() const { return m_text.c_str(); }

    // Replaces the text with string nID of the program's resources; an empty string and FALSE
    // when there is none.
    BOOL LoadString(UINT nID);

    // Removes white space at the end, then at the start. White space is the blank and tab, line
    // feed, vertical tab, form feed and carriage return; no byte of 0x80 or above is white
    // space, so a multibyte character is never cut.
    CString& Trim();

    bool operator==(const CString& other) const = default;
    bool operator==(LPCSTR text) const { return m_text == (text ? text : ""); }

private:
    std::string m_text;
};
