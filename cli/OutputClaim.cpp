/*
 * Creates an output path exclusively and remembers its device and inode, so Undo removes the file
 * only while that path still names the regular file this claim made.
 */
#include "cli/OutputClaim.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ClaimResult OutputClaim::Claim(const std::string& path) {
    m_path = path;
    m_created = false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ClaimResult::AlreadyExists : ClaimResult::Failed;
    struct stat info {};
    // If fstat fails, m_created stays false and Undo never unlinks.
    m_created = fstat(fd, &info) == 0;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    close(fd);
    return ClaimResult::Created;
}

void OutputClaim::Undo() const {
    struct stat info {};
    if (m_created && lstat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_dev == m_device && info.st_ino == m_inode)
        unlink(m_path.c_str());
}
