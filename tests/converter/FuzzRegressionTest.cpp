/*
 * Replays each file in the VELORIN_FUZZ_REGRESSIONS directory as its own test row. Reproducers
 * lists the directory's entries in sorted order, and RowName turns each into a test name. Each row
 * converts its file with no hook and discards the console output. FindContractViolation then
 * checks the recorded paths, input bytes and status, and an empty string means nothing was broken.
 * If the directory cannot be opened, there are no rows.
 */
#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/support/ConversionContract.h"
#include "tests/support/TempDir.h"

namespace {

// Every input the fuzzer ever broke the engine with, replayed on each run.
std::vector<std::string> Reproducers() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(VELORIN_FUZZ_REGRESSIONS)) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    // readdir gives no fixed order, so sorting keeps the row order stable from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string RowName(const testing::TestParamInfo<std::string>& row) {
    // Drops the last extension and replaces each character that is not alphanumeric with '_'. For
    // example, "crash-1.mp3" becomes "crash_1". A name without a dot stays whole, because substr
    // then takes everything.
    std::string name = row.param.substr(0, row.param.rfind('.'));
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

class FuzzReproducer : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReproducer, KeepsTheContract) {
    TempDir dir;
    ConversionResult result;
    result.inputPath = std::string(VELORIN_FUZZ_REGRESSIONS) + "/" + GetParam();
    result.outputPath = dir.File("out.wav");
    result.inputBefore = ReadFileBytes(result.inputPath);
    ASSERT_FALSE(result.inputBefore.empty());

    AudioConverter converter;
    testing::internal::CaptureStdout();
    result.status =
        converter.ConvertFile(result.inputPath.c_str(), result.outputPath.c_str(), nullptr);
    // The captured text is thrown away; capturing only keeps the engine's messages out of the test
    // log.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(FindContractViolation(result), "");
}

INSTANTIATE_TEST_SUITE_P(Regressions, FuzzReproducer, testing::ValuesIn(Reproducers()), RowName);

} // namespace
