#include "converter/OutputPlacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/PendingOutput.h"
#include "converter/Replacement.h"

namespace {

// A name may take 255 bytes; the hidden file's name adds a dot and a 14-byte suffix to as much of
// the WAV's name as fits.
constexpr std::size_t kKeptNameBytes = 200;
constexpr char kSuffixLetters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kSuffixLength = 6;
// Names already taken are tried again under another suffix, as mkstemp does, up to this often.
constexpr int kNameAttempts = 100;
// A new file's mode before the umask, or the folder's default ACL, takes its share.
constexpr unsigned kNewFileMode = 0666;
// A file aside that is to replace another takes that file's mode once it is complete.
constexpr unsigned kPrivateMode = 0600;
// The links one name may pass through, as many as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::string HiddenName(const std::string& name) {
    unsigned char noise[kSuffixLength];
    if (getrandom(noise, sizeof noise, 0) != sizeof noise) {
        for (unsigned char& byte : noise)
            byte = static_cast<unsigned char>(std::rand());
    }
    std::string hidden = "." + name.substr(0, kKeptNameBytes) + ".velorin-";
    for (const unsigned char byte : noise)
        hidden += kSuffixLetters[byte % (sizeof kSuffixLetters - 1)];
    return hidden;
}

// Nothing can be removed from an append-only folder, so nothing is made aside in it. The flags
// are read through the folder opened again, since a path descriptor takes no ioctl; a folder
// this user may not read is taken for an ordinary one.
bool IsAppendOnly(int folder) {
    const OwnedFd readable(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return readable.Get() >= 0 && ioctl(readable.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_APPEND_FL) != 0;
}

enum class Found { File, Nothing, Failed };

// Opens for writing the file under name in folder, without replacing or creating anything. Links
// are followed one at a time, each read from the link itself and looked up by the kernel from
// the folder it sits in, and only where this user or the folder's owner made the link: in a
// folder others may write, a link of theirs could lead to any file this user may write. That
// is the rule the kernel keeps for sticky folders (protected_symlinks), kept in every folder.
// A link that leads nowhere is not written through: which file it would make, in which folder,
// is up to whoever can change the link. Nothing: there is nothing under the name itself.
Found OpenForWriting(int folder, std::string name, OwnedFd& opened, bool& throughLink) {
    constexpr int kWriting = O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    OwnedFd linkFolder;
    int at = folder;
    for (int links = 0; links <= kMaxLinks; ++links) {
        opened.Reset(openat(at, name.c_str(), kWriting | O_NONBLOCK));
        // A FIFO nobody reads yet: the WAV waits for a reader, as a plain open does.
        if (opened.Get() < 0 && errno == ENXIO)
            opened.Reset(openat(at, name.c_str(), kWriting));
        if (opened.Get() >= 0) {
            fcntl(opened.Get(), F_SETFL, fcntl(opened.Get(), F_GETFL) & ~O_NONBLOCK);
            return Found::File;
        }
        if (errno == ENOENT && links == 0)
            return Found::Nothing;
        // O_NOFOLLOW meets a link as ELOOP.
        if (errno != ELOOP)
            return Found::Failed;
        const OwnedFd link(openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat linkInfo {};
        struct stat folderInfo {};
        if (link.Get() < 0 || fstat(link.Get(), &linkInfo) != 0 || fstat(at, &folderInfo) != 0)
            return Found::Failed;
        // Replaced by a file since: looked at again.
        if (!S_ISLNK(linkInfo.st_mode))
            continue;
        if (linkInfo.st_uid != geteuid() && linkInfo.st_uid != folderInfo.st_uid) {
            errno = EACCES;
            return Found::Failed;
        }
        char text[PATH_MAX];
        const ssize_t length = readlinkat(link.Get(), "", text, sizeof text - 1);
        if (length < 0)
            return Found::Failed;
        const std::string_view target(text, static_cast<std::size_t>(length));
        const std::size_t slash = target.rfind('/');
        if (slash != std::string_view::npos) {
            const std::string linkedFolder(slash == 0 ? "/" : target.substr(0, slash));
            OwnedFd next(openat(at, linkedFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (next.Get() < 0)
                return Found::Failed;
            linkFolder = std::move(next);
            at = linkFolder.Get();
        }
        name = target.substr(slash == std::string_view::npos ? 0 : slash + 1);
        throughLink = true;
    }
    errno = ELOOP;
    return Found::Failed;
}

bool SameFile(const struct stat& info, OutputPlacement::FileId id) {
    return info.st_dev == id.device && info.st_ino == id.inode;
}

} // namespace

bool OutputPlacement::Open(const char* path, Existing existing, FileId input) {
    if (std::strcmp(path, kStandardOutput) == 0)
        return OpenStandardOutput();
    const std::string_view whole(path);
    const std::size_t slash = whole.rfind('/');
    m_folderName = slash == std::string_view::npos ? "."
                   : slash == 0                    ? "/"
                                                   : std::string(whole.substr(0, slash));
    m_name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    if (m_name.empty() || m_name == "." || m_name == "..") {
        errno = EISDIR;
        return Fail();
    }
    // The one time the folder's path is resolved.
    m_folder.Reset(open(m_folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (m_folder.Get() < 0)
        return Fail();
    const bool appendOnly = IsAppendOnly(m_folder.Get());
    if (existing == Existing::Replace)
        return OpenExisting(input, appendOnly);
    // Only a courtesy, failing early: what decides is that the name is taken without replacing.
    struct stat there {};
    if (fstatat(m_folder.Get(), m_name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return Fail();
    }
    return OpenNew(appendOnly, Route::NewName);
}

bool OutputPlacement::OpenStandardOutput() {
    m_file.Reset(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
    if (m_file.Get() < 0)
        return Fail();
    // Appending writes land at the end whatever the position: the header can't be redone.
    m_canSeekBack = (fcntl(m_file.Get(), F_GETFL) & O_APPEND) == 0;
    m_start = lseek(m_file.Get(), 0, SEEK_CUR);
    if (m_start < 0)
        m_start = 0;
    return true;
}

bool OutputPlacement::OpenExisting(FileId input, bool appendOnly) {
    OwnedFd opened;
    bool throughLink = false;
    switch (OpenForWriting(m_folder.Get(), m_name, opened, throughLink)) {
    case Found::Nothing:
        // Forced, the WAV takes the name even if a file appears under it meanwhile; the rename
        // replaces that entry, never what a link there leads to.
        return OpenNew(appendOnly, Route::Rename);
    case Found::Failed:
        return Fail();
    case Found::File:
        break;
    }
    struct stat old {};
    if (fstat(opened.Get(), &old) != 0)
        return Fail();
    if (SameFile(old, input)) {
        m_error = 0;
        return false;
    }
    if (!S_ISREG(old.st_mode)) {
        m_file = std::move(opened);
        m_route = Route::Direct;
        return true;
    }
    // Renaming a new file over the old one keeps the old file whole until the new one is, but
    // makes a new file: it may do so only where the name is the file itself, not a link to it,
    // and nothing of the old file is lost with it. Otherwise the finished WAV is copied in.
    const bool alone = !throughLink && old.st_nlink == 1 && old.st_uid == geteuid();
    m_replaced = std::move(opened);
    m_route = Route::InPlace;
    if (!appendOnly && MakeAside(m_folder.Get(), m_folderName, kPrivateMode)) {
        if (alone && CarryAttributes(m_replaced.Get(), old, m_file.Get())) {
            m_route = Route::Rename;
            m_replaced.Reset();
        }
        return true;
    }
    if (!appendOnly && m_error != EACCES && m_error != EPERM && m_error != EROFS)
        return false;
    return MakeAsideInTemporaryFolder();
}

bool OutputPlacement::OpenNew(bool appendOnly, Route byName) {
    if (!appendOnly) {
        m_route = byName;
        return MakeAside(m_folder.Get(), m_folderName, kNewFileMode);
    }
    // Made under its own name, which never follows a link: should the conversion fail, the
    // partial file stays, since nothing can remove it from there.
    m_route = Route::Direct;
    m_file.Reset(openat(m_folder.Get(), m_name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, kNewFileMode));
    return m_file.Get() >= 0 || Fail();
}

// A folder this user may not write, or one nothing can be removed from: the file aside goes
// where temporary files go, and is copied into the WAV from there.
bool OutputPlacement::MakeAsideInTemporaryFolder() {
    const char* variable = std::getenv("TMPDIR");
    const std::string folder =
        variable != nullptr && *variable != '\0' ? std::string(variable) : std::string("/tmp");
    m_temporaryFolder.Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (m_temporaryFolder.Get() < 0)
        return Fail();
    return MakeAside(m_temporaryFolder.Get(), folder, kPrivateMode);
}

bool OutputPlacement::MakeAside(int folder, const std::string& shownFolder, unsigned mode) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = HiddenName(m_name);
        // A signal between making the file and recording it would leave it behind.
        const BlockedEndingSignals blocked;
        m_file.Reset(openat(folder, name.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
        if (m_file.Get() >= 0) {
            SetPendingOutput(folder, name.c_str());
            m_asideFolder = folder;
            m_asideShown = shownFolder;
            m_aside = name;
            return true;
        }
        if (errno != EEXIST)
            return Fail();
    }
    return Fail();
}

bool OutputPlacement::Place() {
    switch (m_route) {
    case Route::Direct:
        return close(m_file.Release()) == 0 || Fail();
    case Route::NewName:
    case Route::Rename:
        return PlaceByName();
    case Route::InPlace:
        return PlaceInPlace();
    }
    return false;
}

bool OutputPlacement::PlaceByName() {
    if (!StillOurs()) {
        // Someone else's file under the hidden name is theirs to remove.
        SetPendingOutput(-1, nullptr);
        m_aside.clear();
        return false;
    }
    // Closing reports what a network file system failed to write back.
    if (close(m_file.Release()) != 0)
        return Fail();
    const bool placed =
        m_route == Route::NewName
            ? RenameToNewName(m_folder.Get(), m_aside.c_str(), m_name.c_str())
            : renameat(m_folder.Get(), m_aside.c_str(), m_folder.Get(), m_name.c_str()) == 0;
    if (!placed)
        return Fail();
    SetPendingOutput(-1, nullptr);
    m_aside.clear();
    return true;
}

// Whoever may write the folder may put another file under the hidden name: the rename must move
// the file this object wrote, or none.
bool OutputPlacement::StillOurs() {
    struct stat ours {};
    struct stat there {};
    if (fstat(m_file.Get(), &ours) != 0 ||
        fstatat(m_asideFolder, m_aside.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return Fail();
    if (!S_ISREG(there.st_mode) || !SameFile(there, {ours.st_dev, ours.st_ino})) {
        errno = EEXIST;
        return Fail();
    }
    return true;
}

// The copy is the one step that changes the old file, and it can't be undone: another
// replacer of the same file waits for it, and a signal that would end the program waits until
// the file is whole again.
bool OutputPlacement::PlaceInPlace() {
    struct stat aside {};
    if (fstat(m_file.Get(), &aside) != 0)
        return Fail();
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (fcntl(m_replaced.Get(), F_OFD_SETLKW, &whole) != 0) {
        if (errno != EINTR)
            return Fail();
    }
    const BlockedEndingSignals held;
    const InPlaceCopy copied = CopyInPlace(m_file.Get(), m_replaced.Get(), aside.st_size);
    if (copied == InPlaceCopy::Copied && close(m_replaced.Release()) == 0) {
        Discard();
        return true;
    }
    Fail();
    if (copied != InPlaceCopy::OldFileKept)
        KeepAside();
    return false;
}

void OutputPlacement::KeepAside() {
    SetPendingOutput(-1, nullptr);
    m_kept = m_asideShown == "." ? m_aside : m_asideShown + "/" + m_aside;
    m_aside.clear();
}

void OutputPlacement::Discard() {
    m_replaced.Reset();
    m_file.Reset();
    if (m_aside.empty())
        return;
    unlinkat(m_asideFolder, m_aside.c_str(), 0);
    SetPendingOutput(-1, nullptr);
    m_aside.clear();
}

bool OutputPlacement::Fail() {
    m_error = errno;
    return false;
}
