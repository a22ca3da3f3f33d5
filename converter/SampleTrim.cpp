/*
 * Turns a LAME tag's delay and padding into byte counts. Write then drops up to m_skip bytes and
 * lets through all but the newest m_hold. It keeps those newest bytes in a fixed ring, which
 * WriteHeld drains from the front and Hold fills at the back.
 */
#include "converter/SampleTrim.h"

#include <algorithm>
#include <cstring>

namespace {

bool Put(SampleSink& output, const unsigned char* data, std::size_t size) {
    return size == 0 || output.Append(data, size);
}

} // namespace

GaplessBytes GaplessTrim(const std::optional<LameGap>& tag, std::size_t blockBytes) {
    constexpr int kDecoderDelay = 529;
    if (!tag)
        return {};
    // With a delay of 576, a padding of 1,000 and stereo 16-bit samples (blockBytes 4), skip is
    // (576 + 529) * 4 = 4,420 bytes and hold is (1000 - 529) * 4 = 1,884. A padding under 529
    // holds nothing.
    return {static_cast<std::size_t>(tag->delay + kDecoderDelay) * blockBytes,
            static_cast<std::size_t>(std::max(tag->padding - kDecoderDelay, 0)) * blockBytes};
}

void SampleTrim::Set(std::size_t skipBytes, std::size_t holdBytes) {
    m_skip = skipBytes;
    // Clamped to the ring's size: after each Write the ring holds at most m_hold bytes, so Hold
    // never overruns m_held.
    m_hold = std::min(holdBytes, kMaxHeldBytes);
}

bool SampleTrim::Write(SampleSink& output, const unsigned char* data, std::size_t size) {
    const std::size_t skipped = std::min(m_skip, size);
    m_skip -= skipped;
    data += skipped;
    size -= skipped;

    // What passes the hold: the oldest bytes beyond the last m_hold, held ones first.
    const std::size_t total = m_heldSize + size;
    if (total > m_hold) {
        // With m_hold 8, 6 bytes held and 5 arriving, out is 3. All 3 come from the ring, and the
        // 5 new bytes join the 3 left in it.
        const std::size_t out = total - m_hold;
        const std::size_t fromHeld = std::min(out, m_heldSize);
        if (!WriteHeld(output, fromHeld))
            return false;
        const std::size_t fromData = out - fromHeld;
        if (!Put(output, data, fromData))
            return false;
        data += fromData;
        size -= fromData;
    }
    Hold(data, size);
    return true;
}

bool SampleTrim::WriteHeld(SampleSink& output, std::size_t size) {
    const std::size_t first = std::min(size, kMaxHeldBytes - m_heldStart);
    if (!Put(output, m_held + m_heldStart, first) || !Put(output, m_held, size - first))
        return false;
    m_heldStart = (m_heldStart + size) % kMaxHeldBytes;
    m_heldSize -= size;
    return true;
}

void SampleTrim::Hold(const unsigned char* data, std::size_t size) {
    const std::size_t end = (m_heldStart + m_heldSize) % kMaxHeldBytes;
    const std::size_t first = std::min(size, kMaxHeldBytes - end);
    std::memcpy(m_held + end, data, first);
    std::memcpy(m_held, data + first, size - first);
    m_heldSize += size;
}
