#include "cli/Options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <getopt.h>

#include "converter/PrintableName.h"

namespace {

// Long options without a short form take codes beyond any character.
constexpr int kNoGapless = 256;
constexpr int kRf64 = 257;
constexpr int kSplit = 258;

constexpr option kLongOptions[] = {{"output", required_argument, nullptr, 'o'},
                                   {"directory", required_argument, nullptr, 'd'},
                                   {"force", no_argument, nullptr, 'f'},
                                   {"quiet", no_argument, nullptr, 'q'},
                                   {"jobs", required_argument, nullptr, 'j'},
                                   {"no-gapless", no_argument, nullptr, kNoGapless},
                                   {"rf64", no_argument, nullptr, kRf64},
                                   {"split", required_argument, nullptr, kSplit},
                                   {"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, 'V'},
                                   {nullptr, 0, nullptr, 0}};

// The leading ':' has a missing argument reported as ':', apart from the other errors' '?'.
constexpr char kShortOptions[] = ":o:d:fqj:hV";

ParsedCommandLine UsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, PrintableName(message).c_str());
    return {};
}

// The long option getopt_long matched for code, or nullptr.
const option* LongOptionFor(int code) {
    for (const option* o = kLongOptions; o->name != nullptr; ++o) {
        if (o->val == code)
            return o;
    }
    return nullptr;
}

// A long option's name as typed ("--jo=2") can be a prefix of several; getopt_long, which found
// it ambiguous, does not say which.
std::vector<const option*> LongOptionsStartingWith(const std::string& typed) {
    const std::string name = typed.substr(0, typed.find('='));
    std::vector<const option*> matches;
    for (const option* o = kLongOptions; o->name != nullptr; ++o) {
        if (std::string_view(o->name).starts_with(name))
            matches.push_back(o);
    }
    return matches;
}

// getopt_long's own words for the error it returned as code, ':' or '?'. Past a long option, or
// a short one that ends its group, it has stepped over the argument at fault: that argument is
// quoted as typed, and the caller escapes the line. An invalid short option is its character.
std::string DescribeOptionError(int code, const char* element) {
    const option* known = LongOptionFor(optopt);
    const bool isLong = std::string_view(element).starts_with("--");
    if (code == ':') {
        if (isLong && known != nullptr)
            return std::string("option '--") + known->name + "' requires an argument";
        return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
    }
    if (optopt != 0 && known != nullptr && known->has_arg == no_argument)
        return std::string("option '--") + known->name + "' doesn't allow an argument";
    if (optopt != 0)
        return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
    const std::vector<const option*> matches = LongOptionsStartingWith(element + 2);
    if (matches.size() < 2)
        return std::string("unrecognized option '") + element + "'";
    std::string text = std::string("option '") + element + "' is ambiguous; possibilities:";
    for (const option* match : matches)
        text += std::string(" '--") + match->name + "'";
    return text;
}

// The whole argument must be a number from 1 up: "2x", "0" and "-1" are refused.
bool ParseJobCount(const char* text, int& jobs) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < 1 || value > INT_MAX)
        return false;
    jobs = static_cast<int>(value);
    return true;
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
    // getopt_long permutes the array: hand it a copy, which has a first element even when argv
    // has none.
    std::string name = kProgramName;
    std::vector<char*> args{name.data()};
    if (argc > 1)
        args.insert(args.end(), argv + 1, argv + argc);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    optind = 0; // 0, not 1: glibc then forgets the state of any earlier scan
    // getopt_long would print the offending argument raw, escape sequences and all: a file named
    // "--\033]0;x\a.mp3" picked up by *.mp3 could retitle or clear the terminal.
    opterr = 0;

    ParsedCommandLine parsed;
    Options& options = parsed.options;
    int option;
    while ((option = getopt_long(argc, args.data(), kShortOptions, kLongOptions, nullptr)) != -1) {
        switch (option) {
        case 'o':
        case 'd':
            if (*optarg == '\0')
                return UsageError(std::string("option -") + static_cast<char>(option) +
                                  " needs a non-empty argument");
            (option == 'o' ? options.outputFile : options.outputDir) = optarg;
            break;
        case 'f':
            options.force = true;
            break;
        case 'q':
            options.quiet = true;
            break;
        case kNoGapless:
            options.gapless = false;
            break;
        case kRf64:
            options.rf64 = true;
            break;
        case kSplit:
            if (!ParseJobCount(optarg, options.split))
                return UsageError(std::string("invalid part count '") + optarg +
                                  "': give a whole number from 1 up");
            break;
        case 'j':
            if (!ParseJobCount(optarg, options.jobs))
                return UsageError(std::string("invalid job count '") + optarg +
                                  "': give a whole number from 1 up");
            break;
        case 'h':
            parsed.command = Command::Help;
            return parsed;
        case 'V':
            parsed.command = Command::Version;
            return parsed;
        default: // ':' or '?'
            return UsageError(DescribeOptionError(option, args[optind - 1]));
        }
    }
    options.inputs.assign(args.begin() + optind, args.begin() + argc);

    if (options.inputs.empty())
        return UsageError("no input files");
    if (!options.outputFile.empty() && !options.outputDir.empty())
        return UsageError("-o and -d can't be used together");
    if (!options.outputFile.empty() && options.inputs.size() > 1)
        return UsageError("-o takes a single input file");
    parsed.command = Command::Convert;
    return parsed;
}

const char* UsageText() {
    return R"(Usage: velorin-convert [OPTION]... INPUT...
Convert MP3 files into 16-bit PCM WAV files.

Each WAV is written next to its input, with the input's extension replaced by
.wav (or .wav appended when it has none), unless -o or -d says otherwise. An
INPUT of - reads standard input; it, and any input that is not a regular file,
needs -o or -d. An existing file is not overwritten without -f, and an input
never is: a file whose output would be an input, or the output of an earlier
input, is refused. A WAV is written into a hidden file beside it and renamed
into place when complete, so a failed or interrupted conversion leaves whatever
was there before.

  -o, --output=FILE      write the WAV to FILE (a single input only); - writes
                         it to standard output
  -d, --directory=DIR    write each WAV into DIR, named after its input
  -f, --force            overwrite existing files, inputs excepted
  -j, --jobs=N           convert up to N files at once, each in its own process
                         (default 1)
      --split=N          decode each file in up to N parts at once, each in its own
                         process, into the same bytes as one piece (default: one
                         part per core; files under two minutes, and the files of
                         a batch with -j above 1, are not split)
  -q, --quiet            print neither progress nor success lines nor warnings;
                         failures are still reported
      --no-gapless       keep every decoded sample; by default the encoder's
                         delay and padding are cut where the stream's LAME tag
                         records them, so the WAV holds exactly what was encoded
      --rf64             write RF64 when the audio passes the 4 GiB a WAV header
                         can describe (a plain WAV otherwise); without it, such
                         a WAV is capped and a warning says what readers miss
  -h, --help             print this help and exit
  -V, --version          print the version and exit

Every message goes to standard error: a progress bar fitted to the terminal
while a file converts (with -j 1, when standard error is a terminal), a line
"converted INPUT -> OUTPUT" for each converted file, and a line
"velorin-convert: INPUT: REASON" for each file that is not converted; the
others are still converted. Standard output carries nothing but the WAV of
-o -.

Exit status: 0 when every file was converted, 1 when any was not (a missing
DIR included), 2 for a usage error, 128+N when stopped by signal N.
)";
}
