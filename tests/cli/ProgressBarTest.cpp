/*
 * Checks how ProgressBar draws by capturing its output in a memory stream and comparing it with
 * lines built by Line and Erase. The width comes from a callback, so a test can change it between
 * calls, and the bar reads it again at Begin, on redraw and on erase. The tests cover: redrawing
 * only on a new percentage; erasing at 100 and on Clear; printing above the bar; what survives on
 * narrow terminals; bounds over a grid of widths and labels; and how TerminalColumns picks a width
 * from a window or from COLUMNS.
 */
#include "cli/ProgressBar.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

// What the bar writes, captured in memory, on a terminal as wide as columns says.
std::string Drawn(
    const std::function<void(ProgressBar&)>& steps,
    std::function<int()> columns = [] { return 80; }) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // The memory stream fills buffer and size, which hold the text only once the stream is flushed
    // or closed.
    std::FILE* stream = open_memstream(&buffer, &size);
    {
        // The inner scope ends the bar's life before fclose, so anything it writes while being
        // destroyed still reaches the stream.
        ProgressBar bar(stream, std::move(columns));
        steps(bar);
    }
    std::fclose(stream);
    std::string text(buffer, size);
    // The memory stream's buffer is heap memory the caller must free.
    std::free(buffer);
    return text;
}

// Builds one drawn line: a carriage return, the label, a bar of the given width, then a percentage
// already padded to three characters. With label a.mp3 and the 30-wide default the line is 45
// characters, which is why an erase after it is 44 blanks.
std::string Line(const std::string& label, int hashes, const char* percent, int bar = 30) {
    return "\r" + label + " [" + std::string(hashes, '#') + std::string(bar - hashes, '.') + "] " +
           percent + "% ";
}

// A return, the given number of blanks, then a return again, so the next output starts at the left
// edge.
std::string Erase(std::size_t width) {
    return std::string(1, '\r').append(width, ' ').append(1, '\r');
}

// Columns a terminal gives the text, for the labels used here: U+3000 to U+9FFF (kana and CJK
// ideographs, three bytes led by 0xE3 to 0xE9) take two, every other character one.
std::size_t TerminalWidth(const std::string& text) {
    std::size_t columns = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing, so each character counts once. Traced: é is
        // C3 A9 and gives 1, while 音 is E9 9F B3 and gives 2.
        if ((byte & 0xC0) != 0x80)
            columns += byte >= 0xE3 && byte <= 0xE9 ? 2 : 1;
    }
    return columns;
}

TEST(ProgressBarTest, RedrawsOnlyWhenThePercentageChanges) {
    const std::string text = Drawn([](ProgressBar& bar) {
        bar.Begin("a.mp3");
        bar.Update(0);
        bar.Update(0);
        bar.Update(50);
        bar.Update(50);
        bar.Update(99);
    });
    // Hashes are the percentage of 30 rounded down: 50 gives 15, 99 gives 29.7 and so 29.
    EXPECT_EQ(text, Line("a.mp3", 0, "  0") + Line("a.mp3", 15, " 50") + Line("a.mp3", 29, " 99"));
}

// Once the input is read the engine may still print, and the result line follows: both need
// the line the bar took.
TEST(ProgressBarTest, ErasesItselfAtTheEndOfTheInputAndOnClear) {
    // The drawn line without its leading return is 44 wide, so the erase is 44 blanks.
    const std::string erase = Erase(Line("a.mp3", 0, "  0").size() - 1);

    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.Begin("a.mp3");
                  bar.Update(0);
                  // Reaching 100 erases rather than drawing a full bar, and the repeated 100 and
                  // the Clear add nothing.
                  bar.Update(100);
                  bar.Update(100);
                  bar.Clear();
              }),
              Line("a.mp3", 0, "  0") + erase);
    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.Begin("a.mp3");
                  bar.Update(7);
                  bar.Clear();
                  // A second Clear finds nothing drawn and writes nothing.
                  bar.Clear();
              }),
              Line("a.mp3", 2, "  7") + erase);
}

TEST(ProgressBarTest, ClearsNothingWhenNothingWasDrawn) {
    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.Begin("a.mp3");
                  bar.Clear();
                  // Begin alone draws nothing, so neither Clear nor a later 100 has anything to
                  // erase.
                  bar.Update(100);
              }),
              "");
}

