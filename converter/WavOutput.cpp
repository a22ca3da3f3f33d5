#include "converter/WavOutput.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/ConversionMath.h"
#include "converter/PendingOutput.h"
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

bool WavOutput::Open(const char* path, Layout layout) {
    m_layout = layout;
    if (std::strcmp(path, kStandardOutput) == 0) {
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
    } else {
        struct stat existing {};
        const bool exists = stat(path, &existing) == 0;
        if (!exists && errno != ENOENT)
            return Fail();
        if (exists && !S_ISREG(existing.st_mode)) {
            m_file.reset(std::fopen(path, "wb"));
            if (!m_file)
                return Fail();
        } else {
            // A link keeps pointing where it did: the result replaces the file it leads to.
            char* resolved = exists ? realpath(path, nullptr) : nullptr;
            const std::string target = resolved != nullptr ? resolved : DanglingLinkTarget(path);
            std::free(resolved);
            // A file that could not be written in place is not replaced either.
            if (exists && access(target.c_str(), W_OK) != 0)
                return Fail();
            if (!OpenAside(target, exists ? existing.st_mode & 07777 : CreationMode()))
                return false;
        }
    }
    std::setvbuf(m_file.get(), m_buffer, _IOFBF, sizeof m_buffer);
    return true;
}

bool WavOutput::OpenAside(const std::string& target, unsigned mode) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = target.substr(folder.size()).substr(0, kKeptNameBytes);
    std::string temporary = folder + "." + name + ".velorin-XXXXXX";

    const BlockedEndingSignals blocked;
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail();
    SetPendingOutput(temporary.c_str());
    m_temporary = temporary;
    m_target = target;
    m_file.reset(fdopen(fd, "wb"));
    if (!m_file) {
        close(fd);
        const bool failed = Fail();
        Discard();
        return failed;
    }
    struct stat made {};
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0 || fstat(fd, &made) != 0) {
        const bool failed = Fail();
        Discard();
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
    if (std::fclose(m_file.release()) != 0) {
        Fail();
        return Finished::Failed;
    }
    if (!m_temporary.empty()) {
        if (!StillOurs()) {
            // Someone else's file under the hidden name is theirs to remove.
            SetPendingOutput(nullptr);
            m_temporary.clear();
            return Finished::Failed;
        }
        // ext4 writes out a file renamed over another before the rename returns, to keep the
        // replaced data's successor safe; an empty file (velorin-convert's claim on the name)
        // has nothing to keep, and the wait is a tenth of a second for a long WAV.
        struct stat there {};
        if (lstat(m_target.c_str(), &there) == 0 && S_ISREG(there.st_mode) && there.st_size == 0)
            unlink(m_target.c_str());
        if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            Fail();
            return Finished::Failed;
        }
        SetPendingOutput(nullptr);
        m_temporary.clear();
    }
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
