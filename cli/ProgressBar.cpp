#include "cli/ProgressBar.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBarWidth = 30;
// " [" + bar + "] " + "100%" + a trailing space that keeps a line the engine appends readable.
constexpr std::size_t kDecorationWidth = kBarWidth + 9;
constexpr std::size_t kFallbackColumns = 80;
constexpr char kEllipsis[] = "...";

std::size_t TerminalColumns(std::FILE* terminal) {
    winsize size{};
    if (ioctl(fileno(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kFallbackColumns;
}

// A line that wraps can't be redrawn in place: long names lose their start, which is the part
// a batch of files in one folder shares.
// Bytes stand in for columns, which only ever leaves room to spare.
std::string FittedLabel(const std::string& label, std::size_t columns) {
    const std::size_t room = columns > kDecorationWidth + 1 ? columns - kDecorationWidth - 1 : 0;
    if (label.size() <= room)
        return label;
    const std::size_t ellipsis = room > sizeof kEllipsis ? sizeof kEllipsis - 1 : 0;
    std::size_t start = label.size() - (room - ellipsis);
    // Never start inside a UTF-8 sequence: skip its continuation bytes.
    while (start < label.size() && (static_cast<unsigned char>(label[start]) & 0xC0) == 0x80)
        ++start;
    return std::string(kEllipsis, ellipsis) + label.substr(start);
}

} // namespace

void ProgressBar::Begin(const std::string& label) {
    Clear();
    m_label = label;
    m_percent = -1;
}

void ProgressBar::Update(int percent) {
    // Once the whole input is read the bar has nothing left to say, and the engine may still
    // print a warning while it finishes the file: leave it a clean line.
    if (percent >= 100) {
        Clear();
        return;
    }
    if (percent == m_percent)
        return;
    m_percent = percent;
    const std::size_t filled = kBarWidth * static_cast<std::size_t>(percent) / 100;
    char tail[16];
    std::snprintf(tail, sizeof tail, "] %3d%% ", percent);
    const std::string line = FittedLabel(m_label, TerminalColumns(m_terminal)) + " [" +
                             std::string(filled, '#') + std::string(kBarWidth - filled, '.') + tail;
    std::fprintf(m_terminal, "\r%s", line.c_str());
    std::fflush(m_terminal);
    m_drawnWidth = line.size();
}

void ProgressBar::Clear() {
    if (m_drawnWidth == 0)
        return;
    std::fprintf(m_terminal, "\r%s\r", std::string(m_drawnWidth, ' ').c_str());
    std::fflush(m_terminal);
    m_drawnWidth = 0;
}
