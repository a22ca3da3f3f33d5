#include "converter/FrameWalker.h"

#include <cstring>

#include <unistd.h>

bool FrameWalker::Read(std::int64_t offset, unsigned char* out, int size) {
    if (offset < m_blockStart || offset + size > m_blockStart + m_blockSize) {
        const ssize_t got = pread(m_fd, m_block, kBlockSize, offset);
        m_blockStart = offset;
        m_blockSize = got > 0 ? static_cast<int>(got) : 0;
        if (size > m_blockSize)
            return false;
    }
    std::memcpy(out, m_block + (offset - m_blockStart), static_cast<std::size_t>(size));
    return true;
}

bool FrameWalker::Next(std::int64_t& offset, MpegFrameHeader& header, int& length) {
    unsigned char bytes[kMpegHeaderSize];
    if (m_next + static_cast<std::int64_t>(kMpegHeaderSize) > m_end ||
        !Read(m_next, bytes, kMpegHeaderSize))
        return false;
    const std::optional<MpegFrameHeader> parsed = ParseMpegFrameHeader(bytes);
    if (!parsed || (parsed->FreeFormat() && m_freeLength == 0))
        return false;
    const int size = parsed->FreeFormat()
                         ? m_freeLength + (parsed->padded ? parsed->SlotBytes() : 0)
                         : parsed->Length();
    if (m_next + size > m_end)
        return false;
    offset = m_next;
    header = *parsed;
    length = size;
    m_next += size;
    return true;
}

bool IsInfoFrame(const unsigned char* frame, int size, const MpegFrameHeader& header) {
    // LAME puts the Xing header where it would be without a CRC even when the header announces
    // one, and its decoder looks for it only there: counting the CRC misses the Info frame of a
    // protected stream.
    const int at = 4 + header.SideInfoSize();
    return header.layer == 3 && size >= at + 4 &&
           (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0);
}
