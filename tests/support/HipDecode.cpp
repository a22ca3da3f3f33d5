/*
 * Drives one build of the decoder over an mp3 held in memory and records what it makes, and finds
 * which shared object holds a given function. RunHip opens a decoder, cuts a writable copy of the
 * input into chunks whose sizes come from a SplitMix64 sequence on the seed, and hands
 * DecodeAndDrain a chunk source and a step. The step calls decode1, logs every return and appends
 * the samples as 16-bit little-endian PCM. Equal seeds give equal chunkings, so two builds see the
 * same calls.
 */
#include "tests/support/HipDecode.h"

#include <algorithm>
#include <span>

#include <dlfcn.h>

#include "converter/DecodeLoop.h"

namespace {

// The most samples one call hands out: a Layer I or II frame, or a Layer III MPEG-1 frame.
constexpr std::size_t kMaxFrameSamples = 1152;

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

void PutLe16(Bytes& out, short sample) {
    const auto value = static_cast<unsigned short>(sample);
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

} // namespace

HipRun RunHip(const HipApi& api, const Bytes& mp3, std::uint64_t seed, std::size_t maxChunk) {
    HipRun run;
    Bytes input = mp3; // the decoder takes its input as writable
    std::size_t at = 0;
    void* const decoder = api.open();
    // Pre-filled, so that samples a call claims but never writes show as a difference.
    std::vector<short> left(kMaxFrameSamples, 0x5A5A), right(kMaxFrameSamples, 0x5A5A);
    auto nextChunk = [&] {
        const std::size_t size =
            std::min<std::size_t>(1 + SplitMix(seed) % maxChunk, input.size() - at);
        const std::span<unsigned char> chunk(input.data() + at, size);
        at += size;
        return chunk;
    };
    auto step = [&](std::span<unsigned char> chunk) {
        HipStreamInfo info;
        const int got =
            api.decode1(decoder, chunk.data(), chunk.size(), left.data(), right.data(), &info);
        run.returns.push_back(got);
        if (got < 0)
            return DecodeStep::Error;
        if (got == 0)
            return DecodeStep::NeedsInput;
        // Stream info is kept only for calls that returned samples, not for errors or requests for
        // input.
        run.infos.push_back(info);
        // A return above 1152 is capped so the copy never reads past the buffers.
        const auto samples = std::min<std::size_t>(static_cast<std::size_t>(got), left.size());
        for (std::size_t i = 0; i < samples; ++i) {
            PutLe16(run.pcm, left[i]);
            // Mono output writes only the left samples.
            if (info.channels == 2)
                PutLe16(run.pcm, right[i]);
        }
        return DecodeStep::Frame;
    };
    DecodeAndDrain(nextChunk, step);
    api.close(decoder);
    return run;
}

std::string LibraryOf(const void* code) {
    Dl_info info{};
    // dladdr returns 0 when no loaded object holds the address.
    if (dladdr(code, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}
