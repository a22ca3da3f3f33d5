#pragma once

#include <string>
#include <vector>

inline constexpr char kProgramName[] = "velorin-convert";
// As an input, standard input; as the output, standard output.
inline constexpr char kStandardStream[] = "-";

// What the command line asks for.
struct Options {
    std::vector<std::string> inputs;
    std::string outputFile; // -o: empty when not given
    std::string outputDir;  // -d: empty when not given
    bool force = false;
    bool quiet = false;
    bool gapless = true; // --no-gapless keeps the encoder's delay and padding
    bool rf64 = false;
    int split = 0; // parts to decode one file in: 0 for one per core
    int jobs = 1;
};

enum class Command { Convert, Help, Version, UsageError };

struct ParsedCommandLine {
    Command command = Command::UsageError;
    Options options;
};

// Reads the command line with getopt_long. A usage error is described on standard error before
// it is returned.
ParsedCommandLine ParseCommandLine(int argc, char** argv);

// The --help text.
const char* UsageText();
