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

bool CopyByReading(int from, int to, off_t at, off_t length) {
    std::vector<unsigned char> block(kCopyBlock);
    while (at < length) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(length - at, kCopyBlock));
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

bool CopyBytes(int from, int to, off_t length) {
    off_t in = 0;
    off_t out = 0;
    while (in < length) {
        const ssize_t copied =
            copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length - in), 0);
        if (copied > 0 || (copied < 0 && errno == EINTR))
            continue;
        if (copied == 0) {
            // The file aside is shorter than what was written into it.
            errno = EIO;
            return false;
        }
        // Between file systems, or where the kernel can't copy, the bytes go through here.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return CopyByReading(from, to, in, length);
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

bool CopyInPlace(int from, int to, off_t length) {
    if (fallocate(to, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return false;
    if (!CopyBytes(from, to, length) || ftruncate(to, length) != 0)
        return false;
    // A writer without the privilege to keep them has had them cleared by the kernel already.
    struct stat info {};
    if (fstat(to, &info) != 0)
        return false;
    const mode_t privileges = S_ISUID | ((info.st_mode & S_IXGRP) != 0 ? S_ISGID : 0);
    return (info.st_mode & privileges) == 0 || fchmod(to, info.st_mode & ~privileges & 07777) == 0;
}

bool RenameToNewName(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that can't rename without replacing can still link without replacing.
    if (link(from, to) != 0)
        return false;
    unlink(from);
    return true;
}
