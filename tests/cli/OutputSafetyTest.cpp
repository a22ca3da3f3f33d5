// What velorin-convert leaves on disk when a conversion fails, is interrupted or races another,
// and how it reads standard input and writes standard output: an existing WAV is replaced only
// by a whole conversion, nothing half-written stays, and standard output carries WAV bytes only.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"
#include "tests/support/WavFile.h"

namespace {

namespace fs = std::filesystem;

constexpr char kKeep[] = "the WAV that was here before";

Bytes KeepBytes() {
    return Bytes(kKeep, kKeep + sizeof kKeep - 1);
}

// Everything below a folder, by relative path, links as themselves rather than their targets.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    const std::size_t prefix = folder.size() + (folder.ends_with('/') ? 0 : 1);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().string().substr(prefix));
    return names;
}

bool Put(const std::string& path, const std::string& content) {
    return WriteFileBytes(path, Bytes(content.begin(), content.end()));
}

// Text that holds no audio: the conversion fails once the output is open.
const std::string kBadInput(3000, 'z');

// A forced conversion that fails leaves the file it was to replace as it was, and nothing else.
struct FailedForcedCase {
    std::string name;
    // Lays out, in dir, the output to be replaced; returns the -o argument, or "" to skip the
    // row, with the reason in skip.
    std::function<std::string(const std::string& dir, std::string& skip)> setUp;
    // The file, relative to dir, that must still hold kKeep.
    std::string kept;
    // Part of the failure line after "velorin-convert: bad.mp3: ".
    std::string reason;
};

std::vector<FailedForcedCase> FailedForcedCases() {
    return {
        {"OverAFile",
         [](const std::string& dir, std::string&) -> std::string {
             return Put(dir + "/keep.wav", kKeep) ? "keep.wav" : "";
         },
         "keep.wav", "not MPEG audio (it is a text file)"},
        {"OverASymlink",
         [](const std::string& dir, std::string&) -> std::string {
             fs::create_symlink("target.wav", dir + "/link.wav");
             return Put(dir + "/target.wav", kKeep) ? "link.wav" : "";
         },
         "target.wav", "not MPEG audio (it is a text file)"},
        {"OverAFileInAReadOnlyFolder",
         [](const std::string& dir, std::string&) -> std::string {
             fs::create_directory(dir + "/locked");
             const bool put = Put(dir + "/locked/keep.wav", kKeep);
             return put && chmod((dir + "/locked").c_str(), 0555) == 0 ? "locked/keep.wav" : "";
         },
         "locked/keep.wav", ""},
        {"OnAFullDisk",
         [](const std::string& dir, std::string& skip) -> std::string {
             fs::create_directory(dir + "/small");
             if (mount("tmpfs", (dir + "/small").c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                       "size=64k") != 0) {
                 skip = std::string("can't mount a small tmpfs here: ") + std::strerror(errno);
                 return std::string();
             }
             return Put(dir + "/small/keep.wav", kKeep) ? "small/keep.wav" : "";
         },
         "small/keep.wav", "No space left on device"},
    };
}

class FailedForcedTest : public CliFixture, public testing::WithParamInterface<FailedForcedCase> {
protected:
    void TearDown() override {
        // A mounted tmpfs must go before the folder does; a read-only folder must open again.
        umount2(Path("small").c_str(), MNT_DETACH);
        chmod(Path("locked").c_str(), 0755);
    }
};

