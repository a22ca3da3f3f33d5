#pragma once

#include <cstdint>

#include "converter/MpegFrameHeader.h"

// Walks the frame headers of an MPEG audio stream in a file, frame by frame, reading the file
// in blocks at fixed offsets so that nothing else's position moves.
class FrameWalker {
public:
    // freeLength: for a free-format stream, its frames' length without padding; 0 for others.
    FrameWalker(int fd, std::int64_t start, std::int64_t end, int freeLength = 0)
        : m_fd(fd), m_next(start), m_end(end), m_freeLength(freeLength) {}

    // The next whole frame of the stream: its offset, header and length. False at the end of
    // the input, at a frame cut short, and where no frame of the stream lies.
    bool Next(std::int64_t& offset, MpegFrameHeader& header, int& length);
    bool Next(std::int64_t& offset, MpegFrameHeader& header) {
        int length = 0;
        return Next(offset, header, length);
    }

    // Reads size bytes at offset; false when the file holds fewer.
    bool Read(std::int64_t offset, unsigned char* out, int size);

private:
    static constexpr int kBlockSize = 64 * 1024;

    int m_fd;
    std::int64_t m_next;
    std::int64_t m_end;
    int m_freeLength;
    std::int64_t m_blockStart = -1;
    int m_blockSize = 0;
    unsigned char m_block[kBlockSize];
};

// Whether the frame is an Info or Xing frame, which carries the stream's length instead of audio.
bool IsInfoFrame(const unsigned char* frame, int size, const MpegFrameHeader& header);
