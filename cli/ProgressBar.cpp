#include "cli/ProgressBar.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kFallbackColumns = 80;
constexpr std::size_t kFullBar = 30;
constexpr std::size_t kShortestBar = 10;
// " [" + "] " + " 42%" + a trailing space that keeps text the engine appends to the line readable.
constexpr std::size_t kBarDecoration = 9;
// " " + " 42%" + the trailing space, when the bar has no room.
constexpr std::size_t kPercentDecoration = 6;
// A name cut shorter than this says too little to be worth the bar's room.
constexpr std::size_t kShortestNameBesideBar = 16;
// Room for the ellipsis and one character, even a wide one, on either side of it.
constexpr std::size_t kShortestCut = 7;
constexpr char kEllipsis[] = "...";
constexpr std::size_t kEllipsisColumns = sizeof kEllipsis - 1;

// East Asian wide and fullwidth characters, which terminals draw two columns wide.
constexpr char32_t kWideRanges[][2] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3040, 0xA4CF}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

bool IsWide(char32_t code) {
    return std::any_of(std::begin(kWideRanges), std::end(kWideRanges),
                       [code](const auto& range) { return code >= range[0] && code <= range[1]; });
}

struct Glyph {
    std::size_t bytes;
    std::size_t columns;
};

// The UTF-8 character text starts with. A byte that starts no whole sequence stands alone, as
// a terminal shows it: one column. Combining marks count one column too, which only leaves room
// to spare.
Glyph FirstGlyph(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The lead byte's payload is what follows its run of length ones and a zero.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    std::size_t bytes = 1;
    for (; bytes < length && bytes < text.size(); ++bytes) {
        const auto next = static_cast<unsigned char>(text[bytes]);
        if ((next & 0xC0) != 0x80)
            break;
        code = code << 6 | (next & 0x3F);
    }
    if (bytes < length)
        return {1, 1};
    return {bytes, IsWide(code) ? 2u : 1u};
}

std::vector<Glyph> Glyphs(std::string_view text) {
    std::vector<Glyph> glyphs;
    for (std::size_t at = 0; at < text.size(); at += glyphs.back().bytes)
        glyphs.push_back(FirstGlyph(text.substr(at)));
    return glyphs;
}

std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (const Glyph& glyph : Glyphs(text))
        columns += glyph.columns;
    return columns;
}

// A name too long for room keeps its start, which says where the file is, and its end, which
// says which file it is.
std::string Shortened(const std::string& label, std::size_t room) {
    const std::vector<Glyph> glyphs = Glyphs(label);
    const std::size_t kept = room - kEllipsisColumns;
    std::size_t headBytes = 0;
    std::size_t headColumns = 0;
    for (auto glyph = glyphs.begin();
         glyph != glyphs.end() && headColumns + glyph->columns <= kept / 2; ++glyph) {
        headBytes += glyph->bytes;
        headColumns += glyph->columns;
    }
    std::size_t tailBytes = 0;
    std::size_t tailColumns = 0;
    for (auto glyph = glyphs.rbegin();
         glyph != glyphs.rend() && headColumns + tailColumns + glyph->columns <= kept; ++glyph) {
        tailBytes += glyph->bytes;
        tailColumns += glyph->columns;
    }
    return label.substr(0, headBytes) + kEllipsis + label.substr(label.size() - tailBytes);
}

std::string WithBar(const std::string& name, int percent, std::size_t columns,
                    const std::string& number) {
    const std::size_t filled =
        columns * static_cast<std::size_t>(std::clamp(percent, 0, 100)) / 100;
    return name + " [" + std::string(filled, '#') + std::string(columns - filled, '.') + "] " +
           number + " ";
}

// The line for room columns. The bar gives way first by shrinking, then the name is cut down to
// a useful length, then the bar goes and the name is cut further; the percentage stays.
std::string Layout(const std::string& label, int percent, std::size_t room) {
    char number[16];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    const std::size_t labelColumns = Columns(label);
    if (room >= labelColumns + kBarDecoration + kShortestBar)
        return WithBar(label, percent, std::min(kFullBar, room - labelColumns - kBarDecoration),
                       number);
    if (room >= kShortestNameBesideBar + kBarDecoration + kShortestBar)
        return WithBar(Shortened(label, room - kBarDecoration - kShortestBar), percent,
                       kShortestBar, number);
    const std::size_t nameRoom = room > kPercentDecoration ? room - kPercentDecoration : 0;
    if (labelColumns <= nameRoom)
        return label + " " + number + " ";
    if (nameRoom >= kShortestCut)
        return Shortened(label, nameRoom) + " " + number + " ";
    // Alone, the percentage needs no padding; on a terminal narrower still, its start is shown.
    return (std::to_string(percent) + "%").substr(0, room);
}

} // namespace

int TerminalColumns(std::FILE* terminal) {
    winsize size{};
    if (ioctl(fileno(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    // A terminal that reports no size, such as a serial line, may still be described by the
    // shell.
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long value = std::strtol(columns, &end, 10);
        if (*end == '\0' && value > 0 && value <= std::numeric_limits<decltype(size.ws_col)>::max())
            return static_cast<int>(value);
    }
    return kFallbackColumns;
}

ProgressBar::ProgressBar(std::FILE* terminal)
    : ProgressBar(terminal, [terminal] { return TerminalColumns(terminal); }) {}

ProgressBar::ProgressBar(std::FILE* terminal, std::function<int()> columns)
    : m_terminal(terminal), m_columns(std::move(columns)) {}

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
    // The engine reports far more often than the percentage moves: ask the terminal's width
    // only when there may be something new to draw.
    if (percent == m_percent)
        return;
    m_percent = percent;
    Draw();
}

void ProgressBar::Clear() {
    if (m_shown.empty())
        return;
    // Blanks past the width of a terminal narrowed since the drawing would wrap onto the next line.
    const std::size_t blanks = std::min(Columns(m_shown), Room());
    std::fprintf(m_terminal, "\r%s\r", std::string(blanks, ' ').c_str());
    std::fflush(m_terminal);
    m_shown.clear();
}

void ProgressBar::PrintAbove(const std::string& line) {
    const bool shown = !m_shown.empty();
    Clear();
    std::fprintf(m_terminal, "%s\n", line.c_str());
    std::fflush(m_terminal);
    if (shown)
        Draw();
}

// The width is asked anew each time, so that a resized window is fitted at the next drawing.
void ProgressBar::Draw() {
    const std::size_t room = Room();
    const std::string line = Layout(m_label, m_percent, room);
    if (line == m_shown)
        return;
    if (line.empty()) {
        Clear();
        return;
    }
    // On a narrowed terminal a shorter line leaves the end of the last one showing.
    const std::size_t columns = Columns(line);
    const std::size_t stale = std::min(Columns(m_shown), room);
    const std::size_t blanks = stale > columns ? stale - columns : 0;
    std::fprintf(m_terminal, "\r%s%s", line.c_str(), std::string(blanks, ' ').c_str());
    std::fflush(m_terminal);
    m_shown = line;
}

// A character in the last column makes some terminals wrap at once.
std::size_t ProgressBar::Room() const {
    const int columns = m_columns();
    return columns > 1 ? static_cast<std::size_t>(columns) - 1 : 0;
}
