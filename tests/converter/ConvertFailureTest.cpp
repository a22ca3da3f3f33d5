#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/ConversionRun.h"
#include "tests/converter/NotifyLog.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReadFailedText(const std::string& path) {
    return "FATAL ERROR: file '" + path + "' can't be open for read. Aborting!\n";
}

std::string WriteOpenFailedText(const std::string& path) {
    return "FATAL ERROR: file '" + path + "' can't be open for write. Aborting!\n";
}

std::string WriteFailedText(const std::string& path) {
    return "FATAL ERROR: file '" + path + "' can't be written completely. Aborting!\n";
}

// A directory with a short valid MP3 in it.
class FailureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        m_mp3 = EncodeMp3({.seconds = 1.0});
        ASSERT_FALSE(m_mp3.empty());
        ASSERT_TRUE(WriteFileBytes(Mp3Path(), m_mp3));
    }

    std::string Mp3Path() const { return m_dir.File("in.mp3"); }

    TempDir m_dir;
    Bytes m_mp3;
};

// The engine prints the message, which ends in a newline, as a line of its own: a blank line
// follows it.
void ExpectFatal(const ConversionRun& run, int status, const std::string& text) {
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.message, text);
    EXPECT_EQ(run.stdoutText, text + "\n");
}

struct PathCase {
    std::string name;
    // The path to use, given the test's directory.
    std::string (*path)(const std::string& dir);

    // Failures name the row instead of dumping its bytes.
    friend void PrintTo(const PathCase& row, std::ostream* os) { *os << row.name; }
};

class UnreadableMp3 : public FailureTest, public testing::WithParamInterface<PathCase> {};

TEST_P(UnreadableMp3, FailsBeforeCreatingTheWav) {
    const std::string mp3Path = GetParam().path(m_dir.Path());
    const std::string wavPath = m_dir.File("out.wav");
    const ConversionRun run = Convert(mp3Path, wavPath);
    ExpectFatal(run, CONVERT_OPEN_FAILED, ReadFailedText(mp3Path));
    EXPECT_EQ(NotifyLog::Milestones(), std::vector<UINT>{NOTIFY_READ_FAILED});
    EXPECT_TRUE(NotifyLog::Progress().empty());
    EXPECT_FALSE(FileExists(wavPath));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnreadableMp3,
    testing::Values(PathCase{"Missing", [](const std::string& dir) { return dir + "/none.mp3"; }},
                    // A directory opens for reading but has no bytes to give.
                    PathCase{"Directory", [](const std::string& dir) { return dir; }}),
    RowName());

class UnwritableWav : public FailureTest, public testing::WithParamInterface<PathCase> {};

TEST_P(UnwritableWav, FailsAndLeavesTheMp3Alone) {
    ASSERT_EQ(mkdir(m_dir.File("sub").c_str(), 0755), 0);
    const std::string wavPath = GetParam().path(m_dir.Path());
    const ConversionRun run = Convert(Mp3Path(), wavPath);
    ExpectFatal(run, CONVERT_OPEN_FAILED, WriteOpenFailedText(wavPath));
    EXPECT_EQ(NotifyLog::Milestones(), std::vector<UINT>{NOTIFY_WRITE_OPEN_FAILED});
    EXPECT_TRUE(SameBytes(ReadFileBytes(Mp3Path()), m_mp3));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnwritableWav,
    testing::Values(PathCase{"InMissingDirectory",
                             [](const std::string& dir) { return dir + "/none/out.wav"; }},
                    PathCase{"IsADirectory", [](const std::string& dir) { return dir + "/sub"; }}),
    RowName());

// Opening the WAV for writing would truncate the MP3 when both paths name one file.
class WavNamesTheMp3 : public FailureTest, public testing::WithParamInterface<PathCase> {};

