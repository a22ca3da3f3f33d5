// Feeds arbitrary bytes to a real conversion, file to file, and stops at the first run that
// breaks the engine's contract; the sanitizers stop it at any memory or undefined-behaviour
// fault on the way. The LAME built from lame's source must also decode every input exactly as
// the system's libmp3lame does.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "converter/AudioConverter.h"
#include "tests/support/ConversionContract.h"
#include "tests/support/HipDecode.h"
#include "tests/support/TempDir.h"

namespace {

// Progress must climb from 0 to at most 100, and only between the start and the end.
struct HookLog {
    bool started = false;
    bool ended = false;
    int lastPercent = 0;
    const char* fault = nullptr;
};
HookLog g_log;

int Hook(HMODULE, UINT code, INT value, INT) {
    if (code == NOTIFY_START)
        g_log.started = true;
    else if (code == NOTIFY_PROGRESS) {
        if (!g_log.started || g_log.ended)
            g_log.fault = "progress outside the run";
        else if (value < g_log.lastPercent || value > 100)
            g_log.fault = "progress went back or past 100";
        g_log.lastPercent = value;
    } else {
        g_log.ended = true;
    }
    return 0;
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "contract broken: %s\n", why.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempDir dir;
    ConversionResult result;
    result.inputPath = dir.File("in.mp3");
    result.outputPath = dir.File("out.wav");
    result.inputBefore.assign(data, data + size);
    if (!WriteFileBytes(result.inputPath, result.inputBefore))
        Fail("can't write the input file");

#ifdef VELORIN_LAME_FROM_SOURCE
    // In chunks of a size the first byte picks, from a byte at a time to whole inputs.
    const std::size_t maxChunk = size > 0 ? 1 + std::size_t{data[0]} * 64 : 1;
    const HipRun ours = RunHip(OurHip(), result.inputBefore, size, maxChunk);
    const HipRun system = RunHip(SystemHip(), result.inputBefore, size, maxChunk);
    if (ours.returns != system.returns || ours.infos != system.infos || ours.pcm != system.pcm)
        Fail("our LAME decodes differently from the system's libmp3lame");
#endif

    // Every input is converted with each decoded sample kept and with the encoder's delay and
    // padding cut, whose bookkeeping a LAME tag with wild values must not break; and split into
    // parts of a few frames, as many as the input's last byte says, which the small inputs of a
    // fuzzer could not reach with parts of a minute.
    const int parts = size > 0 ? 1 + data[size - 1] % 4 : 1;
    for (const bool gapless : {false, true}) {
        unlink(result.outputPath.c_str());
        g_log = {};
        AudioConverter converter;
        result.status =
            converter.ConvertFile(result.inputPath.c_str(), result.outputPath.c_str(), Hook,
                                  {.gapless = gapless, .parts = parts, .minFramesPerPart = 12});
        if (g_log.fault != nullptr)
            Fail(g_log.fault);
        const std::string violation = FindContractViolation(result);
        if (!violation.empty())
            Fail(violation);
    }
    return 0;
}
