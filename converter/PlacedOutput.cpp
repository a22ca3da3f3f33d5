/*
 * Gathers samples into a 64 KiB buffer and writes it with pwrite each time it fills; the caller
 * flushes what is left after the last Append.
 */
#include "converter/PlacedOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

bool PlacedOutput::Append(const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t taken = std::min(size, sizeof m_buffer - m_buffered);
        std::memcpy(m_buffer + m_buffered, data, taken);
        m_buffered += taken;
        data += taken;
        size -= taken;
        if (m_buffered == sizeof m_buffer && !Flush())
            return false;
    }
    return true;
}

bool PlacedOutput::Flush() {
    std::size_t done = 0;
    while (done < m_buffered) {
        // A short write resumes at m_at plus what is written so far, and pwrite leaves the
        // descriptor's own offset where it is.
        const ssize_t wrote = pwrite(m_fd, m_buffer + done, m_buffered - done, m_at + m_written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
        m_written += wrote;
    }
    m_buffered = 0;
    return true;
}
