#include "cli/FileIdentity.h"

#include <filesystem>

#include <sys/stat.h>

FileIdentity::FileIdentity(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        m_exists = true;
        m_device = info.st_dev;
        m_inode = info.st_ino;
        return;
    }
    // A relative path has no existing prefix to resolve, and weakly_canonical would leave
    // "a.wav" and "./a.wav" apart: anchor it first.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    m_resolvedPath = (error ? absolute.lexically_normal() : resolved).string();
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    if (m_exists != other.m_exists)
        return false;
    if (m_exists)
        return m_device == other.m_device && m_inode == other.m_inode;
    return m_resolvedPath == other.m_resolvedPath;
}
