// The WAV is written into a hidden file beside it and renamed onto its name when complete. Whoever
// may write the folder may put a file of their own under the hidden name meanwhile: the rename
// must then move nothing, rather than their file onto the user's name.

#include <cstdio>
#include <string>

#include <dirent.h>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

// The hook is a plain function: the folder it works in, and whether it has struck yet.
std::string g_folder;
bool g_swapped = false;

std::string HiddenFile(const std::string& folder) {
    std::string found;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        if (std::string(entry->d_name).rfind(".out.wav.velorin-", 0) == 0)
            found = folder + "/" + entry->d_name;
    }
    if (dir != nullptr)
        closedir(dir);
    return found;
}

// Puts another file under the hidden name the first time progress is heard of.
int SwapTheHiddenFile(HMODULE, UINT code, INT, INT) {
    if (code != NOTIFY_PROGRESS || g_swapped)
        return 0;
    const std::string hidden = HiddenFile(g_folder);
    g_swapped = !hidden.empty() && std::rename((g_folder + "/decoy").c_str(), hidden.c_str()) == 0;
    return 0;
}

struct SwapCase {
    std::string name;
    int parts = 1;
};

class HiddenFileTest : public testing::TestWithParam<SwapCase> {};

TEST_P(HiddenFileTest, SwappedUnderItsNameIsNotRenamed) {
    TempDir dir;
    const std::string mp3 = dir.File("in.mp3");
    ASSERT_TRUE(WriteFileBytes(mp3, EncodeMp3({.seconds = 30.0})));
    ASSERT_TRUE(WriteFileBytes(dir.File("decoy"), Bytes{'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}));
    g_folder = dir.Path();
    g_swapped = false;
    AudioConverter converter;
    const int status =
        converter.ConvertFile(mp3.c_str(), dir.File("out.wav").c_str(), SwapTheHiddenFile,
                              {.parts = GetParam().parts, .minFramesPerPart = 48});
    ASSERT_TRUE(g_swapped) << "nothing to swap";
    EXPECT_EQ(status, CONVERT_WRITE_FAILED);
    EXPECT_TRUE(ReadFileBytes(dir.File("out.wav")).empty()) << "the decoy took the WAV's name";
    // The file under the hidden name is not ours to remove.
    EXPECT_EQ(ReadFileBytes(HiddenFile(g_folder)), (Bytes{'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}));
}

INSTANTIATE_TEST_SUITE_P(Decodes, HiddenFileTest,
                         testing::Values(SwapCase{"InOnePiece", 1}, SwapCase{"InParts", 3}),
                         RowName());

} // namespace
