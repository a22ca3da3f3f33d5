/*
 * Tests the notification hook the converter calls during a conversion, as NotifyLog records it.
 * Each test runs Convert from ConversionRun, with or without the hook, and then reads the log's
 * entries, its milestone codes and its progress values. A successful run must start with
 * NOTIFY_START, end with NOTIFY_DONE and report progress that never falls and ends at 100. Every
 * entry must carry the running program's module handle. With the hook turned off, conversions and
 * failure statuses behave as usual and nothing is logged.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "platform/win32/Module.h"
#include "tests/converter/ConversionRun.h"
#include "tests/converter/NotifyLog.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavFile.h"

namespace {

class NotifyTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    // Always writes to in.mp3, so each call replaces the previous input. A failed write is only
    // recorded with EXPECT, and the path is still returned.
    std::string WriteMp3(const Bytes& content) {
        const std::string path = m_dir.File("in.mp3");
        EXPECT_TRUE(WriteFileBytes(path, content));
        return path;
    }

    TempDir m_dir;
};

TEST_F(NotifyTest, SuccessStartsReportsRisingProgressAndEndsDone) {
    const Bytes mp3 = EncodeMp3({.seconds = 2.0});
    ASSERT_FALSE(mp3.empty());
    const ConversionRun run = Convert(WriteMp3(mp3), m_dir.File("out.wav"));
    ASSERT_EQ(run.status, CONVERT_OK) << run.stdoutText;

    const std::vector<Notification>& log = NotifyLog::Entries();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front().code, NOTIFY_START);
    EXPECT_EQ(log.back().code, NOTIFY_DONE);
    // Apart from progress reports, as Milestones lists them, a successful run sends exactly start
    // and then done, so no other code appears in it.
    EXPECT_EQ(NotifyLog::Milestones(), (std::vector<UINT>{NOTIFY_START, NOTIFY_DONE}));

    const std::vector<int> progress = NotifyLog::Progress();
    // Every frame comes out of a decoder call of its own, and each call is reported, also
    // those that return no frame, such as the first, which only takes in the first header.
    EXPECT_GT(progress.size(), ScanMp3Frames(mp3).size());
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(progress.front(), 0);
    // ASSERT stops at the first drop, so one fall does not produce a failure for every later
    // report.
    for (std::size_t i = 1; i < progress.size(); ++i)
        ASSERT_GE(progress[i], progress[i - 1]) << "at report " << i;
    EXPECT_EQ(progress.back(), 100);
}

// The hook hears on behalf of the running program, as a Windows module handle would say.
TEST_F(NotifyTest, EveryNotificationCarriesTheProgramsModuleHandle) {
    const Bytes mp3 = EncodeMp3({.seconds = 0.5});
    ASSERT_FALSE(mp3.empty());
    ASSERT_EQ(Convert(WriteMp3(mp3), m_dir.File("out.wav")).status, CONVERT_OK);
    // Adds an error-path run whose status is deliberately not checked, so the module check below
    // sees the log as it stands after a failure.
    Convert(m_dir.File("missing.mp3"), m_dir.File("out.wav"));
    ASSERT_FALSE(NotifyLog::Entries().empty());

    const HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    for (const Notification& entry : NotifyLog::Entries())
        EXPECT_EQ(entry.module, program) << "code " << entry.code;
}

TEST_F(NotifyTest, NullHookConvertsAndFailsLikeAnyOther) {
    const Bytes mp3 = EncodeMp3({.channels = 1, .seconds = 1.0});
    ASSERT_FALSE(mp3.empty());
    const std::string wavPath = m_dir.File("out.wav");
    const ConversionRun run = Convert(WriteMp3(mp3), wavPath, false);
    ASSERT_EQ(run.status, CONVERT_OK) << run.stdoutText;
    WavFile wav;
    ASSERT_TRUE(ReadWavFile(wavPath, wav));
    // The input is mono, so each sample takes exactly two bytes in the data chunk.
    EXPECT_EQ(wav.dataSize, AudioSamples(ScanMp3Frames(mp3)) * 2);
    EXPECT_TRUE(NotifyLog::Entries().empty());

    // Three distinct failures are exercised with no hook to report them to. The first is a missing
    // input. The second is an empty input written over in.mp3. The third is /dev/full as the
    // output, where writes fail for lack of space.
    EXPECT_EQ(Convert(m_dir.File("missing.mp3"), wavPath, false).status, CONVERT_OPEN_FAILED);
    EXPECT_EQ(Convert(WriteMp3({}), wavPath, false).status, CONVERT_NO_AUDIO);
    EXPECT_EQ(Convert(WriteMp3(mp3), "/dev/full", false).status, CONVERT_WRITE_FAILED);
}

} // namespace
