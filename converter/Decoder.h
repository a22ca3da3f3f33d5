#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "converter/Lame.h"

struct DecoderCloser {
    void operator()(hip_t decoder) const { hip_decode_exit(decoder); }
};

// A LAME decoder that releases itself.
using Decoder = std::unique_ptr<std::remove_pointer_t<hip_t>, DecoderCloser>;

// A decoder whose own reports go nowhere: trial decodes and workers meet partial and damaged
// frames on purpose, and what a conversion says about its input comes from the conversion.
Decoder QuietDecoder();

// Lays out one decoded frame as a WAV holds it: 16-bit little-endian samples, interleaved left
// then right for stereo. Returns the bytes written to out (samples * 2 * channels).
inline std::size_t InterleavePcm16(const short* left, const short* right, int samples, bool stereo,
                                   unsigned char* out) {
    unsigned char* const start = out;
    for (int i = 0; i < samples; ++i) {
        const auto l = static_cast<unsigned short>(left[i]);
        *out++ = static_cast<unsigned char>(l);
        *out++ = static_cast<unsigned char>(l >> 8);
        if (stereo) {
            const auto r = static_cast<unsigned short>(right[i]);
            *out++ = static_cast<unsigned char>(r);
            *out++ = static_cast<unsigned char>(r >> 8);
        }
    }
    return static_cast<std::size_t>(out - start);
}
