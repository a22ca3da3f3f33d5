/*
 * Owns one descriptor and closes it when destroyed or reset. A move hands the descriptor over and
 * leaves the source holding -1, so it is closed only by its last owner.
 */
#pragma once

#include <utility>

#include <unistd.h>

// A descriptor that closes itself.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : m_fd(fd) {}
    ~OwnedFd() { Reset(); }
    OwnedFd(OwnedFd&& other) noexcept : m_fd(other.Release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    // Closes the held descriptor (0 counts as held) before taking fd, so passing in the descriptor
    // it already holds would store a closed one.
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};
