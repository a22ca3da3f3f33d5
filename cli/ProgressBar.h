#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// The width of the terminal behind a stream: its window size, else $COLUMNS, else 80.
int TerminalColumns(std::FILE* terminal);

// A one-line bar with a file name and a percentage, redrawn in place on a terminal and kept
// narrower than the terminal, since a line that wraps can't be redrawn in place.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* terminal);
    // columns gives the terminal's width; it is asked again each time the bar draws or erases.
    ProgressBar(std::FILE* terminal, std::function<int()> columns);

    void Begin(const std::string& label);
    void Update(int percent);
    // Erases the bar, so that whatever is printed next starts on a clean line.
    void Clear();
    // Prints line, which has no newline of its own, with the bar kept below it.
    void PrintAbove(const std::string& line);

private:
    void Draw();
    std::size_t Room() const;

    std::FILE* m_terminal;
    std::function<int()> m_columns;
    std::string m_label;
    int m_percent{-1};
    std::string m_shown;
    std::size_t m_shownColumns{0};
};
