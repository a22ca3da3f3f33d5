#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "converter/FrameChain.h"

// The MP3 input as the decoder is fed: finds where the MPEG audio starts, then hands the stream
// out in chunks. Its one buffer belongs to the object, so nothing is allocated while it runs.
class Mp3Input {
public:
    static constexpr std::size_t kChunkSize = 4096;
    // How far into the input the audio is looked for: far enough for any junk a damaged
    // download or a foreign header puts before it, near enough that a large file that holds no
    // audio fails fast.
    static constexpr std::int64_t kSearchLimit = 4 << 20;

    Mp3Input(std::FILE* input, std::int64_t fileSize);

    // Moves to the first frame of the MPEG audio: past ID3v2 tags, a RIFF/WAVE wrapper and
    // anything else that comes before a run of consistent frames. False when there is none
    // within kSearchLimit bytes, or the input is a RIFF/WAVE file of another format.
    bool FindAudio();

    // The bytes at hand from the stream's start, once FindAudio has found it: its first frame
    // whole, and more.
    std::span<const unsigned char> Head() const { return {m_buffer + m_begin, m_end - m_begin}; }

    // The next piece of the stream, at most kChunkSize bytes and none from offset end on; empty
    // at the end of the input, or there.
    std::span<unsigned char> NextChunk(std::int64_t end = INT64_MAX);

    // Bytes passed over or handed out so far.
    std::int64_t BytesRead() const { return m_bufferOffset + static_cast<std::int64_t>(m_begin); }
    // Where in the file the input started (standard input may stand anywhere); -1 for a pipe.
    std::int64_t Origin() const { return m_origin; }

private:
    // What the search needs at hand: a chain of frames, and a tag frame and a frame cut short
    // before one.
    static constexpr std::size_t kLookahead = kChainLookahead + 2 * 4096;

    // Tops the buffer up behind what it holds from m_begin on, which moves to its start.
    void Refill();
    // Passes over the ID3v2 tags of an input that can't seek by reading them; false when one
    // runs past the end.
    bool SkipBufferedTags();
    bool StartsInfoFrameBeforeChain() const;
    // Where the MPEG data of a RIFF/WAVE file starts, counted from m_begin: 0 when no such file
    // starts there, -1 when it holds another format.
    std::ptrdiff_t RiffPayload() const;

    static constexpr std::size_t kBufferSize = 64 * 1024;

    std::FILE* m_input;
    std::int64_t m_fileSize;
    std::int64_t m_origin;
    std::int64_t m_bufferOffset = 0; // where the buffer's first byte lies in the input
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    unsigned char m_buffer[kBufferSize];
};
