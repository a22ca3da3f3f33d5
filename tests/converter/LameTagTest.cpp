// A LAME tag's CRC-16 checks out by either of the two rules encoders write it by: LAME's, over
// every byte of the frame before the CRC, and FFmpeg's, over the frame's first 190 bytes with the
// CRC read as zero and zeros past the end of a shorter frame. A CRC by neither is refused, and so
// is FFmpeg's rule summed over the next frame's bytes instead of those zeros.

#include "converter/LameTag.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/MpegFrameHeader.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// The LAME tag: the encoder's name first, its CRC-16 34 bytes on.
constexpr std::size_t kTagCrc = 34;
constexpr std::size_t kFfmpegSpan = 190;

enum class CrcRule {
    Lame,                // every byte before the CRC
    Ffmpeg,              // 190 bytes, the CRC zero, zeros past the frame's end
    FfmpegOverNextFrame, // 190 bytes, the CRC zero, the next frame's bytes past the end
    Neither,
};

struct LameTagCase {
    std::string name;
    Mp3Recipe recipe;
    CrcRule rule;
    bool accepted;
};

std::vector<LameTagCase> LameTagCases() {
    // LAME writes a constant bit rate's Info frame at that rate: 56 kbit/s makes it 182 bytes at
    // 44.1 and 22.05 kHz, fewer than FFmpeg's rule covers.
    const Mp3Recipe mpeg1Stereo = {.infoTag = true, .content = Mp3Content::PinkNoise};
    const Mp3Recipe mpeg1Mono = {
        .channels = 1, .bitrateKbps = 56, .infoTag = true, .content = Mp3Content::PinkNoise};
    const Mp3Recipe mpeg2Mono = {.sampleRate = 22050,
                                 .channels = 1,
                                 .bitrateKbps = 56,
                                 .infoTag = true,
                                 .content = Mp3Content::PinkNoise};
    return {
        {"Mpeg1StereoLameRule", mpeg1Stereo, CrcRule::Lame, true},
        {"Mpeg1StereoNeitherRule", mpeg1Stereo, CrcRule::Neither, false},
        {"Mpeg1MonoLameRule", mpeg1Mono, CrcRule::Lame, true},
        {"Mpeg1MonoFfmpegRule", mpeg1Mono, CrcRule::Ffmpeg, true},
        {"Mpeg1MonoFfmpegRuleOverTheNextFrame", mpeg1Mono, CrcRule::FfmpegOverNextFrame, false},
        {"Mpeg1MonoNeitherRule", mpeg1Mono, CrcRule::Neither, false},
        {"Mpeg2MonoLameRule", mpeg2Mono, CrcRule::Lame, true},
        {"Mpeg2MonoFfmpegRule", mpeg2Mono, CrcRule::Ffmpeg, true},
        {"Mpeg2MonoFfmpegRuleOverTheNextFrame", mpeg2Mono, CrcRule::FfmpegOverNextFrame, false},
        {"Mpeg2MonoNeitherRule", mpeg2Mono, CrcRule::Neither, false},
    };
}

// FFmpeg's sum: the first 190 bytes with the CRC at crcAt as zero, of which only the first taken
// come from mp3, zeros after them.
std::uint16_t FfmpegCrc(const Bytes& mp3, std::size_t taken, std::size_t crcAt) {
    unsigned char span[kFfmpegSpan] = {};
    std::memcpy(span, mp3.data(), std::min({taken, mp3.size(), kFfmpegSpan}));
    // In an MPEG-1 stereo frame the field starts at byte 190, past the span.
    for (std::size_t at = crcAt; at < crcAt + 2 && at < kFfmpegSpan; ++at)
        span[at] = 0;
    return LameTagCrc16(span, sizeof span);
}

// The CRC of the frame at mp3[0], frameLength bytes long, by the rule.
std::uint16_t CrcByRule(const Bytes& mp3, std::size_t frameLength, std::size_t crcAt,
                        CrcRule rule) {
    const std::uint16_t lame = LameTagCrc16(mp3.data(), crcAt);
    const std::uint16_t ffmpeg = FfmpegCrc(mp3, frameLength, crcAt);
    switch (rule) {
    case CrcRule::Lame:
        return lame;
    case CrcRule::Ffmpeg:
        return ffmpeg;
    case CrcRule::FfmpegOverNextFrame:
        return FfmpegCrc(mp3, kFfmpegSpan, crcAt);
    case CrcRule::Neither:
        break;
    }
    std::uint16_t neither = 0;
    while (neither == lame || neither == ffmpeg)
        ++neither;
    return neither;
}

class LameTagTest : public testing::TestWithParam<LameTagCase> {};

TEST_P(LameTagTest, AcceptsACrcByEitherRule) {
    const LameTagCase& row = GetParam();
    EncoderGap gap;
    Bytes mp3 = EncodeMp3(row.recipe, &gap);
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    ASSERT_GE(frames.size(), 2u);
    ASSERT_TRUE(frames[0].infoTag);
    const std::size_t length = frames[0].length;
    if (row.rule == CrcRule::FfmpegOverNextFrame) {
        ASSERT_LT(length, kFfmpegSpan) << "the rule must reach into the next frame";
    }
    const char name[] = "LAME";
    const auto tag =
        std::search(mp3.begin(), mp3.begin() + static_cast<long>(length), name, name + 4);
    const auto crcAt = static_cast<std::size_t>(tag - mp3.begin()) + kTagCrc;
    ASSERT_LE(crcAt + 2, length);

    const std::uint16_t crc = CrcByRule(mp3, length, crcAt, row.rule);
    mp3[crcAt] = static_cast<unsigned char>(crc >> 8);
    mp3[crcAt + 1] = static_cast<unsigned char>(crc);
    const std::optional<MpegFrameHeader> header = ParseMpegFrameHeader(mp3.data());
    ASSERT_TRUE(header);
    // All the stream's bytes are at hand, as they are to a reader: the next frame's included.
    const std::optional<LameGap> read = ReadLameTag(mp3.data(), mp3.size(), *header);
    ASSERT_EQ(read.has_value(), row.accepted);
    if (read) {
        EXPECT_EQ(read->delay, gap.delay);
        EXPECT_EQ(read->padding, gap.padding);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, LameTagTest, testing::ValuesIn(LameTagCases()), RowName());

} // namespace
