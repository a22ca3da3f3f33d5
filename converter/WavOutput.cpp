#include "converter/WavOutput.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/ConversionMath.h"
#include "converter/PendingOutput.h"
#include "converter/Replacement.h"
#include "converter/WavHeader.h"

namespace {

// Stands in the header until the real length is known.
constexpr std::uint32_t kProvisionalDataLength = 0x7FFFFFFF;
// A name may take 255 bytes; the hidden file's name adds a dot and a 14-byte suffix to as much of
// the WAV's name as fits.
constexpr std::size_t kKeptNameBytes = 200;

// The permissions a new file gets: what open(2) gives 0666 under the process's umask. Reading
// the umask by setting it would race with other threads creating files.
mode_t CreationMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 0644;
}

constexpr unsigned kPrivateMode = 0600;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where a link that leads nowhere yet would put its file: its text, taken from the link's folder
// when relative.
std::string DanglingLinkTarget(const std::string& path) {
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
    if (length <= 0)
        return path;
    link[length] = '\0';
    const std::size_t slash = path.rfind('/');
    if (link[0] == '/' || slash == std::string::npos)
        return link;
    return path.substr(0, slash + 1) + link;
}

} // namespace

bool WavOutput::Open(const char* path, Layout layout, Existing existing) {
    m_layout = layout;
    if (std::strcmp(path, kStandardOutput) == 0)
        return OpenStandardOutput();
    struct stat name {};
    if (existing == Existing::Keep && lstat(path, &name) == 0) {
        errno = EEXIST;
        return Fail();
    }
    struct stat info {};
    const bool exists = stat(path, &info) == 0;
    if (!exists && errno != ENOENT)
        return Fail();
    bool opened = false;
    if (!exists) {
        m_target = DanglingLinkTarget(path);
        m_placement = existing == Existing::Keep ? Placement::NewName : Placement::Rename;
        opened = MakeAside(FolderOf(m_target), CreationMode());
    } else if (S_ISREG(info.st_mode)) {
        opened = OpenOver(path);
    } else {
        m_placement = Placement::Direct;
        m_file.reset(std::fopen(path, "wb"));
        opened = m_file != nullptr || Fail();
    }
    if (opened)
        std::setvbuf(m_file.get(), m_buffer, _IOFBF, sizeof m_buffer);
    return opened;
}

bool WavOutput::OpenStandardOutput() {
    m_placement = Placement::Direct;
    const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Fail();
    m_file.reset(fdopen(fd, "wb"));
    if (!m_file) {
        close(fd);
        return Fail();
    }
    // Appending writes land at the end whatever the position: the header can't be redone.
    m_canSeekBack = (fcntl(fd, F_GETFL) & O_APPEND) == 0;
    m_headerAt = lseek(fd, 0, SEEK_CUR);
    std::setvbuf(m_file.get(), m_buffer, _IOFBF, sizeof m_buffer);
    return true;
}

// Renaming the new file over the old one keeps the old file whole until the new one is, but
// makes a new file: it may do so only when nothing of the old one is lost with it. Otherwise the
// new bytes are copied into the old file once they are complete.
bool WavOutput::OpenOver(const char* path) {
    // A link keeps pointing where it did: the result replaces the file it leads to.
    char* resolved = realpath(path, nullptr);
    if (resolved == nullptr)
        return Fail();
    m_target = resolved;
    std::free(resolved);
    // A file that could not be written in place is not replaced either.
    m_replaced = open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat old {};
    if (m_replaced < 0 || fstat(m_replaced, &old) != 0)
        return Fail();
    const bool alone = S_ISREG(old.st_mode) && old.st_nlink == 1 && old.st_uid == geteuid();
    m_placement = Placement::InPlace;
    if (MakeAside(FolderOf(m_target), kPrivateMode)) {
        if (alone && CarryAttributes(m_replaced, old, fileno(m_file.get()))) {
            m_placement = Placement::Rename;
            close(m_replaced);
            m_replaced = -1;
        }
        return true;
    }
    if (m_error != EACCES && m_error != EPERM && m_error != EROFS)
        return false;
    // A folder this user may not write: the file aside goes where temporary files go.
    const char* temporaryFolder = std::getenv("TMPDIR");
    return MakeAside(temporaryFolder != nullptr && *temporaryFolder != '\0'
                         ? std::string(temporaryFolder) + "/"
                         : std::string("/tmp/"),
                     kPrivateMode);
}