TEST_P(WavNamesTheMp3, IsRefusedAndTheMp3StaysIntact) {
    ASSERT_EQ(mkdir(m_dir.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink(Mp3Path().c_str(), m_dir.File("symlink.wav").c_str()), 0);
    ASSERT_EQ(link(Mp3Path().c_str(), m_dir.File("hardlink.wav").c_str()), 0);
    const std::string wavPath = GetParam().path(m_dir.Path());
    const ConversionRun run = Convert(Mp3Path(), wavPath);
    ExpectFatal(run, CONVERT_OPEN_FAILED, WriteOpenFailedText(wavPath));
    EXPECT_EQ(NotifyLog::Milestones(), std::vector<UINT>{NOTIFY_WRITE_OPEN_FAILED});
    EXPECT_TRUE(SameBytes(ReadFileBytes(Mp3Path()), m_mp3));
    // Nor is the name the WAV was given taken away.
    struct stat entry {};
    EXPECT_EQ(lstat(wavPath.c_str(), &entry), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WavNamesTheMp3,
    testing::Values(
        PathCase{"SamePath", [](const std::string& dir) { return dir + "/in.mp3"; }},
        PathCase{"DotSpelling", [](const std::string& dir) { return dir + "/./in.mp3"; }},
        PathCase{"DotDotSpelling", [](const std::string& dir) { return dir + "/sub/../in.mp3"; }},
        PathCase{"DoubleSlashSpelling", [](const std::string& dir) { return dir + "//in.mp3"; }},
        PathCase{"Symlink", [](const std::string& dir) { return dir + "/symlink.wav"; }},
        PathCase{"HardLink", [](const std::string& dir) { return dir + "/hardlink.wav"; }}),
    RowName());

struct NoAudioCase {
    std::string name;
    Bytes content;

    // Failures name the row instead of dumping its bytes.
    friend void PrintTo(const NoAudioCase& row, std::ostream* os) { *os << row.name; }
};

Bytes TextContent() {
    const std::string line = "This is not an MP3 file, only a few lines of plain text.\n";
    Bytes text;
    for (int i = 0; i < 100; ++i)
        text.insert(text.end(), line.begin(), line.end());
    return text;
}

// Noise without 0xFF bytes holds no frame sync, so no decoder can find a frame in it.
Bytes NoiseContent() {
    std::mt19937 noise(7);
    Bytes bytes(20000);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(noise() % 0xFF);
    return bytes;
}

class NoAudio : public FailureTest, public testing::WithParamInterface<NoAudioCase> {};

TEST_P(NoAudio, FailsAndRemovesTheWav) {
    const Bytes& content = GetParam().content;
    const std::string mp3Path = m_dir.File("none.mp3");
    const std::string wavPath = m_dir.File("out.wav");
    ASSERT_TRUE(WriteFileBytes(mp3Path, content));
    const ConversionRun run = Convert(mp3Path, wavPath);
    EXPECT_EQ(run.status, CONVERT_NO_AUDIO);
    EXPECT_EQ(run.message.rfind("FATAL ERROR: file '" + mp3Path + "' ", 0), 0u) << run.message;
    EXPECT_EQ(run.stdoutText, run.message + "\n");
    EXPECT_FALSE(FileExists(wavPath));

    const std::vector<UINT> milestones = NotifyLog::Milestones();
    EXPECT_EQ(milestones, (std::vector<UINT>{NOTIFY_START, NOTIFY_NO_AUDIO}));
    // Progress is reported per decoder call, and an input without a run of MPEG frames never
    // reaches the decoder.
    EXPECT_EQ(NotifyLog::Progress(), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, NoAudio,
                         testing::Values(NoAudioCase{"EmptyFile", {}},
                                         NoAudioCase{"TextFile", TextContent()},
                                         NoAudioCase{"Noise", NoiseContent()}),
                         RowName());

// The WAV is written aside and put in place only when complete: a run that fails leaves the
// file that was there as it was.
TEST_F(FailureTest, NoAudioLeavesAWavThatExistedBefore) {
    const std::string mp3Path = m_dir.File("empty.mp3");
    const std::string wavPath = m_dir.File("old.wav");
    ASSERT_TRUE(WriteFileBytes(mp3Path, {}));
    ASSERT_TRUE(WriteFileBytes(wavPath, Bytes(4096, 0x11)));
    EXPECT_EQ(Convert(mp3Path, wavPath).status, CONVERT_NO_AUDIO);
    EXPECT_EQ(ReadFileBytes(wavPath), Bytes(4096, 0x11));
}

struct FullDeviceCase {
    std::string name;
    double seconds;

    // Failures name the row instead of dumping its bytes.
    friend void PrintTo(const FullDeviceCase& row, std::ostream* os) { *os << row.name; }
};

// A long WAV fails while it is written; a short one may fit in the stream's buffer, and then
// only flushing or closing finds that the device is full.
class FullDevice : public FailureTest, public testing::WithParamInterface<FullDeviceCase> {};

TEST_P(FullDevice, ReportsTheWriteFailureAndStaysADevice) {
    const Bytes mp3 = EncodeMp3({.seconds = GetParam().seconds});
    ASSERT_FALSE(mp3.empty());
    ASSERT_TRUE(WriteFileBytes(Mp3Path(), mp3));
    const ConversionRun run = Convert(Mp3Path(), "/dev/full");
    ExpectFatal(run, CONVERT_WRITE_FAILED, WriteFailedText("/dev/full"));
    const std::vector<UINT> milestones = NotifyLog::Milestones();
    EXPECT_EQ(milestones, (std::vector<UINT>{NOTIFY_START, NOTIFY_WRITE_FAILED}));
    struct stat device {};
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Rows, FullDevice,
                         testing::Values(FullDeviceCase{"OneSecond", 1.0},
                                         FullDeviceCase{"TenthOfASecond", 0.1}),
                         RowName());

// Lowers the process's file size limit, and makes writing past it fail with EFBIG instead
// of killing the process, until the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_valid = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_valid = m_valid && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Valid() const { return m_valid; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_valid = false;
};

TEST_F(FailureTest, WriteFailingMidwayRemovesThePartialWav) {
    // One second of 44.1 kHz stereo is 176 KB of samples.
    constexpr rlim_t kLimit = 100000;
    const std::string wavPath = m_dir.File("out.wav");
    ConversionRun run;
    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.Valid());
        run = Convert(Mp3Path(), wavPath);
    }
    ExpectFatal(run, CONVERT_WRITE_FAILED, WriteFailedText(wavPath));
    const std::vector<UINT> milestones = NotifyLog::Milestones();
    EXPECT_EQ(milestones, (std::vector<UINT>{NOTIFY_START, NOTIFY_WRITE_FAILED}));
    EXPECT_FALSE(FileExists(wavPath));
}

