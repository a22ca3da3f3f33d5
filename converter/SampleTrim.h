#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "converter/LameTag.h"

// Where the samples that pass the trim go.
class SampleSink {
public:
    // False when the bytes could not be written.
    virtual bool Append(const unsigned char* data, std::size_t size) = 0;

protected:
    ~SampleSink() = default;
};

// What the encoder's delay and padding, as a stream's LAME tag records them, come to in bytes of
// interleaved samples (blockBytes a sample of every channel): the delay and the decoder's own
// (528 samples of its filterbank, and one) to skip at the start, the padding less the decoder's
// delay to hold back from the end. A tag of 0 and 0 still has the decoder's delay cut; a stream
// without a tag has nothing cut.
struct GaplessBytes {
    std::size_t skip = 0;
    std::size_t hold = 0;
};
GaplessBytes GaplessTrim(const std::optional<LameGap>& tag, std::size_t blockBytes);

// Cuts the encoder's delay off the start of the decoded samples and its padding off the end, so
// that the output holds exactly the samples that were encoded. The end is not known until the
// stream ends, so the last bytes are held back until more arrive; what is still held at the end
// is the padding. Its buffer belongs to the object, so nothing is allocated while it runs.
class SampleTrim {
public:
    // The LAME tag gives the padding in 12 bits: at most 4,095 samples of two channels.
    static constexpr std::size_t kMaxHeldBytes = 4095 * 2 * 2;

    // Bytes of interleaved samples to drop at the start, and to hold back from the end.
    void Set(std::size_t skipBytes, std::size_t holdBytes);

    // Appends what of the bytes is neither skipped nor, for now, held. False when the output
    // fails.
    bool Write(SampleSink& output, const unsigned char* data, std::size_t size);

private:
    bool WriteHeld(SampleSink& output, std::size_t size);
    void Hold(const unsigned char* data, std::size_t size);

    std::size_t m_skip = 0;
    std::size_t m_hold = 0;
    // A ring: m_heldSize bytes from m_heldStart on, wrapping at the end.
    std::size_t m_heldStart = 0;
    std::size_t m_heldSize = 0;
    unsigned char m_held[kMaxHeldBytes];
};
