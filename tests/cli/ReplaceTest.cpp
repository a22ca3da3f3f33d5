// How a forced run replaces an existing file: a finished copy is renamed over it when the copy
// can carry everything the file had, else the WAV is written into the file itself, so that its
// other names, owner and attributes stay; either way only once the WAV is whole, and a failure
// leaves the file and nothing else. The result is never setuid or setgid.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/CliFixture.h"
#include "tests/cli/InstalledCopy.h"
#include "tests/support/ByteWriters.h"
#include "tests/support/RowName.h"
#include "tests/support/RunAsNobody.h"

namespace {

namespace fs = std::filesystem;
using velorin_test::PrintTo;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// Not root's group; root may give a file any group, listed in /etc/group or not.
constexpr gid_t kOtherGroup = 29;
constexpr char kNoteName[] = "user.velorin.note";
constexpr char kAclName[] = "system.posix_acl_access";

// What a replacement carries or keeps of a file besides its bytes.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::map<std::string, std::string> attributes; // the access ACL and user. attributes
};

bool StateOf(const std::string& path, FileState& state) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    state = {info.st_dev, info.st_ino, info.st_uid, info.st_gid, info.st_mode & 07777, {}};
    char names[4096];
    const ssize_t length = listxattr(path.c_str(), names, sizeof names);
    if (length < 0)
        return false;
    for (const char* name = names; name < names + length; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "user.", 5) != 0 && std::strcmp(name, kAclName) != 0)
            continue;
        char value[4096];
        const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
        if (size < 0)
            return false;
        state.attributes[name].assign(value, static_cast<std::size_t>(size));
    }
    return true;
}

enum class Route { Rename, InPlace };

std::string Octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode));
    return text;
}

testing::AssertionResult Replaced(const FileState& before, const FileState& after, Route route,
                                  mode_t mode) {
    const bool sameFile = after.device == before.device && after.inode == before.inode;
    if (sameFile != (route == Route::InPlace))
        return testing::AssertionFailure() << (sameFile ? "the same inode " : "a new inode ")
                                           << after.inode << " (was " << before.inode << ")";
    if (after.owner != before.owner || after.group != before.group)
        return testing::AssertionFailure()
               << "owner " << after.owner << ":" << after.group << " (was " << before.owner << ":"
               << before.group << ")";
    if (after.mode != mode)
        return testing::AssertionFailure()
               << "mode " << Octal(after.mode) << " (not " << Octal(mode) << ")";
    if (after.attributes != before.attributes) {
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << after.attributes.size() << " attributes (was " << before.attributes.size()
                << "):";
        for (const auto& [name, value] : before.attributes)
            failure << " " << name << (after.attributes.contains(name) ? " changed" : " lost");
        return failure;
    }
    return testing::AssertionSuccess();
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The files made in a folder while it is watched. A file made without a name (O_TMPFILE) shows
// only when it is opened, as "#" and its inode, so openings of names not there before count too.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_before(NamesIn(folder)) {
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_OPEN) >= 0;
    }
    ~FolderWatch() { close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Watching() const { return m_watching; }

    std::set<std::string> Made() const {
        std::set<std::string> made;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_Q_OVERFLOW)
                    made.insert("(events lost)");
                // Events on the folder itself carry no name.
                if (event->len > 0 && !m_before.contains(event->name))
                    made.insert(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return made;
    }

private:
    int m_fd;
    std::set<std::string> m_before;
    bool m_watching = false;
};

// The access ACL u::rw-,u:nobody:r--,g::r--,m::r--,o::--- as the kernel keeps it: a version,
// then entries of tag, permissions and id, ordered by tag and then id.
Bytes NobodyMayReadAcl() {
    Bytes acl;
    PutLe32(acl, POSIX_ACL_XATTR_VERSION);
    const auto entry = [&acl](std::uint32_t tag, std::uint32_t permissions, std::uint32_t id) {
        PutLe16(acl, tag);
        PutLe16(acl, permissions);
        PutLe32(acl, id);
    };
    constexpr std::uint32_t kNoId = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);
    entry(ACL_USER_OBJ, ACL_READ | ACL_WRITE, kNoId);
    entry(ACL_USER, ACL_READ, kNobody);
    entry(ACL_GROUP_OBJ, ACL_READ, kNoId);
    entry(ACL_MASK, ACL_READ, kNoId);
    entry(ACL_OTHER, 0, kNoId);
    return acl;
}