// The message buffer is 1000 bytes: a path of 4000 must shorten the message, not overflow it.
struct LongPathCase {
    std::string name;
    bool longMp3; // else the WAV path is the long one

    // Failures name the row instead of dumping its bytes.
    friend void PrintTo(const LongPathCase& row, std::ostream* os) { *os << row.name; }
};

class LongPath : public FailureTest, public testing::WithParamInterface<LongPathCase> {};

std::string LongPathIn(const std::string& dir) {
    std::string path = dir;
    while (path.size() < 4000)
        path += "/" + std::string(200, 'x');
    path.resize(4000);
    return path;
}

TEST_P(LongPath, MessageIsCutToTheBuffer) {
    const bool longMp3 = GetParam().longMp3;
    const std::string mp3Path = longMp3 ? LongPathIn(m_dir.Path()) : Mp3Path();
    const std::string wavPath = longMp3 ? m_dir.File("out.wav") : LongPathIn(m_dir.Path());
    const ConversionRun run = Convert(mp3Path, wavPath);
    const std::string full = longMp3 ? ReadFailedText(mp3Path) : WriteOpenFailedText(wavPath);
    EXPECT_EQ(run.status, CONVERT_OPEN_FAILED);
    EXPECT_EQ(run.message, full.substr(0, 999));
    EXPECT_EQ(run.stdoutText, full.substr(0, 999) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, LongPath,
                         testing::Values(LongPathCase{"Mp3Path", true},
                                         LongPathCase{"WavPath", false}),
                         RowName());

} // namespace