bool WavOutput::MakeAside(const std::string& folder, unsigned mode) {
    const std::string name = m_target.substr(FolderOf(m_target).size()).substr(0, kKeptNameBytes);
    std::string temporary = folder + "." + name + ".velorin-XXXXXX";

    const BlockedEndingSignals blocked;
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail();
    SetPendingOutput(temporary.c_str());
    m_temporary = temporary;
    m_file.reset(fdopen(fd, "wb"));
    if (!m_file) {
        close(fd);
        const bool failed = Fail();
        DropAside();
        return failed;
    }
    struct stat made {};
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0 || fstat(fd, &made) != 0) {
        const bool failed = Fail();
        DropAside();
        return failed;
    }
    m_device = made.st_dev;
    m_inode = made.st_ino;
    return true;
}

// Whoever may write the folder may put another file under the hidden name: the rename must move
// the file this object wrote, or none.
bool WavOutput::StillOurs() {
    struct stat there {};
    if (lstat(m_temporary.c_str(), &there) != 0)
        return Fail();
    if (!S_ISREG(there.st_mode) || there.st_dev != m_device || there.st_ino != m_inode) {
        errno = EEXIST;
        return Fail();
    }
    return true;
}

void WavOutput::WriteProvisionalHeader(int sampleRate, int channels) {
    WriteHeader(kProvisionalDataLength, sampleRate, channels);
}

bool WavOutput::Append(const unsigned char* data, std::size_t size) {
    const std::size_t written = std::fwrite(data, 1, size, m_file.get());
    m_dataBytes += static_cast<std::int64_t>(written);
    return written == size || Fail();
}

WavOutput::Finished WavOutput::Finish(int sampleRate, int channels) {
    // Flushing first keeps a failed write from passing for a failed seek.
    if (std::fflush(m_file.get()) != 0) {
        Fail();
        return Finished::Failed;
    }
    Finished result = Finished::Complete;
    if (!m_canSeekBack || fseeko(m_file.get(), m_headerAt, SEEK_SET) != 0) {
        result = Finished::HeaderKept;
    } else {
        // The length counts the bytes written rather than samples times the last frame's
        // channel count: should a stream change its channel count, the two differ, and a header
        // that claims more or less than the file holds breaks every reader.
        WriteHeader(m_dataBytes, sampleRate, channels);
        if (std::fflush(m_file.get()) != 0) {
            Fail();
            return Finished::Failed;
        }
    }
    if (m_placement == Placement::InPlace) {
        struct stat aside {};
        if (fstat(fileno(m_file.get()), &aside) != 0 ||
            !CopyInPlace(fileno(m_file.get()), m_replaced, aside.st_size) ||
            close(std::exchange(m_replaced, -1)) != 0) {
            Fail();
            return Finished::Failed;
        }
        // The audio is in place: what is aside has served its turn.
        Discard();
        return result;
    }
    if (std::fclose(m_file.release()) != 0) {
        Fail();
        return Finished::Failed;
    }
    if (m_placement == Placement::Direct)
        return result;
    if (!StillOurs()) {
        // Someone else's file under the hidden name is theirs to remove.
        SetPendingOutput(nullptr);
        m_temporary.clear();
        return Finished::Failed;
    }
    const bool placed = m_placement == Placement::NewName
                            ? RenameToNewName(m_temporary.c_str(), m_target.c_str())
                            : std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    if (!placed) {
        Fail();
        return Finished::Failed;
    }
    SetPendingOutput(nullptr);
    m_temporary.clear();
    return result;
}

int WavOutput::AsideDescriptor() const {
    return m_temporary.empty() || !m_file ? -1 : fileno(m_file.get());
}

int WavOutput::HeaderSize() const {
    return m_layout == Layout::Rf64WhenLarge ? kRf64HeaderSize : kWaveHeaderSize;
}

bool WavOutput::Flush() {
    return std::fflush(m_file.get()) == 0 || Fail();
}

bool WavOutput::Restart() {
    m_dataBytes = 0;
    return Flush() && (ftruncate(fileno(m_file.get()), 0) == 0 || Fail()) &&
           (fseeko(m_file.get(), 0, SEEK_SET) == 0 || Fail());
}

void WavOutput::Discard() {
    if (m_replaced >= 0)
        close(std::exchange(m_replaced, -1));
    DropAside();
}

void WavOutput::DropAside() {
    m_file.reset();
    if (m_temporary.empty())
        return;
    unlink(m_temporary.c_str());
    SetPendingOutput(nullptr);
    m_temporary.clear();
}

void WavOutput::WriteHeader(std::int64_t dataLength, int sampleRate, int channels) {
    if (m_layout == Layout::Rf64WhenLarge)
        WriteRf64ReadyHeader(m_file.get(), static_cast<std::uint64_t>(dataLength), sampleRate,
                             channels);
    else
        WritePcmWaveHeader(m_file.get(), WaveDataLength(dataLength), sampleRate, channels);
}

bool WavOutput::Fail() {
    m_error = errno;
    return false;
}
