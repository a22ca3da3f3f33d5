#include "converter/Replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr mode_t kCarriedModeBits = 07777 & ~(S_ISUID | S_ISGID);
// Privileges of a program file, which mean nothing on audio and must not come with it.
constexpr char kCapabilities[] = "security.capability";
constexpr std::size_t kCopyBlock = 1 << 20;

// The names of a file's extended attributes; a file system without them has none.
bool AttributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = flistxattr(fd, list.data(), list.size());
        // Another process may have added one between the two calls.
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            names.emplace_back(list.data() + at);
            at += names.back().size() + 1;
        }
        return true;
    }
}

bool AttributeValue(int fd, const std::string& name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Makes to's extended attributes (its ACL among them) those of from.
bool CarryExtendedAttributes(int from, int to) {
    std::vector<std::string> fromNames;
    std::vector<std::string> toNames;
    if (!AttributeNames(from, fromNames) || !AttributeNames(to, toNames))
        return false;
    std::erase(fromNames, kCapabilities);
    std::vector<char> value;
    for (const std::string& name : fromNames) {
        if (!AttributeValue(from, name, value) ||
            fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    // What the new file inherited and the old one lacks, such as a folder's default ACL.
    for (const std::string& name : toNames) {
        if (std::find(fromNames.begin(), fromNames.end(), name) == fromNames.end() &&
            fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    return true;
}

bool CopyByReading(int from, int to, off_t at, off_t end) {
    std::vector<unsigned char> block(kCopyBlock);
    while (at < end) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(end - at, kCopyBlock));
        const ssize_t got = pread(from, block.data(), want, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t wrote = pwrite(to, block.data() + written,
                                         static_cast<std::size_t>(got - written), at + written);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            written += wrote;
        }
        at += got;
    }
    return true;
}

// Copies the bytes of from in [at, end) to the same offsets of to.
bool CopyBytes(int from, int to, off_t at, off_t end) {
    off_t in = at;
    off_t out = at;
    while (in < end) {
        const ssize_t copied =
            copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - in), 0);
        if (copied > 0 || (copied < 0 && errno == EINTR))
            continue;
        if (copied == 0) {
            // The file aside is shorter than what was written into it.
            errno = EIO;
            return false;
        }
        // Between file systems, or where the kernel can't copy, the bytes go through here.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return CopyByReading(from, to, in, end);
        return false;
    }
    return true;
}

} // namespace

bool CarryAttributes(int from, const struct stat& fromInfo, int to) {
    struct stat toInfo {};
    if (fstat(to, &toInfo) != 0)
        return false;
    // The group goes first: changing it would clear bits set before.
    if (toInfo.st_gid != fromInfo.st_gid &&
        fchown(to, static_cast<uid_t>(-1), fromInfo.st_gid) != 0)
        return false;
    return fchmod(to, fromInfo.st_mode & kCarriedModeBits) == 0 &&
           CarryExtendedAttributes(from, to);
}

InPlaceCopy CopyInPlace(int from, int to, off_t length) {
    struct stat old {};
    if (fstat(to, &old) != 0)
        return InPlaceCopy::OldFileKept;
    off_t copiedFrom = length;
    if (fallocate(to, FALLOC_FL_KEEP_SIZE, 0, length) != 0) {
        if (errno != EOPNOTSUPP && errno != ENOSYS)
            return InPlaceCopy::OldFileKept;
        // What grows past the old end is written first: a disk that fills fails there, and the
        // file is cut back to its old length.
        if (length > old.st_size && !CopyBytes(from, to, old.st_size, length)) {
            const int error = errno;
            const bool cutBack = ftruncate(to, old.st_size) == 0;
            errno = error;
            return cutBack ? InPlaceCopy::OldFileKept : InPlaceCopy::OldFileTorn;
        }
        copiedFrom = std::min(length, old.st_size);
    }
    if (!CopyBytes(from, to, 0, copiedFrom) || ftruncate(to, length) != 0)
        return InPlaceCopy::OldFileTorn;
    // A writer without the privilege to keep them has had them cleared by the kernel already.
    struct stat info {};
    if (fstat(to, &info) != 0 ||
        ((info.st_mode & (S_ISUID | S_ISGID)) != 0 &&
         fchmod(to, info.st_mode & ~(S_ISUID | S_ISGID) & 07777) != 0))
        return InPlaceCopy::OldFileTorn;
    return InPlaceCopy::Copied;
}

bool RenameToNewName(int folder, const char* from, const char* to) {
    if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that can't rename without replacing can still link without replacing.
    if (linkat(folder, from, folder, to, 0) != 0)
        return false;
    unlinkat(folder, from, 0);
    return true;
}
