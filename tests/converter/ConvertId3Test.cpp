/*
 * Checks that ID3v2 tags in front of an MP3 stream leave the converter's WAV unchanged. The suite
 * encodes one 10-second stream and converts it once, before any row runs, keeping the WAV bytes.
 * Each row prepends its tags to that same audio, converts the result and compares the output byte
 * for byte with the stored WAV. A row first asserts that the reference decoder gives different PCM
 * for the tagged bytes than for the bare audio, so a row passes only when the converter skips a
 * tag that a plain decoder would take for audio.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/ConversionRun.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Id3Tags.h"
#include "tests/support/Mp3Reference.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

// About the size of a cover picture: hundreds of false frame headers.
constexpr std::size_t kPictureTagBody = 260 * 1024;

// One row: the name also names the row's input and output files, and the tags are joined in vector
// order in front of the audio.
struct TagLayout {
    std::string name;
    std::vector<Bytes> tags;
};

std::vector<TagLayout> TagLayouts() {
    return {
        {"Id3v23Picture", {MakeId3v2Tag(3, kPictureTagBody, false)}},
        {"Id3v24PictureWithFooter", {MakeId3v2Tag(4, kPictureTagBody, true)}},
        {"TwoTagsInARow",
         {MakeId3v2Tag(3, kPictureTagBody / 2, false), MakeId3v2Tag(4, kPictureTagBody / 2, true)}},
    };
}

// One untagged 10-second MP3 and its WAV, shared by the rows.
class ConvertTaggedMp3 : public testing::TestWithParam<TagLayout> {
protected:
    // Runs once before the rows. If encoding, writing or converting fails, s_plainWav stays empty
    // and each row then fails at its first assertion.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<TempDir>();
        s_audio = EncodeMp3({.seconds = 10.0});
        const std::string mp3Path = s_dir->File("plain.mp3");
        const std::string wavPath = s_dir->File("plain.wav");
        if (!s_audio.empty() && WriteFileBytes(mp3Path, s_audio) &&
            Convert(mp3Path, wavPath).status == CONVERT_OK)
            s_plainWav = ReadFileBytes(wavPath);
    }

    // Dropping the TempDir after the last row takes with it every file the rows wrote into it.
    static void TearDownTestSuite() { s_dir.reset(); }

    static std::unique_ptr<TempDir> s_dir;
    static Bytes s_audio;
    static Bytes s_plainWav;
};

std::unique_ptr<TempDir> ConvertTaggedMp3::s_dir;
Bytes ConvertTaggedMp3::s_audio;
Bytes ConvertTaggedMp3::s_plainWav;

TEST_P(ConvertTaggedMp3, DecodesTheSameSamplesAsTheUntaggedFile) {
    ASSERT_FALSE(s_plainWav.empty()) << "the untagged file did not convert";
    Bytes tagged;
    for (const Bytes& tag : GetParam().tags)
        tagged.insert(tagged.end(), tag.begin(), tag.end());
    tagged.insert(tagged.end(), s_audio.begin(), s_audio.end());
    // The fixture has teeth only if a decoder fed the tag takes some of it for audio.
    ASSERT_FALSE(SameBytes(DecodeReference(tagged).pcm, DecodeReference(s_audio).pcm));

    // Every row writes files under its own name in the shared directory, so rows never overwrite
    // plain.mp3, plain.wav or one another's files.
    const std::string mp3Path = s_dir->File(GetParam().name + ".mp3");
    const std::string wavPath = s_dir->File(GetParam().name + ".wav");
    ASSERT_TRUE(WriteFileBytes(mp3Path, tagged));
    const ConversionRun run = Convert(mp3Path, wavPath);
    ASSERT_EQ(run.status, CONVERT_OK) << run.stdoutText;
    EXPECT_TRUE(SameBytes(ReadFileBytes(wavPath), s_plainWav));
}

INSTANTIATE_TEST_SUITE_P(Rows, ConvertTaggedMp3, testing::ValuesIn(TagLayouts()), RowName());

} // namespace
