#include "tests/support/Mp3Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include <lame/lame.h>

namespace {

using Sink = std::function<bool(const unsigned char*, std::size_t, bool atStart)>;

// One channel of brown or pink noise. The generator is our own, not a standard distribution, so
// the samples (and so the fixtures) are the same with every standard library.
class NoiseChannel {
public:
    NoiseChannel(Mp3Content content, std::uint64_t seed) : m_content{content}, m_state{seed} {}

    short Next() {
        const double white = White();
        double value = 0;
        if (m_content == Mp3Content::BrownNoise) {
            // Leaky, so the walk stays centred instead of drifting into the rails; the leak
            // flattens the spectrum only below about 20 Hz at 44.1 kHz.
            m_brown = 0.997 * m_brown + white;
            value = m_brown * kBrownGain;
        } else {
            // Paul Kellet's filter: six poles spread over the band approximate -3 dB an octave
            // within 0.05 dB.
            m_pink[0] = 0.99886 * m_pink[0] + white * 0.0555179;
            m_pink[1] = 0.99332 * m_pink[1] + white * 0.0750759;
            m_pink[2] = 0.96900 * m_pink[2] + white * 0.1538520;
            m_pink[3] = 0.86650 * m_pink[3] + white * 0.3104856;
            m_pink[4] = 0.55000 * m_pink[4] + white * 0.5329522;
            m_pink[5] = -0.7616 * m_pink[5] - white * 0.0168980;
            double sum = m_pink[6] + white * 0.5362;
            for (int i = 0; i < 6; ++i)
                sum += m_pink[i];
            m_pink[6] = white * 0.115926;
            value = sum * kPinkGain;
        }
        // Peaks come near -6 dBFS; the clamp is a guard that a few seconds never reach.
        return static_cast<short>(std::clamp(std::lround(value), -32767L, 32767L));
    }

private:
    // Both noises come out nearly Gaussian; these scale their standard deviations (7.45 and 1.79
    // from uniform white) to 4096, -18 dBFS, so the peaks of a few seconds land 3 to 4 of them
    // higher, near -6 dBFS.
    static constexpr double kBrownGain = 4096 / 7.45;
    static constexpr double kPinkGain = 4096 / 1.79;

    // Uniform in [-1, 1), from splitmix64: the top 53 bits of each output.
    double White() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }

    Mp3Content m_content;
    std::uint64_t m_state;
    double m_brown = 0;
    std::array<double, 7> m_pink{};
};

lame_t OpenEncoder(const Mp3Recipe& recipe) {
    lame_t lame = lame_init();
    if (lame == nullptr)
        return nullptr;
    lame_set_in_samplerate(lame, recipe.sampleRate);
    lame_set_out_samplerate(lame, recipe.sampleRate);
    lame_set_num_channels(lame, recipe.channels);
    lame_set_mode(lame, recipe.channels == 1 ? MONO : recipe.simpleStereo ? STEREO : JOINT_STEREO);
    lame_set_bWriteVbrTag(lame, recipe.infoTag ? 1 : 0);
    lame_set_free_format(lame, recipe.freeFormat ? 1 : 0);
    lame_set_quality(lame, 7);
    lame_set_error_protection(lame, recipe.crc ? 1 : 0);
    if (recipe.vbr && recipe.vbrQuality >= 0) {
        lame_set_VBR(lame, vbr_default);
        lame_set_VBR_q(lame, recipe.vbrQuality);
    } else if (recipe.vbr) {
        lame_set_VBR(lame, vbr_default);
        lame_set_VBR_mean_bitrate_kbps(lame, recipe.bitrateKbps);
    } else {
        lame_set_brate(lame, recipe.bitrateKbps);
    }
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return nullptr;
    }
    return lame;
}

bool Encode(const Mp3Recipe& recipe, const Sink& sink, EncoderGap* gap = nullptr) {
    lame_t lame = OpenEncoder(recipe);
    if (lame == nullptr)
        return false;
    constexpr int kBlock = 4608;
    std::vector<short> left(kBlock), right(kBlock);
    std::vector<unsigned char> mp3(kBlock * 5 / 4 + 7200);
    const auto total = static_cast<std::int64_t>(recipe.seconds * recipe.sampleRate);
    const double step = 2 * std::numbers::pi / recipe.sampleRate;
    // Seeds of their own, so that the channels differ and joint stereo has a side to code.
    NoiseChannel leftNoise(recipe.content, 1);
    NoiseChannel rightNoise(recipe.content, 2);
    bool ok = true;
    for (std::int64_t done = 0; ok && done < total; done += kBlock) {
        const int count = static_cast<int>(std::min<std::int64_t>(kBlock, total - done));
        for (int i = 0; i < count; ++i) {
            if (recipe.content == Mp3Content::Tones) {
                const double t = static_cast<double>(done + i) * step;
                left[i] = static_cast<short>(8000 * std::sin(440 * t) + 3000 * std::sin(1250 * t));
                right[i] = static_cast<short>(8000 * std::sin(660 * t) + 3000 * std::sin(2730 * t));
            } else {
                left[i] = leftNoise.Next();
                right[i] = rightNoise.Next();
            }
            // 5 ms of noise every 100 ms, the same on every run.
            const std::int64_t n = done + i;
            if (recipe.clicks && n % (recipe.sampleRate / 10) < recipe.sampleRate / 200) {
                const auto noise = static_cast<std::uint32_t>(n * 2654435761u) >> 17;
                left[i] = static_cast<short>(noise - 16384);
                right[i] = static_cast<short>(16384 - noise);
            }
        }
        const int bytes = lame_encode_buffer(lame, left.data(), right.data(), count, mp3.data(),
                                             static_cast<int>(mp3.size()));
        ok = bytes >= 0 && sink(mp3.data(), static_cast<std::size_t>(bytes), false);
    }
    if (ok) {
        const int bytes = lame_encode_flush(lame, mp3.data(), static_cast<int>(mp3.size()));
        ok = bytes >= 0 && sink(mp3.data(), static_cast<std::size_t>(bytes), false);
    }
    if (gap != nullptr)
        *gap = {lame_get_encoder_delay(lame), lame_get_encoder_padding(lame)};
    if (ok && recipe.infoTag) {
        // The encoder leaves room for the tag in the first frame and fills it in at the end.
        const std::size_t bytes = lame_get_lametag_frame(lame, mp3.data(), mp3.size());
        ok = bytes > 0 && sink(mp3.data(), bytes, true);
    }
    lame_close(lame);
    return ok;
}

} // namespace

std::vector<unsigned char> EncodeMp3(const Mp3Recipe& recipe, EncoderGap* gap) {
    std::vector<unsigned char> out;
    const bool ok = Encode(
        recipe,
        [&out](const unsigned char* data, std::size_t size, bool atStart) {
            if (atStart)
                std::copy(data, data + size, out.begin());
            else
                out.insert(out.end(), data, data + size);
            return true;
        },
        gap);
    if (!ok)
        out.clear();
    return out;
}

bool WriteMp3File(const char* path, const Mp3Recipe& recipe) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool ok =
        Encode(recipe, [file](const unsigned char* data, std::size_t size, bool atStart) {
            if (atStart && std::fseek(file, 0, SEEK_SET) != 0)
                return false;
            return std::fwrite(data, 1, size, file) == size;
        });
    return (std::fclose(file) == 0) && ok;
}
