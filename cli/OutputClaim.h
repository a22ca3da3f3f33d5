#pragma once

#include <string>

#include <sys/types.h>

enum class ClaimResult { Created, AlreadyExists, Failed };

// Takes an output name before a conversion writes to it. Creating the file exclusively leaves no
// moment in which a file that appears meanwhile could be overwritten without -f.
class OutputClaim {
public:
    // Failed leaves errno set.
    ClaimResult Claim(const std::string& path);

    // Removes the file the claim created, after a failed conversion, while the path still leads
    // to that file: what the engine removed or someone put there since is left alone.
    void Undo() const;

    // The file the claim created, if it did.
    bool Created() const { return m_created; }
    const std::string& Path() const { return m_path; }
    dev_t Device() const { return m_device; }
    ino_t Inode() const { return m_inode; }

private:
    std::string m_path;
    bool m_created{false};
    dev_t m_device{};
    ino_t m_inode{};
};
