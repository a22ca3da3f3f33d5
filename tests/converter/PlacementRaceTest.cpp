// Another local user who may write the output's folder races the conversion: the output's name
// turns, again and again, into a link to a file of the converting user's, a link to a path where
// nothing is yet, a file of the other user's, and nothing. Whatever the timing, the conversion
// writes only into its folder: the linked file is never written and nothing appears where the
// other link leads. A race the converter wins must never make this test fail.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using velorin_test::PrintTo;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr int kConversions = 500;
constexpr char kProtectedSymlinks[] = "/proc/sys/fs/protected_symlinks";

enum class Folder { Group, StickyProtected };

struct RaceCase {
    std::string name;
    Folder folder;
    bool replace;
};

// Sets the kernel's protection of links in shared folders for as long as it lives.
class ProtectedSymlinks {
public:
    ProtectedSymlinks() {
        std::ifstream(kProtectedSymlinks) >> m_saved;
        m_set = !m_saved.empty() && Write("1");
    }
    ~ProtectedSymlinks() {
        if (m_set)
            Write(m_saved);
    }
    ProtectedSymlinks(const ProtectedSymlinks&) = delete;
    ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
    bool Set() const { return m_set; }

private:
    static bool Write(const std::string& value) {
        std::ofstream out(kProtectedSymlinks);
        out << value;
        out.flush();
        return static_cast<bool>(out);
    }

    std::string m_saved;
    bool m_set = false;
};

// A process of the user nobody that turns the name over until it is killed, counting the turns
// it made in memory shared with the test.
class Attacker {
public:
    Attacker(const std::string& folder, const std::string& linkedFile, const std::string& nowhere)
        : m_turns(static_cast<std::atomic<long>*>(mmap(nullptr, sizeof(std::atomic<long>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
        if (m_turns == MAP_FAILED)
            return;
        new (m_turns) std::atomic<long>(0);
        m_pid = fork();
        if (m_pid != 0)
            return;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0)
            _exit(1);
        Turn(folder + "/", linkedFile, nowhere);
    }
    ~Attacker() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_turns != MAP_FAILED)
            munmap(m_turns, sizeof *m_turns);
    }
    Attacker(const Attacker&) = delete;
    Attacker& operator=(const Attacker&) = delete;

    bool Started() const { return m_pid > 0; }
    long Turns() const { return m_turns->load(); }

private:
    [[noreturn]] void Turn(const std::string& folder, const std::string& linkedFile,
                           const std::string& nowhere) {
        const std::string name = folder + "out.wav";
        const std::string made = folder + "attacker";
        for (;;) {
            // Renamed over the name, so that it is never free between two turns; then removed.
            const bool linked = symlink(linkedFile.c_str(), made.c_str()) == 0 &&
                                rename(made.c_str(), name.c_str()) == 0;
            const bool pointed = symlink(nowhere.c_str(), made.c_str()) == 0 &&
                                 rename(made.c_str(), name.c_str()) == 0;
            const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            const bool replaced = fd >= 0 && write(fd, "mine", 4) == 4 && close(fd) == 0 &&
                                  rename(made.c_str(), name.c_str()) == 0;
            unlink(made.c_str());
            unlink(name.c_str());
            if (linked || pointed || replaced)
                ++*m_turns;
        }
    }

    std::atomic<long>* m_turns;
    pid_t m_pid = -1;
};

void Silent(const char*, bool) {}

class PlacementRaceTest : public testing::TestWithParam<RaceCase> {};

TEST_P(PlacementRaceTest, WritesNothingOutsideTheFolder) {
    const RaceCase& row = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to race as the user nobody";
    std::unique_ptr<ProtectedSymlinks> protection;
    if (row.folder == Folder::StickyProtected) {
        protection = std::make_unique<ProtectedSymlinks>();
        if (!protection->Set())
            GTEST_SKIP() << "can't set " << kProtectedSymlinks;
    }
    TempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const std::string folder = dir.File("shared");
    ASSERT_EQ(mkdir(folder.c_str(), 0), 0);
    if (row.folder == Folder::Group) {
        ASSERT_EQ(chown(folder.c_str(), 0, kNoGroup), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
    } else {
        ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    }
    const std::string linkedFile = dir.File("root-only");
    const Bytes secret{'s', 'e', 'c', 'r', 'e', 't'};
    ASSERT_TRUE(WriteFileBytes(linkedFile, secret));
    ASSERT_EQ(chmod(linkedFile.c_str(), 0600), 0);
    struct stat before {};
    ASSERT_EQ(stat(linkedFile.c_str(), &before), 0);
    const std::string privateFolder = dir.File("private");
    ASSERT_EQ(mkdir(privateFolder.c_str(), 0700), 0);
    const std::string nowhere = privateFolder + "/made.wav";
    const std::string mp3 = dir.File("in.mp3");
    ASSERT_TRUE(WriteFileBytes(mp3, EncodeMp3({.sampleRate = 8000, .channels = 1,
                                               .bitrateKbps = 16, .seconds = 0.1})));

    const Attacker attacker(folder, linkedFile, nowhere);
    ASSERT_TRUE(attacker.Started());
    const std::string output = folder + "/out.wav";
    ConvertOptions options;
    options.parts = 1;
    options.replace = row.replace;
    options.diagnostics = Silent;
    int converted = 0;
    for (int i = 0; i < kConversions; ++i) {
        AudioConverter converter;
        converted += converter.ConvertFile(mp3.c_str(), output.c_str(), nullptr, options) ==
                     CONVERT_OK;
        // In the sticky folder the other user can't remove what this one made there.
        struct stat made {};
        if (lstat(output.c_str(), &made) == 0 && made.st_uid == 0)
            unlink(output.c_str());
    }

    EXPECT_GT(attacker.Turns(), 0);
    EXPECT_EQ(ReadFileBytes(linkedFile), secret);
    struct stat after {};
    ASSERT_EQ(stat(linkedFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(FileExists(nowhere));
    RecordProperty("converted", converted);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlacementRaceTest,
    testing::Values(RaceCase{"GroupFolder", Folder::Group, false},
                    RaceCase{"GroupFolderForced", Folder::Group, true},
                    RaceCase{"StickyFolder", Folder::StickyProtected, false},
                    RaceCase{"StickyFolderForced", Folder::StickyProtected, true}),
    RowName());

} // namespace
