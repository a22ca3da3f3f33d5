// The decoder's work alone: the same LAME set-up and the same hip_decode1_headers calls as a
// conversion, with the samples thrown away instead of written. Its CPU time is the floor a
// conversion is measured against.

#include <cstdint>
#include <cstdio>

#include "converter/Id3v2.h"
#include "converter/Lame.h"

namespace {

constexpr std::size_t kChunkSize = 4096;
constexpr int kMaxSamples = 4096;
// The same bound as a conversion's on a decoder that keeps failing on what it holds.
constexpr int kMaxDrainErrors = 64;

class DecodeFloor {
public:
    // Returns the number of samples per channel decoded, or -1 when the input can't be read or
    // LAME can't be set up.
    std::int64_t Run(const char* path);

private:
    // The decoder's result for one call: samples per channel, 0 for "needs input", -1 on error.
    // A frame that arrives before its header is parsed counts as no frame, as a conversion drops
    // it.
    int DecodeOnce(hip_t decoder, std::size_t length);

    std::int64_t m_sampleTotal = 0;
    mp3data_struct m_stream{};
    unsigned char m_chunk[kChunkSize];
    short m_left[kMaxSamples];
    short m_right[kMaxSamples];
};

std::int64_t DecodeFloor::Run(const char* path) {
    std::FILE* input = std::fopen(path, "rb");
    if (input == nullptr)
        return -1;
    fseeko(input, 0, SEEK_END);
    const std::int64_t fileSize = ftello(input);
    fseeko(input, 0, SEEK_SET);

    lame_t lame = lame_init();
    if (lame != nullptr)
        lame_set_decode_only(lame, 1);
    if (lame == nullptr || lame_init_params(lame) == -1) {
        if (lame != nullptr)
            lame_close(lame);
        std::fclose(input);
        return -1;
    }
    hip_t decoder = hip_decode_init();

    SkipId3v2Tags(input, fileSize);
    std::size_t got;
    while ((got = std::fread(m_chunk, 1, kChunkSize, input)) > 0) {
        std::size_t length = got;
        while (DecodeOnce(decoder, length) > 0)
            length = 0;
    }
    // Drained as a conversion drains it: until a second "needs input" in a row.
    int errors = 0;
    int needsInput = 0;
    while (errors < kMaxDrainErrors && needsInput < 2) {
        const int result = DecodeOnce(decoder, 0);
        needsInput = result == 0 ? needsInput + 1 : 0;
        errors += result < 0 ? 1 : 0;
    }

    hip_decode_exit(decoder);
    lame_close(lame);
    std::fclose(input);
    return m_sampleTotal;
}

int DecodeFloor::DecodeOnce(hip_t decoder, std::size_t length) {
    const int samples = hip_decode1_headers(decoder, m_chunk, length, m_left, m_right, &m_stream);
    if (samples <= 0)
        return samples;
    if (m_stream.header_parsed != 1)
        return 0;
    m_sampleTotal += samples;
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s INPUT.mp3\n", argv[0]);
        return 2;
    }
    DecodeFloor floor;
    const std::int64_t samples = floor.Run(argv[1]);
    if (samples < 0) {
        std::fprintf(stderr, "%s: can't decode %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%lld samples per channel\n", static_cast<long long>(samples));
    return 0;
}
