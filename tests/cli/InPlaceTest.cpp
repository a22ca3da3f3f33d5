// Where the finished WAV is copied into the file it replaces (hard links, another user's file, a
// folder nothing can be removed from), the copy can't be undone: the file holds the old bytes or
// the whole new WAV, never part of one. A signal that comes during the copy waits for it, a
// second replacer waits too, and a disk that fills fails before the first old byte is touched,
// even where the file system can't reserve space. Names are resolved by the kernel alone: a link
// that leads nowhere is not written through, and a link in a chain is never replaced.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/support/RowName.h"

namespace {

namespace fs = std::filesystem;

constexpr char kOld[] = "the WAV that was here before";
constexpr int kEventTimeoutMs = 60'000;

Bytes OldBytes() {
    return Bytes(kOld, kOld + sizeof kOld - 1);
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Sets or clears a folder's append-only flag; false, with errno, where the file system has none.
bool SetAppendOnly(const std::string& folder, bool on) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool set = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0)
        close(fd);
    return set;
}

// A test's folder with a private TMPDIR, whose folders may be made append-only or hold a small
// ext2 file system, which can't reserve space ahead of writing; all is undone at the end.
class InPlaceFixture : public CliFixture {
protected:
    void SetUp() override {
        if (const char* tmpdir = std::getenv("TMPDIR"))
            m_savedTmpdir = tmpdir;
        MakeDir("tmp");
        setenv("TMPDIR", Path("tmp").c_str(), 1);
    }

    void TearDown() override {
        for (const std::string& folder : m_appendOnly)
            SetAppendOnly(folder, false);
        if (m_mounted)
            umount2(Path("small").c_str(), MNT_DETACH);
        if (m_savedTmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_savedTmpdir.c_str(), 1);
    }

    // Empty when the folder was made append-only, else why not.
    std::string MakeAppendOnly(const std::string& name) {
        if (geteuid() != 0)
            return "only root may make a folder append-only";
        if (!SetAppendOnly(Path(name), true))
            return "this file system has no append-only folders: " +
                   std::string(std::strerror(errno));
        m_appendOnly.push_back(Path(name));
        return {};
    }

    // Mounts an ext2 file system of sizeKiB at "small"; empty when it is, else why not.
    std::string MountSmallExt2(int sizeKiB) {
        if (geteuid() != 0)
            return "only root may mount a file system";
        MakeDir("small");
        const std::string image = Path("small.img");
        const std::string make = "truncate -s " + std::to_string(sizeKiB) + "K '" + image +
                                 "' && mkfs.ext2 -q -F '" + image + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            return "can't make an ext2 image (mkfs.ext2)";
        const std::string mount = "mount -o loop '" + image + "' '" + Path("small") + "' 2>&1";
        if (std::system(mount.c_str()) != 0)
            return "can't mount an image on a loop device here";
        m_mounted = true;
        return {};
    }

    // The command run to its end with -f -o output input.
    int Replace(const std::string& output, const std::string& input) {
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        const Spawned run(Path(""), {"-f", "-o", output, input}, null, null, Path("err"));
        const int status = run.Started() ? run.Wait() : -1;
        close(null);
        return status;
    }

    std::string Errors() const {
        const Bytes err = Read("err");
        return std::string(err.begin(), err.end());
    }

private:
    std::string m_savedTmpdir;
    std::vector<std::string> m_appendOnly;
    bool m_mounted = false;
};

// A signal that comes once the copy has begun: the file holds the whole new WAV, both its names
// see it, nothing is left aside, and the command ends as the signal says.
struct SignalCase {
    std::string name;
    int signal;
};

class InPlaceSignalTest : public InPlaceFixture, public testing::WithParamInterface<SignalCase> {};

