/*
 * Works in two levels of splitting. TranslateFileFilter cuts the string on '|' and walks it in
 * description and pattern pairs. QtPatterns cuts each pattern list on ';', trims each piece and
 * rejoins them with blanks.
 */
#include "platform/afx/FileFilter.h"

#include <sstream>

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream{text};
    // getline yields no piece after a trailing separator, so "a|b|" gives two parts.
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

std::string Stripped(const std::string& text) {
    // Only spaces are trimmed; tabs stay.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string QtPatterns(const std::string& patterns) {
    std::string joined;
    for (const std::string& raw : Split(patterns, ';')) {
        std::string pattern = Stripped(raw);
        if (pattern.empty())
            continue;
        if (pattern == "*.*")
            pattern = "*";
        if (!joined.empty())
            joined += ' ';
        joined += pattern;
    }
    return joined;
}

} // namespace

std::vector<std::string> TranslateFileFilter(const char* filter) {
    std::vector<std::string> filters;
    if (filter == nullptr)
        return filters;
    // For example, "mp3 Files (*.mp3)|*.mp3||" gives three parts, the last one empty, and the one
    // filter "mp3 Files (*.mp3) (*.mp3)".
    const std::vector<std::string> parts = Split(filter, '|');
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // The empty description of the closing "||" ends the list.
        if (parts[i].empty())
            break;
        const std::string patterns = QtPatterns(parts[i + 1]);
        if (!patterns.empty())
            filters.push_back(parts[i] + " (" + patterns + ")");
    }
    return filters;
}
