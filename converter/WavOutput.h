#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "converter/OutputPlacement.h"
#include "converter/SampleTrim.h"

// The WAV file of one conversion, from opening to a finished file or none: its header and the
// count of the samples behind it, written where the placement says and put in place when
// finished. Destroying an output that was not finished discards it.
class WavOutput final : public SampleSink {
public:
    // How the header is laid out: the canonical 44 bytes, or 80 that keep room for RF64.
    enum class Layout { Plain, Rf64WhenLarge };
    enum class Finished { Complete, HeaderKept, Failed };
    using Existing = OutputPlacement::Existing;

    WavOutput() = default;
    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // False, with Error() set, when the path can't be written, or is the input.
    bool Open(const char* path, Layout layout, Existing existing, OutputPlacement::FileId input);

    // Stands in the header until the real lengths are known.
    void WriteProvisionalHeader(int sampleRate, int channels);
    bool Append(const unsigned char* data, std::size_t size) override;

    // Writes the header again with the real lengths, closes the file and puts it in place.
    // HeaderKept: the output can't seek back (a pipe), so the provisional header stays.
    Finished Finish(int sampleRate, int channels);

    // Removes what was written aside; a device or standard output keeps what it was sent.
    void Discard();

    // For samples that other processes write into the file aside, at their offsets behind the
    // header: its descriptor (-1 when the WAV is written directly), which they inherit and
    // nobody opens again by name; the header's size; pushing out what the stream holds; and
    // counting what they wrote.
    int AsideDescriptor() const;
    int HeaderSize() const;
    bool Flush();
    void CountWrittenElsewhere(std::int64_t bytes) { m_dataBytes += bytes; }
    // Empties the file aside, to write it again from the start.
    bool Restart();

    std::int64_t DataBytes() const { return m_dataBytes; }
    // The system's error code of the last failure, or 0.
    int Error() const { return m_error; }
    // The whole WAV, left aside when it could not be copied into the file it was to replace.
    const std::string& KeptAside() const { return m_place.KeptAside(); }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void WriteHeader(std::int64_t dataLength, int sampleRate, int channels);
    bool Fail();

    OutputPlacement m_place;
    std::unique_ptr<std::FILE, Closer> m_file; // buffers what goes to the placement's descriptor
    Layout m_layout = Layout::Plain;
    std::int64_t m_dataBytes = 0;
    int m_error = 0;
    char m_buffer[64 * 1024];
};