TEST_P(InPlaceSignalTest, LeavesTheWholeNewWavAndEndsWithTheSignal) {
    MakeMp3("in.mp3", {.seconds = 30.0});
    const Bytes wav = EngineWav("in.mp3");
    MakeFile("old.wav", kOld);
    ASSERT_EQ(link(Path("old.wav").c_str(), Path("other.wav").c_str()), 0);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, Path("old.wav").c_str(), IN_MODIFY), 0);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);

    const Spawned run(Path(""), {"-f", "-o", "old.wav", "in.mp3"}, null, null, Path("err"));
    ASSERT_TRUE(run.Started());
    // The first change to the old file is the copy's start.
    pollfd event{watch, POLLIN, 0};
    const bool changed = poll(&event, 1, kEventTimeoutMs) == 1;
    run.Signal(GetParam().signal);
    const int status = run.Wait();
    close(null);
    close(watch);

    ASSERT_TRUE(changed) << "the old file was never written";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // 0 only if the command had ended before the signal reached it.
    EXPECT_TRUE(WEXITSTATUS(status) == 128 + GetParam().signal || WEXITSTATUS(status) == 0)
        << WEXITSTATUS(status) << " " << Errors();
    EXPECT_EQ(Read("old.wav"), wav);
    EXPECT_EQ(Read("other.wav"), wav);
    EXPECT_EQ(NamesIn(Path("")),
              (std::set<std::string>{"err", "in.mp3", "old.wav", "other.wav", "tmp"}));
    EXPECT_TRUE(NamesIn(Path("tmp")).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, InPlaceSignalTest,
                         testing::Values(SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"Interrupt", SIGINT},
                                         SignalCase{"HangUp", SIGHUP}),
                         RowName());

// Two forced runs into one file by two of its names: each copy waits for the other, so the file
// ends up holding one whole conversion.
class TwoReplacersTest : public InPlaceFixture {};

TEST_F(TwoReplacersTest, LeaveOneWholeConversion) {
    MakeMp3("long.mp3", {.seconds = 20.0});
    MakeMp3("short.mp3", MonoHalfSecond());
    const Bytes longWav = EngineWav("long.mp3");
    const Bytes shortWav = EngineWav("short.mp3");
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(!Exists("a.wav") || unlink(Path("a.wav").c_str()) == 0);
        ASSERT_TRUE(!Exists("b.wav") || unlink(Path("b.wav").c_str()) == 0);
        MakeFile("a.wav", kOld);
        ASSERT_EQ(link(Path("a.wav").c_str(), Path("b.wav").c_str()), 0);

        const Spawned first(Path(""), {"-f", "-o", "a.wav", "long.mp3"}, null, null,
                            Path("1.err"));
        const Spawned second(Path(""), {"-f", "-o", "b.wav", "short.mp3"}, null, null,
                             Path("2.err"));
        ASSERT_TRUE(first.Started() && second.Started());
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);

        const Bytes wav = Read("a.wav");
        EXPECT_TRUE(wav == longWav || wav == shortWav) << wav.size() << " bytes";
        EXPECT_EQ(Read("b.wav"), wav);
    }
    close(null);
}

// A file system that can't reserve space (ext2): the WAV grows past the old file's end first, so
// a disk that fills fails with the old file whole. Where the old file has holes, filling them
// may still fail midway: the WAV made aside, then its only whole copy, is kept and named. The
// folder is append-only, so that the WAV is made aside on another file system and only the copy
// meets the full disk.
enum class Outcome { Converted, OldFileKept, WavKeptAside };

struct FullDiskCase {
    std::string name;
    double seconds;
    bool sparseOldFile; // two megabytes of holes, which take no room until written
    Outcome outcome;
};

class FullDiskTest : public InPlaceFixture, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, NeverLosesBothFiles) {
    const FullDiskCase& row = GetParam();
    const std::string skip = MountSmallExt2(1024);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    MakeMp3("in.mp3", {.seconds = row.seconds});
    MakeFile("small/old.wav", kOld);
    const Bytes old = row.sparseOldFile ? Bytes(2 << 20, 0) : OldBytes();
    if (row.sparseOldFile) {
        ASSERT_EQ(truncate(Path("small/old.wav").c_str(), 2 << 20), 0);
    }
    const std::string appendOnly = MakeAppendOnly("small");
    if (!appendOnly.empty())
        GTEST_SKIP() << appendOnly;

