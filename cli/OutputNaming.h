#pragma once

#include <string>

// Where the WAV made from input goes: outputFile when given, else into outputDir when given,
// else next to the input. Only the last path component's extension is replaced by ".wav".
std::string OutputPathFor(const std::string& input, const std::string& outputFile,
                          const std::string& outputDir);
