#include "tests/converter/ConversionRun.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/converter/NotifyLog.h"

ConversionRun Convert(const std::string& mp3Path, const std::string& wavPath, bool withHook) {
    NotifyLog::Clear();
    AudioConverter converter;
    ConversionRun run;
    testing::internal::CaptureStdout();
    run.status = converter.ConvertFile(mp3Path.c_str(), wavPath.c_str(),
                                       withHook ? NotifyLog::Hook : nullptr);
    // The engine prints through stdio: what it buffered must reach the captured descriptor.
    std::fflush(stdout);
    run.stdoutText = testing::internal::GetCapturedStdout();
    run.message = converter.Message();
    return run;
}
