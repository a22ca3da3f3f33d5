#include "cli/ProgressBar.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the bar writes, captured in memory. Memory has no window size, so the bar assumes the
// usual 80 columns.
std::string Drawn(const std::function<void(ProgressBar&)>& steps) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    {
        ProgressBar bar(stream);
        steps(bar);
    }
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

std::string Line(const std::string& label, int hashes, const char* percent) {
    return "\r" + label + " [" + std::string(hashes, '#') + std::string(30 - hashes, '.') + "] " +
           percent + "% ";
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
    EXPECT_EQ(text, Line("a.mp3", 0, "  0") + Line("a.mp3", 15, " 50") + Line("a.mp3", 29, " 99"));
}

// Once the input is read the engine may still print, and the result line follows: both need
// the line the bar took.
TEST(ProgressBarTest, ErasesItselfAtTheEndOfTheInputAndOnClear) {
    const std::size_t width = Line("a.mp3", 0, "  0").size() - 1;
    const std::string erase = std::string(1, '\r').append(width, ' ').append(1, '\r');

    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.Begin("a.mp3");
                  bar.Update(0);
                  bar.Update(100);
                  bar.Update(100);
                  bar.Clear();
              }),
              Line("a.mp3", 0, "  0") + erase);
    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.Begin("a.mp3");
                  bar.Update(7);
                  bar.Clear();
                  bar.Clear();
              }),
              Line("a.mp3", 2, "  7") + erase);
}

TEST(ProgressBarTest, ClearsNothingWhenNothingWasDrawn) {
    EXPECT_EQ(Drawn([](ProgressBar& bar) {
                  bar.Begin("a.mp3");
                  bar.Clear();
                  bar.Update(100);
              }),
              "");
}

// A line that wraps can't be redrawn in place, so a long name keeps only its end.
TEST(ProgressBarTest, ShortensALongNameFromTheStart) {
    const std::string name = std::string(60, 'x') + "/the-end.mp3";
    const std::string text = Drawn([&name](ProgressBar& bar) {
        bar.Begin(name);
        bar.Update(40);
    });
    EXPECT_LT(text.size() - 1, 80u);
    EXPECT_EQ(text.rfind("\r...", 0), 0u) << text;
    EXPECT_NE(text.find("x/the-end.mp3 ["), std::string::npos) << text;
}

TEST(ProgressBarTest, NeverCutsAUtf8CharacterInTwo) {
    // Two-byte characters and two ASCII bytes: the plain cut falls inside a character.
    std::string name;
    for (int i = 0; i < 40; ++i)
        name += "\xC3\xA9";
    const std::string text = Drawn([&name](ProgressBar& bar) {
        bar.Begin(name + "xy");
        bar.Update(0);
    });
    const std::size_t start = std::string("\r...").size();
    ASSERT_GT(text.size(), start);
    EXPECT_EQ(static_cast<unsigned char>(text[start]), 0xC3) << text;
}

} // namespace
