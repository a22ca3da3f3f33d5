#include "tests/support/Mp3Reference.h"

#include <cstdarg>
#include <cstdint>
#include <vector>

#include <lame/lame.h>

namespace {

// The densest Layer III frame holds 24 samples per byte (576 samples in 24 bytes: MPEG-2 at
// 8 kbit/s and 24 kHz), which bounds what one decoder call can return for a buffer.
constexpr std::size_t kMaxSamplesPerByte = 24;
// The decoder also answers "needs more" for the first header and for an Info frame while it
// still holds frames: only a run of empty answers means it is done.
constexpr int kIdleCallsAtEnd = 4;

// Damaged and false frames are expected in the tests; the decoder's remarks on them are noise.
void Quiet(const char*, va_list) {}

void PutLe16(Bytes& out, short sample) {
    const auto value = static_cast<std::uint16_t>(sample);
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

} // namespace

ReferencePcm DecodeReference(const Bytes& mp3) {
    ReferencePcm result;
    const std::size_t capacity = mp3.size() * kMaxSamplesPerByte + 4608;
    std::vector<short> left(capacity), right(capacity);
    Bytes input = mp3;
    hip_t hip = hip_decode_init();
    hip_set_errorf(hip, Quiet);
    mp3data_struct info{};
    std::size_t total = 0;
    bool ok = true;
    int decoded =
        hip_decode_headers(hip, input.data(), input.size(), left.data(), right.data(), &info);
    for (int idle = 0;;) {
        if (decoded < 0) {
            ok = false;
            break;
        }
        if (decoded > 0) {
            idle = 0;
            total += static_cast<std::size_t>(decoded);
        } else if (++idle == kIdleCallsAtEnd) {
            break;
        }
        decoded = hip_decode_headers(hip, input.data(), 0, left.data() + total,
                                     right.data() + total, &info);
    }
    hip_decode_exit(hip);

    result.ok = ok;
    result.channels = info.stereo;
    result.sampleRate = info.samplerate;
    for (std::size_t i = 0; i < total; ++i) {
        PutLe16(result.pcm, left[i]);
        if (info.stereo == 2)
            PutLe16(result.pcm, right[i]);
    }
    return result;
}
