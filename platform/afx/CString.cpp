/*
 * Wraps a std::string, turning null pointers into empty text, and fills it from the resource
 * string table or trims it in place.
 */
#include "platform/afx/CString.h"

#include "platform/win32/Resources.h"

namespace {

// A string table entry holds at most 65535 UTF-16 units, each at most three UTF-8 bytes.
constexpr int kLongestString = 3 * 65535 + 1;

bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

CString::CString(LPCSTR text) : m_text{text ? text : ""} {}

CString& CString::operator=(LPCSTR text) {
    m_text = text ? text : "";
    return *this;
}

BOOL CString::LoadString(UINT nID) {
    std::string buffer(kLongestString, '\0');
    // The buffer is sized for the longest possible entry, then cut to the returned length; a
    // missing string gives length zero, hence empty text and FALSE.
    const int length = LoadStringA(nullptr, nID, buffer.data(), kLongestString);
    buffer.resize(static_cast<std::size_t>(length));
    m_text = std::move(buffer);
    return length > 0;
}

CString& CString::Trim() {
    std::size_t end = m_text.size();
    while (end > 0 && IsWhiteSpace(m_text[end - 1]))
        --end;
    m_text.erase(end);
    std::size_t start = 0;
    while (start < m_text.size() && IsWhiteSpace(m_text[start]))
        ++start;
    m_text.erase(0, start);
    return *this;
}
