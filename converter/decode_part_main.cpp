// The worker that decodes one part of an MP3 into its place in a WAV file, for a conversion that
// splits its input across processes. The conversion starts it; nobody else needs to.

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

#include "converter/PartDecoder.h"

int main(int argc, char** argv) {
    // A worker whose conversion has ended, however it ended, has nobody to work for.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    PartJob job;
    if (!ParsePartJob(argc, argv, job)) {
        std::fprintf(stderr, "velorin-decode-part: started by a conversion, not by hand\n");
        return 2;
    }
    return DecodePart(job, stdout);
}