TEST_P(FailedForcedTest, LeavesTheFileItWasToReplace) {
    const FailedForcedCase& row = GetParam();
    std::string skip;
    const std::string output = row.setUp(Path(""), skip);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    ASSERT_FALSE(output.empty());
    // A ten-second input: its WAV does not fit the small disk.
    if (row.name == "OnAFullDisk")
        MakeMp3("bad.mp3", {.seconds = 10.0});
    else
        MakeFile("bad.mp3", kBadInput);
    const std::set<std::string> before = NamesIn(Path(""));
    const struct stat linkBefore = [&] {
        struct stat info {};
        lstat(Path(output).c_str(), &info);
        return info;
    }();

    const CliRun run = Run({"-f", "-o", output, "bad.mp3"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("velorin-convert: bad.mp3: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
    EXPECT_EQ(Read(row.kept), KeepBytes());
    struct stat linkAfter {};
    ASSERT_EQ(lstat(Path(output).c_str(), &linkAfter), 0);
    EXPECT_EQ(S_ISLNK(linkAfter.st_mode), S_ISLNK(linkBefore.st_mode));
    EXPECT_EQ(NamesIn(Path("")), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedForcedTest, testing::ValuesIn(FailedForcedCases()), RowName());

class OutputSafetyTest : public CliFixture {};

// What replaces a symlink's target keeps the link and the target's permission bits.
TEST_F(OutputSafetyTest, ConversionThroughASymlinkReplacesItsTargetAndKeepsItsMode) {
    MakeMp3("a.mp3");
    MakeFile("target.wav", kKeep);
    ASSERT_EQ(chmod(Path("target.wav").c_str(), 0640), 0);
    fs::create_symlink("target.wav", Path("link.wav"));

    const CliRun run = Run({"-f", "-o", "link.wav", "a.mp3"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(Path("link.wav")));
    EXPECT_EQ(Read("target.wav"), EngineWav("a.mp3"));
    struct stat info {};
    ASSERT_EQ(stat(Path("target.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(Path("")), (std::set<std::string>{"a.mp3", "link.wav", "target.wav"}));
}

// Two forced runs onto one name: the name ends up holding one whole conversion, not a mix.
TEST_F(OutputSafetyTest, ConcurrentForcedRunsLeaveOneWholeConversion) {
    MakeMp3("long.mp3", {.seconds = 20.0});
    MakeMp3("short.mp3", MonoHalfSecond());
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(null, 0);
    const Spawned first(Path(""), {"-f", "-o", "same.wav", "long.mp3"}, null, null, Path("1.err"));
    const Spawned second(Path(""), {"-f", "-o", "same.wav", "short.mp3"}, null, null,
                         Path("2.err"));
    ASSERT_TRUE(first.Started() && second.Started());
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    close(null);

    const Bytes wav = Read("same.wav");
    EXPECT_TRUE(wav == EngineWav("long.mp3") || wav == EngineWav("short.mp3"))
        << wav.size() << " bytes";
    EXPECT_EQ(NamesIn(Path("")),
              (std::set<std::string>{"long.mp3", "short.mp3", "same.wav", "1.err", "2.err"}));
}

// A signal stops a conversion cleanly: nothing of it is left, a file it was to replace stays,
// and the exit status says which signal it was. Under -j the workers stop as well. The inputs
// are pipes fed half an MP3, so the conversions are certainly running when the signal comes.
struct SignalCase {
    std::string name;
    int signal;
    int jobs;
};

class SignalTest : public CliFixture, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, RemovesWhatTheConversionWroteAndEndsWithTheSignal) {
    const SignalCase& row = GetParam();
    const Bytes mp3 = EncodeMp3({.seconds = 4.0});
    const Bytes half(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2));
    MakeDir("out");
    MakeFile("out/in0.wav", kKeep);
    std::vector<std::string> args{"-f", "-j", std::to_string(row.jobs), "-d", "out"};
    std::vector<int> feeds;
    for (int i = 0; i < row.jobs; ++i) {
        const std::string fifo = "in" + std::to_string(i);
        ASSERT_EQ(mkfifo(Path(fifo).c_str(), 0600), 0);
        args.push_back(fifo);
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const Spawned run(Path(""), args, null, null, Path("err"));
    ASSERT_TRUE(run.Started());
    for (int i = 0; i < row.jobs; ++i) {
        // Opening blocks until the command opens the pipe for reading.
        feeds.push_back(open(Path("in" + std::to_string(i)).c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_GE(feeds.back(), 0);
        ASSERT_TRUE(WriteAll(feeds.back(), half));
    }
    ASSERT_TRUE(WaitForHiddenFiles(Path("out"), static_cast<std::size_t>(row.jobs)));

    run.Signal(row.signal);
    const int status = run.Wait();
    close(null);

    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + row.signal);
    // Every worker has gone: no process reads the pipes any more.
    std::signal(SIGPIPE, SIG_IGN);
    for (const int feed : feeds) {
        const unsigned char byte = 0;
        EXPECT_EQ(write(feed, &byte, 1), -1);
        EXPECT_EQ(errno, EPIPE);
        close(feed);
    }
    EXPECT_EQ(Read("out/in0.wav"), KeepBytes());
    EXPECT_EQ(NamesIn(Path("out")), std::set<std::string>{"in0.wav"});

    // Nothing stands in the way of the same command on the whole inputs.
    std::vector<std::string> inputs(args.end() - row.jobs, args.end());
    for (const std::string& input : inputs) {
        ASSERT_EQ(unlink(Path(input).c_str()), 0);
        ASSERT_TRUE(WriteFileBytes(Path(input), mp3));
    }
    const CliRun rerun = Run(args);
    EXPECT_EQ(rerun.exitCode, 0) << rerun.err;
    for (const std::string& input : inputs)
        EXPECT_EQ(Read("out/" + input + ".wav"), EngineWav(input));
}

// SIGKILL can't be handled: the hidden file stays, but the WAV's name is not taken before the
// WAV is complete, so the same command without -f runs again.
class KilledRunTest : public CliFixture {};

TEST_F(KilledRunTest, LeavesTheNameFreeForARerun) {
    const Bytes mp3 = EncodeMp3({.seconds = 4.0});
    const Bytes half(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2));
    MakeDir("out");
    ASSERT_EQ(mkfifo(Path("in").c_str(), 0600), 0);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const Spawned run(Path(""), {"-d", "out", "in"}, null, null, Path("err"));
    ASSERT_TRUE(run.Started());
    const int feed = open(Path("in").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    ASSERT_TRUE(WriteAll(feed, half));
    ASSERT_TRUE(WaitForHiddenFiles(Path("out"), 1));

    run.Signal(SIGKILL);
    run.Wait();
    close(feed);
    close(null);
    EXPECT_FALSE(Exists("out/in.wav"));

    ASSERT_EQ(unlink(Path("in").c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(Path("in"), mp3));
    const CliRun rerun = Run({"-d", "out", "in"});
    EXPECT_EQ(rerun.exitCode, 0) << rerun.err;
    EXPECT_EQ(Read("out/in.wav"), EngineWav("in"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    testing::Values(SignalCase{"Interrupt", SIGINT, 1}, SignalCase{"Terminate", SIGTERM, 1},
                    SignalCase{"HangUp", SIGHUP, 1}, SignalCase{"Quit", SIGQUIT, 1},
                    SignalCase{"BrokenPipe", SIGPIPE, 1}, SignalCase{"Alarm", SIGALRM, 1},
                    SignalCase{"User1", SIGUSR1, 1}, SignalCase{"User2", SIGUSR2, 1},
                    SignalCase{"CpuLimit", SIGXCPU, 1}, SignalCase{"VirtualTimer", SIGVTALRM, 1},
                    SignalCase{"Profiling", SIGPROF, 1}, SignalCase{"RealTime", SIGRTMIN + 3, 1},
                    SignalCase{"InterruptTwoWorkers", SIGINT, 2},
                    SignalCase{"TerminateTwoWorkers", SIGTERM, 2}),
    RowName());

// Standard input and output: the WAV's samples are those of a conversion from file to file;
// where standard output can't seek back, the provisional header stays and a warning says so.
enum class Sink { File, Pipe };

struct StreamCase {
    std::string name;
    bool fromStandardInput;
    bool toStandardOutput;
    Sink sink;
};

class StreamTest : public CliFixture, public testing::WithParamInterface<StreamCase> {};

TEST_P(StreamTest, WritesTheSamplesOfAFileConversion) {
    const StreamCase& row = GetParam();
    MakeMp3("a.mp3");
    const Bytes expected = EngineWav("a.mp3");
    std::vector<std::string> args{"-o", row.toStandardOutput ? "-" : "out.wav",
                                  row.fromStandardInput ? "-" : "a.mp3"};
    const int in =
        open(row.fromStandardInput ? Path("a.mp3").c_str() : "/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    // Standard input is a pipe fed by the test when it is read: no seeking, no size.
    int inPipe[2] = {-1, -1};
    ASSERT_EQ(pipe2(inPipe, O_CLOEXEC), 0);
    int outPipe[2] = {-1, -1};
    ASSERT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
    const int outFile =
        open(Path("stdout.wav").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int out = row.sink == Sink::Pipe ? outPipe[1] : outFile;
    const Spawned run(Path(""), args, row.fromStandardInput ? inPipe[0] : in, out, Path("err"));
    ASSERT_TRUE(run.Started());
    close(inPipe[0]);
    close(outPipe[1]);
    close(outFile);
    close(in);
    std::thread feeder([&] {
        if (row.fromStandardInput)
            WriteAll(inPipe[1], Read("a.mp3"));
        close(inPipe[1]);
    });
    Bytes piped;
    unsigned char buffer[65536];
    for (ssize_t got; (got = read(outPipe[0], buffer, sizeof buffer)) > 0;)
        piped.insert(piped.end(), buffer, buffer + got);
    close(outPipe[0]);
    feeder.join();
    const int status = run.Wait();
    const Bytes err = Read("err");
    const std::string errText(err.begin(), err.end());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << errText;
    const Bytes wav = !row.toStandardOutput    ? Read("out.wav")
                      : row.sink == Sink::Pipe ? piped
                                               : Read("stdout.wav");
    if (row.toStandardOutput && row.sink == Sink::Pipe) {
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(Bytes(wav.begin() + 44, wav.end()), Bytes(expected.begin() + 44, expected.end()));
        WavFile header;
        ASSERT_TRUE(ParseWav(wav, header));
        EXPECT_EQ(header.dataSize, 0x7FFFFFFFu) << "the provisional length stays";
        EXPECT_NE(errText.find("WARNING: can't seek back"), std::string::npos) << errText;
    } else {
        EXPECT_EQ(wav, expected);
        EXPECT_EQ(errText.find("WARNING"), std::string::npos) << errText;
    }
    if (!row.toStandardOutput) {
        EXPECT_TRUE(piped.empty()) << "standard output carries WAV bytes only";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamTest,
    testing::Values(StreamCase{"StandardInputToAFile", true, false, Sink::Pipe},
                    StreamCase{"FileToStandardOutputInAFile", false, true, Sink::File},
                    StreamCase{"FileToStandardOutputInAPipe", false, true, Sink::Pipe},
                    StreamCase{"StandardInputToStandardOutput", true, true, Sink::Pipe}),
    RowName());

// An input without a file's name must be given an output: none is made up next to a device.
TEST_F(OutputSafetyTest, StreamsNeedAnOutputName) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    const CliRun run = Run({"-", "fifo"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velorin-convert: -: reading standard input needs -o or -d\n"
                       "velorin-convert: fifo: not a regular file: name the output with -o or "
                       "-d\n");
    EXPECT_EQ(Files(), std::set<std::string>{"fifo"});
}

} // namespace
