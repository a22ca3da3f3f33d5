#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/BatchRunner.h"
#include "cli/ConversionPlan.h"
#include "cli/Interruption.h"
#include "cli/Options.h"
#include "converter/PrintableName.h"

namespace {

constexpr int kExitAllConverted = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

// Returns false, having said why, when DIR can't take the outputs.
bool CheckOutputDirectory(const std::string& dir) {
    struct stat info {};
    const int error = stat(dir.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (error != 0)
        std::fprintf(stderr, "%s: %s: %s\n", kProgramName, PrintableName(dir).c_str(),
                     std::strerror(error));
    return error == 0;
}

// What was printed on standard output reached it; said on standard error when not.
bool Delivered() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return true;
    std::fprintf(stderr, "%s: can't write to standard output: %s\n", kProgramName,
                 std::strerror(errno));
    return false;
}

// Whether the WAV would go to a terminal: standard output, or a path that names one, such as
// /dev/tty or /dev/stdout.
bool WritesToTerminal(const std::string& output) {
    if (output == kStandardStream)
        return isatty(STDOUT_FILENO) == 1;
    struct stat info {};
    if (stat(output.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    const int fd = open(output.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool terminal = fd >= 0 && isatty(fd) == 1;
    if (fd >= 0)
        close(fd);
    return terminal;
}

int Run(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    switch (parsed.command) {
    case Command::Help:
        std::fputs(UsageText(), stdout);
        return Delivered() ? kExitAllConverted : kExitSomeFailed;
    case Command::Version:
        std::printf("%s %s\n", kProgramName, VELORIN_VERSION);
        return Delivered() ? kExitAllConverted : kExitSomeFailed;
    case Command::UsageError:
        std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
        return kExitUsage;
    case Command::Convert:
        break;
    }
    const Options& options = parsed.options;
    if (!options.outputDir.empty() && !CheckOutputDirectory(options.outputDir))
        return kExitSomeFailed;
    if (!options.outputFile.empty() && WritesToTerminal(options.outputFile)) {
        std::fprintf(stderr, "%s: refusing to write audio to a terminal\n", kProgramName);
        return kExitSomeFailed;
    }
    InstallInterruptionHandlers();

    // A live bar needs the terminal to itself: with several conversions at once, each file gets
    // its result line as it finishes instead.
    const bool showProgress = !options.quiet && options.jobs == 1 && isatty(STDERR_FILENO) == 1;
    ProgressBar bar(stderr);
    BatchRunner runner(options, showProgress ? &bar : nullptr);
    return runner.Run(PlanJobs(options)) ? kExitAllConverted : kExitSomeFailed;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected failure\n", kProgramName);
    }
    return kExitSomeFailed;
}