bool SetAttribute(const std::string& path, const char* name, const Bytes& value,
                  std::string& skip) {
    if (setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0)
        return true;
    if (errno == EOPNOTSUPP)
        skip = std::string("this file system refuses ") + name;
    return false;
}

// The old file is larger than the new WAV, so that a replacement written into it must also cut
// it to length.
Bytes OldContent() {
    Bytes old;
    while (old.size() < 512 * 1024)
        old.insert(old.end(), {'o', 'l', 'd', ' '});
    return old;
}

// chmod comes last: mkdir's mode passes through the umask, and chown clears setuid and setgid.
bool MakeFolder(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
    return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), owner, group) == 0 &&
           chmod(path.c_str(), mode) == 0;
}

bool MakeOld(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
    return WriteFileBytes(path, OldContent()) && chown(path.c_str(), owner, group) == 0 &&
           chmod(path.c_str(), mode) == 0;
}

enum class Runner { Root, Nobody };
enum class Aside { Folder, TempFolder }; // where the WAV is made before it replaces the file

constexpr char kFolder[] = "out";
constexpr char kOld[] = "out/old.wav";
constexpr char kOtherName[] = "out/other.wav";

struct ReplaceCase {
    std::string name;
    Runner runner;
    // Lays out kFolder and kOld below dir; false when it can't, with the reason in skip when
    // this system lacks what the row needs.
    bool (*setUp)(const std::string& dir, std::string& skip);
    Route route;
    Aside aside;
    mode_t mode;            // of the file after a successful run
    bool otherName = false; // kOtherName is a second link to kOld
};

std::vector<ReplaceCase> ReplaceCases() {
    using S = std::string;
    return {
        {"OwnPlainFile", Runner::Root,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 0640);
         },
         Route::Rename, Aside::Folder, 0640},
        {"HardLink", Runner::Root,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 0644) &&
                    link((d + kOld).c_str(), (d + kOtherName).c_str()) == 0;
         },
         Route::InPlace, Aside::Folder, 0644, true},
        {"OtherOwnerAsRoot", Runner::Root,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) &&
                    MakeOld(d + kOld, kNobody, kNoGroup, 0660);
         },
         Route::InPlace, Aside::Folder, 0660},
        {"GroupCarried", Runner::Root,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, kOtherGroup, 0640);
         },
         Route::Rename, Aside::Folder, 0640},
        {"SetuidSetgid", Runner::Root,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 06755);
         },
         Route::Rename, Aside::Folder, 0755},
        {"SetuidSetgidHardLink", Runner::Root,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 06755) &&
                    link((d + kOld).c_str(), (d + kOtherName).c_str()) == 0;
         },
         Route::InPlace, Aside::Folder, 0755, true},
        // Setgid without group execute once meant mandatory locking; on audio it means nothing.
        {"SetgidWithoutGroupExecuteHardLink", Runner::Root,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 02644) &&
                    link((d + kOld).c_str(), (d + kOtherName).c_str()) == 0;
         },
         Route::InPlace, Aside::Folder, 0644, true},
        {"AclCarried", Runner::Root,
         [](const S& d, S& skip) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 0640) &&
                    SetAttribute(d + kOld, kAclName, NobodyMayReadAcl(), skip);
         },
         Route::Rename, Aside::Folder, 0640},
        {"UserXattrCarried", Runner::Root,
         [](const S& d, S& skip) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 0644) &&
                    SetAttribute(d + kOld, kNoteName, {'h', 'e', 'l', 'l', 'o'}, skip);
         },
         Route::Rename, Aside::Folder, 0644},
        {"ReadOnlyFolderAsNobody", Runner::Nobody,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 0755) && MakeOld(d + kOld, 0, 0, 0666);
         },
         Route::InPlace, Aside::TempFolder, 0666},
        {"StickyFolderAsNobody", Runner::Nobody,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, 0, 0, 01777) && MakeOld(d + kOld, 0, 0, 0666);
         },
         Route::InPlace, Aside::Folder, 0666},
        {"OwnFileAsNobody", Runner::Nobody,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, kNobody, kNoGroup, 0755) &&
                    MakeOld(d + kOld, kNobody, kNoGroup, 0644);
         },
         Route::Rename, Aside::Folder, 0644},
        // nobody is not in root's group, so a new file can't be given it.
        {"ForeignGroupAsNobody", Runner::Nobody,
         [](const S& d, S&) {
             return MakeFolder(d + kFolder, kNobody, kNoGroup, 0755) &&
                    MakeOld(d + kOld, kNobody, 0, 0640);
         },
         Route::InPlace, Aside::Folder, 0640},
    };
}

