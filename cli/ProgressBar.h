#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A one-line bar with a file name and a percentage, redrawn in place on a terminal.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* terminal) : m_terminal(terminal) {}

    void Begin(const std::string& label);
    void Update(int percent);
    // Erases the bar, so that whatever is printed next starts on a clean line.
    void Clear();

private:
    std::FILE* m_terminal;
    std::string m_label;
    int m_percent{-1};
    std::size_t m_drawnWidth{0};
};