    const int status = Replace("small/old.wav", "in.mp3");

    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::set<std::string> aside = NamesIn(Path("tmp"));
    switch (row.outcome) {
    case Outcome::Converted:
        EXPECT_EQ(WEXITSTATUS(status), 0) << Errors();
        EXPECT_EQ(Read("small/old.wav"), EngineWav("in.mp3"));
        EXPECT_TRUE(aside.empty());
        break;
    case Outcome::OldFileKept:
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(Errors().find("No space left on device"), std::string::npos) << Errors();
        EXPECT_EQ(Read("small/old.wav"), old);
        EXPECT_TRUE(aside.empty());
        break;
    case Outcome::WavKeptAside:
        EXPECT_EQ(WEXITSTATUS(status), 1);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(Errors().find("No space left on device; the whole WAV is kept in " +
                                Path("tmp/" + *aside.begin())),
                  std::string::npos)
            << Errors();
        EXPECT_EQ(Read("tmp/" + *aside.begin()), EngineWav("in.mp3"));
        break;
    }
    EXPECT_EQ(NamesIn(Path("small")), (std::set<std::string>{"lost+found", "old.wav"}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FullDiskTest,
    testing::Values(FullDiskCase{"WavFits", 1.0, false, Outcome::Converted},
                    FullDiskCase{"WavDoesNotFit", 20.0, false, Outcome::OldFileKept},
                    FullDiskCase{"HolesDoNotFit", 10.0, true, Outcome::WavKeptAside}),
    RowName());

// Nothing can be removed from an append-only folder, so nothing is made aside there: a new WAV
// is written under its own name, an existing one is replaced in place from TMPDIR.
class AppendOnlyFolderTest : public InPlaceFixture {};

TEST_F(AppendOnlyFolderTest, NewFileIsWrittenUnderItsName) {
    MakeMp3("in.mp3");
    MakeDir("out");
    const std::string skip = MakeAppendOnly("out");
    if (!skip.empty())
        GTEST_SKIP() << skip;

    const CliRun run = Run({"-o", "out/new.wav", "in.mp3"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Read("out/new.wav"), EngineWav("in.mp3"));
    EXPECT_EQ(NamesIn(Path("out")), std::set<std::string>{"new.wav"});
}

TEST_F(AppendOnlyFolderTest, ExistingFileIsReplacedInPlace) {
    MakeMp3("in.mp3");
    MakeDir("out");
    MakeFile("out/old.wav", kOld);
    struct stat before {};
    ASSERT_EQ(stat(Path("out/old.wav").c_str(), &before), 0);
    const std::string skip = MakeAppendOnly("out");
    if (!skip.empty())
        GTEST_SKIP() << skip;

    const CliRun run = Run({"-f", "-o", "out/old.wav", "in.mp3"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Read("out/old.wav"), EngineWav("in.mp3"));
    struct stat after {};
    ASSERT_EQ(stat(Path("out/old.wav").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(NamesIn(Path("out")), std::set<std::string>{"old.wav"});
    EXPECT_TRUE(NamesIn(Path("tmp")).empty());
}

// a.wav -> b.wav -> c.wav, and no c.wav: which file the WAV would make, where, is up to whoever
// can change the links, so the forced run writes nothing and every link stays a link.
class DanglingChainTest : public InPlaceFixture {};

TEST_F(DanglingChainTest, IsNotWrittenThrough) {
    MakeMp3("in.mp3");
    fs::create_symlink("b.wav", Path("a.wav"));
    fs::create_symlink("c.wav", Path("b.wav"));

    const CliRun run = Run({"-f", "-o", "a.wav", "in.mp3"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "velorin-convert: in.mp3: not writing through a.wav, a symbolic link to nothing\n");
    EXPECT_TRUE(fs::is_symlink(Path("a.wav")));
    EXPECT_TRUE(fs::is_symlink(Path("b.wav")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("c.wav"))));
    EXPECT_EQ(NamesIn(Path("")), (std::set<std::string>{"a.wav", "b.wav", "in.mp3", "tmp"}));
}

} // namespace