class ReplaceTest : public CliFixture, public testing::WithParamInterface<ReplaceCase> {
protected:
    void SetUp() override {
        if (const char* tmpdir = std::getenv("TMPDIR"))
            m_savedTmpdir = tmpdir;
    }

    void TearDown() override {
        if (m_savedTmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_savedTmpdir.c_str(), 1);
    }

    // Lays out the row, the inputs and a private TMPDIR for the runner, and keeps the file's
    // state before the run.
    void LayOut() {
        const ReplaceCase& row = GetParam();
        if (row.runner == Runner::Nobody) {
            std::vector<std::string> unused;
            if (RunAsNobody([] { return std::vector<std::string>{}; }, unused) ==
                NobodyRun::CannotDrop)
                GTEST_SKIP() << "this process can't become the user nobody";
        }
        // nobody must pass through the fixture's folder to reach everything in it.
        ASSERT_EQ(chmod(Path("").c_str(), 0755), 0);
        std::string skip;
        const bool laidOut = row.setUp(Path(""), skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        ASSERT_TRUE(laidOut) << std::strerror(errno);
        MakeMp3("in.mp3");
        std::string notAudio;
        while (notAudio.size() < 3000)
            notAudio += "not audio\n";
        MakeFile("bad.mp3", notAudio);
        const uid_t runner = row.runner == Runner::Nobody ? kNobody : 0;
        ASSERT_TRUE(MakeFolder(Path("tmp"), runner, runner == 0 ? 0 : kNoGroup, 0700));
        ASSERT_EQ(setenv("TMPDIR", Path("tmp").c_str(), 1), 0);
        if (row.runner == Runner::Nobody) {
            m_program = InstallCopyOfTheCommand(m_programDir.Path());
            ASSERT_FALSE(m_program.empty());
        }
        ASSERT_TRUE(StateOf(Path(kOld), m_before));
        m_namesBefore = NamesIn(Path(kFolder));
    }

    // Runs velorin-convert -f -o kOld input as the row's user.
    CliRun Convert(const std::string& input) {
        const std::vector<std::string> args{"-f", "-o", kOld, input};
        if (GetParam().runner == Runner::Root)
            return Run(args);
        // The build folder may lie where nobody can't pass, so nobody runs its own copy.
        std::vector<std::string> fields;
        const NobodyRun ran = RunAsNobody(
            [&] {
                const CliRun run = RunCli(Path(""), args, StderrTo::Pipe, m_program.c_str());
                return std::vector<std::string>{std::to_string(run.exitCode), run.err};
            },
            fields);
        if (ran != NobodyRun::Ran || fields.size() != 2)
            return {};
        return {std::stoi(fields[0]), "", fields[1]};
    }

    FileState m_before;
    std::set<std::string> m_namesBefore;

private:
    std::string m_savedTmpdir;
    TempDir m_programDir;
    std::string m_program;
};

TEST_P(ReplaceTest, PutsTheWholeNewWavWhereTheOldFileWas) {
    const ReplaceCase& row = GetParam();
    LayOut();
    if (IsSkipped() || HasFatalFailure())
        return;
    const Bytes expected = EngineWav("in.mp3");
    ASSERT_LT(expected.size(), OldContent().size());
    const FolderWatch folder(Path(kFolder));
    const FolderWatch tmp(Path("tmp"));
    ASSERT_TRUE(folder.Watching() && tmp.Watching());

    const CliRun run = Convert("in.mp3");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Read(kOld), expected);
    FileState after;
    ASSERT_TRUE(StateOf(Path(kOld), after));
    EXPECT_TRUE(Replaced(m_before, after, row.route, row.mode));
    if (row.otherName) {
        EXPECT_EQ(Read(kOtherName), expected);
    }
    const std::set<std::string> madeInFolder = folder.Made();
    const std::set<std::string> madeInTmp = tmp.Made();
    EXPECT_EQ(madeInFolder.empty(), row.aside != Aside::Folder)
        << testing::PrintToString(madeInFolder);
    EXPECT_EQ(madeInTmp.empty(), row.aside != Aside::TempFolder)
        << testing::PrintToString(madeInTmp);
    EXPECT_EQ(NamesIn(Path(kFolder)), m_namesBefore);
    EXPECT_EQ(NamesIn(Path("tmp")), std::set<std::string>{});
}

