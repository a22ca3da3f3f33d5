/*
 * Checks the Outcome mapping. The engine's status together with its failure notification must give
 * one Outcome. Each Outcome must survive a trip through a process exit code, the codes must be
 * distinct, and any other ending must count as ProcessFailed.
 */
#include "cli/Outcome.h"

#include <set>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/support/RowName.h"

namespace {

struct StatusCase {
    const char* name;
    int status;
    // This decides between outcomes that share a status. CONVERT_OPEN_FAILED becomes
    // InputUnreadable with NOTIFY_READ_FAILED and OutputUnwritable with NOTIFY_WRITE_OPEN_FAILED.
    // The success row passes 0.
    UINT failureNotification;
    Outcome expected;
};

std::vector<StatusCase> StatusCases() {
    return {
        {"Converted", CONVERT_OK, 0, Outcome::Converted},
        {"InputUnreadable", CONVERT_OPEN_FAILED, NOTIFY_READ_FAILED, Outcome::InputUnreadable},
        {"OutputUnwritable", CONVERT_OPEN_FAILED, NOTIFY_WRITE_OPEN_FAILED,
         Outcome::OutputUnwritable},
        {"DecoderInitFailed", CONVERT_LAME_FAILED, NOTIFY_LAME_FAILED, Outcome::DecoderInitFailed},
        {"WriteFailed", CONVERT_WRITE_FAILED, NOTIFY_WRITE_FAILED, Outcome::WriteFailed},
        {"NoAudio", CONVERT_NO_AUDIO, NOTIFY_NO_AUDIO, Outcome::NoAudio},
        {"NoSamples", CONVERT_NO_SAMPLES, NOTIFY_NO_SAMPLES, Outcome::NoSamples},
        {"Undecodable", CONVERT_UNDECODABLE, NOTIFY_UNDECODABLE, Outcome::Undecodable},
    };
}

class OutcomeOfStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(OutcomeOfStatusTest, MapsTheEnginesStatus) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(OutcomeOfStatus(c.status, c.failureNotification), c.expected);
}

// A conversion process reports through its exit code: every outcome must come back as itself.
TEST_P(OutcomeOfStatusTest, SurvivesTheTripThroughAnExitCode) {
    const Outcome outcome = GetParam().expected;
    // W_EXITCODE builds the wait status of a normal exit with that code, so no child process is
    // needed.
    EXPECT_EQ(OutcomeOfWaitStatus(W_EXITCODE(ExitCodeOf(outcome), 0)), outcome);
}

INSTANTIATE_TEST_SUITE_P(Rows, OutcomeOfStatusTest, testing::ValuesIn(StatusCases()), RowName());

TEST(OutcomeTest, ExitCodesAreDistinct) {
    // The set drops duplicates. Its size equals eight rows plus ProcessFailed, nine, only when no
    // two outcomes share an exit code.
    std::set<int> codes;
    for (const StatusCase& c : StatusCases())
        codes.insert(ExitCodeOf(c.expected));
    codes.insert(ExitCodeOf(Outcome::ProcessFailed));
    EXPECT_EQ(codes.size(), StatusCases().size() + 1);
}

// A process that crashed, or exited through a path that is not the conversion's, failed.
TEST(OutcomeTest, ForeignEndingsAreProcessFailures) {
    // With the round-trip test, this means none of the eight status outcomes may use exit code 1
    // or 127.
    EXPECT_EQ(OutcomeOfWaitStatus(W_EXITCODE(1, 0)), Outcome::ProcessFailed);
    EXPECT_EQ(OutcomeOfWaitStatus(W_EXITCODE(127, 0)), Outcome::ProcessFailed);
    // A zero exit code with a signal gives the status of a process killed by that signal.
    EXPECT_EQ(OutcomeOfWaitStatus(W_EXITCODE(0, SIGSEGV)), Outcome::ProcessFailed);
    EXPECT_EQ(OutcomeOfWaitStatus(W_EXITCODE(0, SIGKILL)), Outcome::ProcessFailed);
}

} // namespace
