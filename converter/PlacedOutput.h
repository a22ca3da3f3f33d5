#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/SampleTrim.h"

// Samples written at their place in a file that others write too, gathered into large writes:
// one write a frame would spend more time in the kernel than the rest of a worker's own work.
class PlacedOutput final : public SampleSink {
public:
    PlacedOutput(int fd, std::int64_t at) : m_fd(fd), m_at(at) {}
    bool Append(const unsigned char* data, std::size_t size) override;
    bool Flush();
    std::int64_t Written() const { return m_written + static_cast<std::int64_t>(m_buffered); }

private:
    int m_fd;
    std::int64_t m_at;
    std::int64_t m_written = 0;
    std::size_t m_buffered = 0;
    unsigned char m_buffer[64 * 1024];
};