TEST_P(ReplaceTest, AFailedConversionLeavesTheOldFileAndNothingElse) {
    LayOut();
    if (IsSkipped() || HasFatalFailure())
        return;

    const CliRun run = Convert("bad.mp3");

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Read(kOld), OldContent());
    FileState after;
    ASSERT_TRUE(StateOf(Path(kOld), after));
    EXPECT_TRUE(Replaced(m_before, after, Route::InPlace, m_before.mode));
    EXPECT_EQ(NamesIn(Path(kFolder)), m_namesBefore);
    EXPECT_EQ(NamesIn(Path("tmp")), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplaceTest, testing::ValuesIn(ReplaceCases()), RowName());

// The check above tells the two ways of replacing apart, and misses no lost metadata.
struct TamperCase {
    std::string name;
    bool noted; // the file has a user. attribute before it is tampered with
    bool (*tamper)(const std::string& path);
    bool renameHolds;
    bool inPlaceHolds;
};

bool RenameACopyOver(const std::string& path) {
    const std::string copy = path + ".new";
    return WriteFileBytes(copy, {'n', 'e', 'w'}) && chmod(copy.c_str(), 0640) == 0 &&
           rename(copy.c_str(), path.c_str()) == 0;
}

std::vector<TamperCase> TamperCases() {
    using S = std::string;
    return {
        {"RenamedOver", false, RenameACopyOver, true, false},
        {"WrittenInPlace", false,
         [](const S& path) {
             return WriteFileBytes(path, {'n', 'e', 'w'});
         },
         false, true},
        {"ModeChanged", false, [](const S& path) { return chmod(path.c_str(), 0644) == 0; }, false,
         false},
        {"GroupChanged", false,
         [](const S& path) { return chown(path.c_str(), 0, kOtherGroup) == 0; }, false, false},
        {"AttributeLost", true, RenameACopyOver, false, false},
    };
}

class ReplacedCheckTest : public testing::TestWithParam<TamperCase> {};

TEST_P(ReplacedCheckTest, HoldsOnlyForWhatWasDone) {
    const TamperCase& row = GetParam();
    TempDir dir;
    const std::string path = dir.File("old.wav");
    ASSERT_TRUE(WriteFileBytes(path, {'o', 'l', 'd'}) && chmod(path.c_str(), 0640) == 0);
    std::string skip;
    if (row.noted && !SetAttribute(path, kNoteName, {'x'}, skip)) {
        if (!skip.empty())
            GTEST_SKIP() << skip;
        FAIL() << std::strerror(errno);
    }
    FileState before;
    ASSERT_TRUE(StateOf(path, before));

    ASSERT_TRUE(row.tamper(path)) << std::strerror(errno);

    FileState after;
    ASSERT_TRUE(StateOf(path, after));
    EXPECT_EQ(static_cast<bool>(Replaced(before, after, Route::Rename, 0640)), row.renameHolds);
    EXPECT_EQ(static_cast<bool>(Replaced(before, after, Route::InPlace, 0640)), row.inPlaceHolds);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplacedCheckTest, testing::ValuesIn(TamperCases()), RowName());

} // namespace
