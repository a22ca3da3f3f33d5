#pragma once

#include <string>

#include <sys/types.h>

// Tells whether two paths lead to the same file: by device and inode where the file exists,
// by the resolved path where it does not yet.
class FileIdentity {
public:
    explicit FileIdentity(const std::string& path);

    bool operator==(const FileIdentity& other) const;

private:
    bool m_exists{false};
    dev_t m_device{};
    ino_t m_inode{};
    std::string m_resolvedPath;
};
