// Every bad input of the shared table, converted by the engine: the status, the message that
// names the file and the reason, the input left as it was, what is left on disk, and no
// descriptor left open.

#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/ConversionRun.h"
#include "tests/converter/NotifyLog.h"
#include "tests/support/BadInputs.h"
#include "tests/support/Mp3Reference.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

// Entries of /proc/self/fd, the one the listing itself holds open among them.
int OpenDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

struct EngineRun {
    ConversionRun conversion;
    std::vector<UINT> milestones;
    std::size_t progressReports = 0;
    int descriptorsBefore = -1;
    int descriptorsAfter = -1;
};

EngineRun RunEngine(const BadInput& input) {
    EngineRun run;
    run.descriptorsBefore = OpenDescriptors();
    run.conversion = Convert(input.mp3Path, input.wavPath);
    run.descriptorsAfter = OpenDescriptors();
    run.milestones = NotifyLog::Milestones();
    run.progressReports = NotifyLog::Progress().size();
    return run;
}

// A run as the user nobody travels back from its process as strings.
std::vector<std::string> ToFields(const EngineRun& run) {
    std::string milestones;
    for (UINT code : run.milestones)
        milestones += std::to_string(code) + " ";
    return {std::to_string(run.conversion.status),
            run.conversion.message,
            run.conversion.stdoutText,
            milestones,
            std::to_string(run.descriptorsBefore),
            std::to_string(run.descriptorsAfter),
            std::to_string(run.progressReports)};
}

EngineRun FromFields(const std::vector<std::string>& fields) {
    EngineRun run;
    if (fields.size() != 7)
        return run;
    run.conversion.status = std::stoi(fields[0]);
    run.conversion.message = fields[1];
    run.conversion.stdoutText = fields[2];
    std::size_t at = 0;
    while (at < fields[3].size()) {
        const std::size_t space = fields[3].find(' ', at);
        run.milestones.push_back(static_cast<UINT>(std::stoul(fields[3].substr(at, space - at))));
        at = space + 1;
    }
    run.descriptorsBefore = std::stoi(fields[4]);
    run.descriptorsAfter = std::stoi(fields[5]);
    run.progressReports = std::stoul(fields[6]);
    return run;
}

// What the hook hears besides progress: each failure is announced before it is described.
std::vector<UINT> ExpectedMilestones(BadInputOutcome outcome) {
    switch (outcome) {
    case BadInputOutcome::Converts:
        return {NOTIFY_START, NOTIFY_DONE};
    case BadInputOutcome::InputUnreadable:
        return {NOTIFY_READ_FAILED};
    case BadInputOutcome::OutputUnopenable:
        return {NOTIFY_WRITE_OPEN_FAILED};
    case BadInputOutcome::OutputUnwritable:
        return {NOTIFY_START, NOTIFY_WRITE_FAILED};
    case BadInputOutcome::NoAudio:
        return {NOTIFY_START, NOTIFY_NO_AUDIO};
    }
    return {};
}

class EngineBadInput : public testing::TestWithParam<BadInputRow> {};

TEST_P(EngineBadInput, FailsCleanlyOrConvertsWhatIsThere) {
    const BadInputRow& row = GetParam();
    TempDir dir;
    BadInput input;
    ASSERT_TRUE(LayOut(row, dir.Path(), input));
    if (row.outcome == BadInputOutcome::NoAudio) {
        ASSERT_TRUE(DecodeReference(input.audio).pcm.empty())
            << "the fixture holds audio that a decoder finds";
    }

    EngineRun run;
    if (row.unprivileged) {
        std::vector<std::string> fields;
        const NobodyRun ran = RunAsNobody([&input] { return ToFields(RunEngine(input)); }, fields);
        if (ran == NobodyRun::CannotDrop)
            GTEST_SKIP() << "this process can't become the user nobody";
        ASSERT_EQ(ran, NobodyRun::Ran) << "the conversion's process did not finish";
        run = FromFields(fields);
    } else {
        ASSERT_TRUE(RunUnderRowLimits(row, [&] { run = RunEngine(input); }));
    }

    const std::string message = ExpectedMessage(row.outcome, input);
    EXPECT_EQ(run.conversion.status, ExpectedStatus(row.outcome));
    EXPECT_EQ(run.conversion.message, message);
    // The message ends in a newline of its own, unless the buffer cut it off, and is printed
    // as a line: a blank line follows it.
    EXPECT_EQ(run.conversion.stdoutText, message.empty() ? "" : message + "\n");
    EXPECT_LE(run.conversion.message.size(), 999u);
    EXPECT_EQ(run.milestones, ExpectedMilestones(row.outcome));
    // Progress is reported per decoder call, and these failures come before the decoder is fed:
    // an input without a run of MPEG frames never reaches it.
    const bool failsBeforeDecoding = row.outcome == BadInputOutcome::InputUnreadable ||
                                     row.outcome == BadInputOutcome::OutputUnopenable ||
                                     row.outcome == BadInputOutcome::NoAudio;
    if (failsBeforeDecoding) {
        EXPECT_EQ(run.progressReports, 0u);
    }
    EXPECT_GT(run.descriptorsBefore, 0);
    EXPECT_EQ(run.descriptorsAfter, run.descriptorsBefore) << "a descriptor was left open";
    EXPECT_EQ(FindDiskViolation(row, input), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, EngineBadInput, testing::ValuesIn(BadInputRows()), RowName());

} // namespace