TEST(ProgressBarTest, PrintsLinesAboveTheBarAndDrawsItAgain) {
    const std::string erase = Erase(Line("a.mp3", 0, "  0").size() - 1);

    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.Begin("a.mp3");
                  bar.Update(7);
                  // The bar is erased, the line printed with a newline, and the bar at 7 redrawn
                  // at once, before 8 is drawn.
                  bar.PrintAbove("warning: x");
                  bar.Update(8);
              }),
              Line("a.mp3", 2, "  7") + erase + "warning: x\n" + Line("a.mp3", 2, "  7") +
                  Line("a.mp3", 2, "  8"));
    // With no bar on the terminal there is nothing to erase or bring back.
    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.PrintAbove("one");
                  bar.Begin("a.mp3");
                  bar.PrintAbove("two");
                  bar.Update(7);
                  bar.Update(100);
                  // After 100 the bar is already gone, so three prints plainly.
                  bar.PrintAbove("three");
              }),
              "one\ntwo\n" + Line("a.mp3", 2, "  7") + erase + "three\n");
}

TEST(ProgressBarTest, FitsTheNextFileToANewWidth) {
    int columns = 80;
    const std::string text = Drawn(
        [&columns](ProgressBar& bar) {
            bar.Begin("a.mp3");
            bar.Update(10);
            bar.Update(100);
            // Changed after a.mp3 finished, so only b.mp3's Begin sees 30 columns: 29 usable, and
            // the bar shrinks to 15 so that 5+2+15+2+5 fills them.
            columns = 30;
            bar.Begin("b.mp3");
            bar.Update(10);
        },
        [&columns] { return columns; });
    EXPECT_EQ(text, Line("a.mp3", 3, " 10") + Erase(44) + Line("b.mp3", 1, " 10", 15));
}

