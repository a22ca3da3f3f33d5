/*
 * Checks TranslateFileFilter, which turns a bar-separated description|patterns filter into Qt
 * name-filter strings, one per pair, against a table of rows. The rows show patterns split at ';'
 * with spaces dropped, "*.*" becoming "*", pairs without patterns left out, and an empty or null
 * filter giving none.
 */
#include "platform/afx/FileFilter.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

struct FilterCase {
    const char* name;
    const char* filter;
    std::vector<std::string> qtFilters;
};

class FileFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterTest, TranslatesToQtNameFilters) {
    EXPECT_EQ(TranslateFileFilter(GetParam().filter), GetParam().qtFilters);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileFilterTest,
    testing::Values(
        FilterCase{"Mp3", "mp3 Files (*.mp3)|*.mp3||", {"mp3 Files (*.mp3) (*.mp3)"}},
        FilterCase{"Wav", "WAV Files (*.wav)|*.wav||", {"WAV Files (*.wav) (*.wav)"}},
        FilterCase{"SeveralPatterns",
                   "Audio|*.mp3;*.wav; *.ogg|Text|*.txt||",
                   {"Audio (*.mp3 *.wav *.ogg)", "Text (*.txt)"}},
        FilterCase{"AllFilesMeansEveryName", "All Files (*.*)|*.*||", {"All Files (*.*) (*)"}},
        FilterCase{"WithoutClosingBars", "Songs|*.mp3", {"Songs (*.mp3)"}},
        FilterCase{"PairWithoutPatternsDropped", "Nothing| |Songs|*.mp3||", {"Songs (*.mp3)"}},
        FilterCase{"DescriptionWithoutPatterns", "Songs||", {}}, FilterCase{"Empty", "", {}},
        FilterCase{"Null", nullptr, {}}),
    RowName{});

} // namespace
