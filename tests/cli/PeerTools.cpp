/*
 * Finds programs on PATH and runs lame to decode an MP3 into a WAV inside a test directory. A
 * missing tool or a failed run becomes an assertion failure that carries the reason.
 */
#include "tests/cli/PeerTools.h"

#include <cstdlib>
#include <sstream>

#include <unistd.h>

#include "tests/cli/CliProcess.h"

std::string FindPeerTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    // With PATH unset, the search falls back to /usr/bin and then /bin.
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry, such as a leading colon, stands for the current directory.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        // The first executable match in PATH order wins; if nothing matches, the empty string
        // returned below tells callers the tool is missing.
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

testing::AssertionResult LameDecode(const std::string& dir, const std::string& mp3,
                                    const std::string& wav) {
    const std::string lame = FindPeerTool("lame");
    if (lame.empty())
        return testing::AssertionFailure() << "lame is not installed; scripts/test.sh installs it";
    // Runs in dir, so mp3 and wav are relative to it; stderr is piped so a failure can quote it.
    const CliRun run = RunCli(dir, {"--quiet", "--decode", mp3, wav}, StderrTo::Pipe, lame.c_str());
    if (run.exitCode != 0)
        return testing::AssertionFailure() << "lame --decode " << mp3 << " failed: " << run.err;
    return testing::AssertionSuccess();
}
