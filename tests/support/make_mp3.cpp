// Writes a synthetic MP3: the demo input, and the long inputs of the benchmarks.
//
//   velorin-make-mp3 OUTPUT.mp3 SECONDS KBPS CHANNELS [RATE] [--content tones|brown|pink]
//
// KBPS is a constant bit rate, or V0 to V9 for LAME's VBR quality levels; RATE defaults to
// 44100 Hz. The content defaults to the steady tones; the noises change from frame to frame, as
// music does.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/Mp3Synth.h"

namespace {

bool ParseContent(const char* name, Mp3Content& content) {
    if (std::strcmp(name, "tones") == 0)
        content = Mp3Content::Tones;
    else if (std::strcmp(name, "brown") == 0)
        content = Mp3Content::BrownNoise;
    else if (std::strcmp(name, "pink") == 0)
        content = Mp3Content::PinkNoise;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Mp3Recipe recipe;
    // The option trails the positional arguments, so it is taken off before they are counted.
    if (argc >= 3 && std::strcmp(argv[argc - 2], "--content") == 0) {
        if (!ParseContent(argv[argc - 1], recipe.content)) {
            std::fprintf(stderr, "%s: --content must be tones, brown or pink, not '%s'\n", argv[0],
                         argv[argc - 1]);
            return 2;
        }
        argc -= 2;
    }
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT.mp3 SECONDS KBPS|V0..V9 CHANNELS [RATE] "
                     "[--content tones|brown|pink]\n",
                     argv[0]);
        return 2;
    }
    recipe.seconds = std::atof(argv[2]);
    if (argv[3][0] == 'V' && argv[3][1] >= '0' && argv[3][1] <= '9' && argv[3][2] == '\0') {
        recipe.vbr = true;
        recipe.infoTag = true;
        recipe.vbrQuality = argv[3][1] - '0';
    } else {
        recipe.bitrateKbps = std::atoi(argv[3]);
    }
    recipe.channels = std::atoi(argv[4]);
    if (argc == 6)
        recipe.sampleRate = std::atoi(argv[5]);
    if (recipe.seconds <= 0 || recipe.bitrateKbps <= 0 || recipe.sampleRate <= 0 ||
        (recipe.channels != 1 && recipe.channels != 2)) {
        std::fprintf(stderr, "%s: SECONDS, KBPS and RATE must be positive, CHANNELS 1 or 2\n",
                     argv[0]);
        return 2;
    }
    if (!WriteMp3File(argv[1], recipe)) {
        std::fprintf(stderr, "%s: can't write %s: %s\n", argv[0], argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
