// The worker that decodes one part of an MP3 into its place in a WAV file, for a conversion that
// splits its input across processes. The conversion starts it; nobody else needs to.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

#include "converter/PartDecoder.h"

int main(int argc, char** argv) {
    // A worker whose conversion has ended, however it ended, has nobody to work for.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int status = RunPartWorker(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc), STDOUT_FILENO);
    if (status == 2)
        std::fprintf(stderr, "velorin-decode-part: started by a conversion, not by hand\n");
    return status;
}
