// Writes a synthetic MP3: the demo input, and the long inputs of the benchmarks.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/Mp3Synth.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUTPUT.mp3 SECONDS KBPS CHANNELS\n", argv[0]);
        return 2;
    }
    Mp3Recipe recipe;
    recipe.seconds = std::atof(argv[2]);
    recipe.bitrateKbps = std::atoi(argv[3]);
    recipe.channels = std::atoi(argv[4]);
    if (recipe.seconds <= 0 || recipe.bitrateKbps <= 0 ||
        (recipe.channels != 1 && recipe.channels != 2)) {
        std::fprintf(stderr, "%s: SECONDS and KBPS must be positive, CHANNELS 1 or 2\n", argv[0]);
        return 2;
    }
    if (!WriteMp3File(argv[1], recipe)) {
        std::fprintf(stderr, "%s: can't write %s: %s\n", argv[0], argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
