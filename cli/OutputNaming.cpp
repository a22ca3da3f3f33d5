/*
 * Chooses where a converted input's WAV goes; an explicit output file always wins.
 */
#include "cli/OutputNaming.h"

#include <filesystem>

std::string OutputPathFor(const std::string& input, const std::string& outputFile,
                          const std::string& outputDir) {
    namespace fs = std::filesystem;
    if (!outputFile.empty())
        return outputFile;
    fs::path output(input);
    if (!outputDir.empty())
        output = fs::path(outputDir) / output.filename();
    // song.v1.mp3 becomes song.v1.wav; a name without an extension gains .wav.
    output.replace_extension(".wav");
    return output.string();
}