// On a narrowed terminal the old line's end would still show past a shorter one, and blanks as
// wide as the old line would wrap.
TEST(ProgressBarTest, FitsANarrowedTerminalWhenRedrawingAndErasing) {
    int columns = 80;
    const auto narrowed = [&columns] { return columns; };

    EXPECT_EQ(Drawn(
                  [&columns](ProgressBar& bar) {
                      bar.Begin("a.mp3");
                      bar.Update(10);
                      columns = 20;
                      bar.Update(20);
                      bar.Clear();
                  },
                  narrowed),
              Line("a.mp3", 3, " 10") + "\ra.mp3  20% " + std::string(8, ' ') + Erase(11));
    columns = 80;
    EXPECT_EQ(Drawn(
                  [&columns](ProgressBar& bar) {
                      bar.Begin("a.mp3");
                      bar.Update(10);
                      columns = 20;
                      bar.Clear();
                  },
                  narrowed),
              Line("a.mp3", 3, " 10") + Erase(19));
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Widths: kLongAscii is 72 columns, kTwoByte 42 (80 bytes of é plus xy), and kWide 28 (twelve wide
// characters plus .mp3).
const std::string kLongAscii = std::string(60, 'x') + "/the-end.mp3";
const std::string kTwoByte = Repeat("é", 40) + "xy";
const std::string kWideCharacter = "音"; // two columns wide
const std::string kWide = Repeat(kWideCharacter, 12) + ".mp3";

struct LayoutCase {
    std::string name;
    int columns;
    std::string label;
    int percent;
    std::string line; // without its leading return; empty when nothing is drawn
};

// Traced for BarShrinksBeforeTheNameIsCut: 39 usable columns, minus the name (5) and 14 fixed
// characters, leave a bar of 25, and 50% of 25 rounds down to 12 hashes. In
// WideCharactersAreCutWhole the line is 38 wide, since half a wide character cannot fill the 39th
// column.
std::vector<LayoutCase> LayoutCases() {
    return {
        {"WholeNameAndFullBar", 80, "a.mp3", 40, "a.mp3 [############..................]  40% "},
        {"BarShrinksBeforeTheNameIsCut", 40, "a.mp3", 50,
         "a.mp3 [############.............]  50% "},
        {"LongNameCutInTheMiddleBesideAShortBar", 80, kLongAscii, 40,
         std::string(28, 'x') + "..." + std::string(17, 'x') + "/the-end.mp3 [####......]  40% "},
        {"TwoByteCharactersTakeOneColumn", 80, kTwoByte, 0,
         kTwoByte + " [" + std::string(28, '.') + "]   0% "},
        {"TwoByteCharactersAreCutWhole", 40, kTwoByte, 0,
         Repeat("é", 8) + "..." + Repeat("é", 7) + "xy [..........]   0% "},
        {"WideCharactersTakeTwoColumns", 60, kWide, 50,
         kWide + " [" + std::string(11, '#') + std::string(11, '.') + "]  50% "},
        {"WideCharactersAreCutWhole", 40, kWide, 50,
         Repeat(kWideCharacter, 4) + "..." + Repeat(kWideCharacter, 2) + ".mp3 [#####.....]  50% "},
        {"BarGoesBeforeTheNameIsCutShort", 30, kLongAscii, 40,
         std::string(10, 'x') + "...he-end.mp3  40% "},
        {"ShortNameWithoutBar", 12, "a.mp3", 40, "a.mp3  40% "},
        {"PercentageAloneWhenNoUsefulCutFits", 12, kLongAscii, 40, "40%"},
        {"StartOfThePercentageOnAThreeColumnTerminal", 3, "a.mp3", 42, "42"},
        {"NothingOnAOneColumnTerminal", 1, "a.mp3", 42, ""},
    };
}

class ProgressBarLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ProgressBarLayout, DrawsWhatFitsByPriority) {
    const LayoutCase& row = GetParam();
    const std::string text = Drawn(
        [&row](ProgressBar& bar) {
            bar.Begin(row.label);
            bar.Update(row.percent);
        },
        [&row] { return row.columns; });
    // An empty expected line means the bar wrote nothing at all, not even a return.
    EXPECT_EQ(text, row.line.empty() ? "" : "\r" + row.line);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressBarLayout, testing::ValuesIn(LayoutCases()), RowName{});

struct FitCase {
    std::string name;
    int columns;
    std::string label;
};

std::vector<FitCase> FitCases() {
    // Nine widths times these three labels give 27 rows, named like Columns80_Short.
    const std::pair<const char*, std::string> labels[] = {
        {"Short", "a.mp3"},
        {"LongUtf8", "Björk/Homogenic/01 Hunter - Jóga - Unravel - Bachelorette - All Neon Like - "
                     "Ñandú Ōtsu.mp3"},
        {"Wide", "坂本龍一/音楽図鑑/チベタン.mp3"},
    };
    std::vector<FitCase> cases;
    for (const int columns : {200, 80, 40, 30, 20, 12, 6, 3, 1}) {
        for (const auto& [name, label] : labels)
            cases.push_back({"Columns" + std::to_string(columns) + "_" + name, columns, label});
    }
    return cases;
}

class ProgressBarFit : public testing::TestWithParam<FitCase> {};

TEST_P(ProgressBarFit, NeverReachesTheLastColumnAndKeepsTheNamesEnds) {
    const FitCase& row = GetParam();
    // Every row has at least one column, so this cannot wrap below zero; the last column is never
    // written.
    const std::size_t room = static_cast<std::size_t>(row.columns) - 1;
    for (const int percent : {0, 7, 42, 99}) {
        SCOPED_TRACE(percent);
        const std::string text = Drawn(
            [&row, percent](ProgressBar& bar) {
                bar.Begin(row.label);
                bar.Update(percent);
            },
            [&row] { return row.columns; });
        if (room == 0) {
            EXPECT_EQ(text, "");
            continue;
        }
        ASSERT_TRUE(text.starts_with('\r')) << text;
        const std::string line = text.substr(1);
        EXPECT_LE(TerminalWidth(line), room) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;

        const std::string number = std::to_string(percent) + "%";
        // Too narrow for the whole number: only its start shows, as in 42 on three columns.
        if (room < number.size()) {
            EXPECT_EQ(line, number.substr(0, room));
            continue;
        }
        // Take the line apart from its end: the percentage, then the bar, then the name.
        std::string rest = line;
        if (rest.ends_with(' '))
            rest.pop_back();
        ASSERT_TRUE(rest.ends_with(number)) << line;
        rest.erase(rest.size() - number.size());
        // Drops the padding between the name or bar and the percentage.
        rest.erase(rest.find_last_not_of(' ') + 1);
        // A bar must hold only # and ., be at least 10 wide, and may be missing only below 40
        // columns.
        if (rest.ends_with(']')) {
            const std::size_t open = rest.rfind(" [");
            ASSERT_NE(open, std::string::npos) << line;
            EXPECT_EQ(rest.find_first_not_of("#.", open + 2), rest.size() - 1) << line;
            EXPECT_GE(rest.size() - 1 - (open + 2), 10u) << "bar too short to read: " << line;
            rest.erase(open);
        } else {
            EXPECT_LT(row.columns, 40) << "no bar: " << line;
        }
        // The name may vanish only below 20 columns; a shortened name must be a non-empty head of
        // the label, then ..., then a non-empty tail of it.
        if (rest.empty()) {
            EXPECT_LT(row.columns, 20) << "no name: " << line;
        } else if (rest != row.label) {
            const std::size_t cut = rest.find("...");
            ASSERT_NE(cut, std::string::npos) << line;
            const std::string head = rest.substr(0, cut);
            const std::string tail = rest.substr(cut + 3);
            EXPECT_FALSE(head.empty()) << line;
            EXPECT_FALSE(tail.empty()) << line;
            EXPECT_TRUE(row.label.starts_with(head)) << line;
            EXPECT_TRUE(row.label.ends_with(tail)) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressBarFit, testing::ValuesIn(FitCases()), RowName{});

// Leaves COLUMNS as the test found it.
class ColumnsVariableTest : public testing::Test {
protected:
    void SetUp() override {
        if (const char* columns = std::getenv("COLUMNS"))
            m_saved = columns;
    }
    void TearDown() override {
        // An empty optional means COLUMNS was unset, which keeps unset apart from an empty value.
        if (m_saved)
            setenv("COLUMNS", m_saved->c_str(), 1);
        else
            unsetenv("COLUMNS");
    }

private:
    std::optional<std::string> m_saved;
};

struct ColumnsCase {
    const char* name;
    const char* variable; // null: COLUMNS unset
    int columns;
};

class ProgressBarColumnsFromEnvironment : public ColumnsVariableTest,
                                          public testing::WithParamInterface<ColumnsCase> {};

// Memory has no window size, so the width comes from the environment.
TEST_P(ProgressBarColumnsFromEnvironment, TakesColumnsWhenItIsAWidthElseEighty) {
    const ColumnsCase& row = GetParam();
    if (row.variable != nullptr)
        setenv("COLUMNS", row.variable, 1);
    else
        unsetenv("COLUMNS");
    char* buffer = nullptr;
    std::size_t size = 0;
    // Opened only to give TerminalColumns a stream with no window behind it.
    std::FILE* stream = open_memstream(&buffer, &size);

    EXPECT_EQ(TerminalColumns(stream), row.columns);

    std::fclose(stream);
    std::free(buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgressBarColumnsFromEnvironment,
    testing::Values(ColumnsCase{"Unset", nullptr, 80}, ColumnsCase{"Width", "33", 33},
                    ColumnsCase{"OneColumn", "1", 1}, ColumnsCase{"Zero", "0", 80},
                    ColumnsCase{"Negative", "-5", 80}, ColumnsCase{"TrailingLetters", "40x", 80},
                    ColumnsCase{"Word", "wide", 80}, ColumnsCase{"Empty", "", 80},
                    ColumnsCase{"BeyondAnyWindow", "70000", 80}),
    RowName{});

using ProgressBarColumnsOfAWindow = ColumnsVariableTest;

TEST_F(ProgressBarColumnsOfAWindow, OverruleTheEnvironment) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 57;
    // A pseudo-terminal whose size is 57 columns.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    // The FILE takes over the slave descriptor, so fclose closes it; the master is closed
    // separately.
    std::FILE* terminal = fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    // Set after the terminal exists, to show that its 57 columns win over COLUMNS.
    setenv("COLUMNS", "33", 1);

    EXPECT_EQ(TerminalColumns(terminal), 57);

    std::fclose(terminal);
    close(master);
}

} // namespace
