#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/types.h>

#include "converter/SampleTrim.h"

// The WAV file of one conversion, from opening to a finished file or none. A regular file, or a
// path where nothing is yet, is written into a hidden file aside and put in place only when
// complete, so that a failed or interrupted conversion leaves whatever was there before; a
// device, a FIFO or standard output is written directly. Destroying an output that was not
// finished discards it.
class WavOutput final : public SampleSink {
public:
    // How the header is laid out: the canonical 44 bytes, or 80 that keep room for RF64.
    enum class Layout { Plain, Rf64WhenLarge };
    enum class Finished { Complete, HeaderKept, Failed };

    WavOutput() = default;
    ~WavOutput() { Discard(); }
    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // Standard output itself, rather than the file behind it opened again: a shell's redirection
    // keeps its offset and its append mode.
    static constexpr char kStandardOutput[] = "/dev/stdout";

    // What becomes of a file already under the WAV's name. Replace: the WAV takes its place, as
    // the same file where renaming a new one over it would lose its links, owner or attributes.
    // Keep: the WAV fails with EEXIST, when it is opened or put in place, if there is one.
    enum class Existing { Replace, Keep };

    // False, with Error() set, when the path can't be written.
    bool Open(const char* path, Layout layout, Existing existing);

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

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    // How the file aside gets the WAV's name when complete: none is needed when the WAV is
    // written directly; renamed onto a name that must stay free until then, or over whatever is
    // there; or copied into the file it replaces.
    enum class Placement { Direct, NewName, Rename, InPlace };

    bool OpenStandardOutput();
    bool OpenOver(const char* path);
    bool MakeAside(const std::string& folder, unsigned mode);
    bool StillOurs();
    void DropAside();
    void WriteHeader(std::int64_t dataLength, int sampleRate, int channels);
    bool Fail();

    std::unique_ptr<std::FILE, Closer> m_file;
    Layout m_layout = Layout::Plain;
    Placement m_placement = Placement::Direct;
    std::string m_temporary; // the hidden file, while there is one
    std::string m_target;    // where it goes when complete
    int m_replaced = -1;     // the file it is copied into, in place
    dev_t m_device = 0;      // and which file it is, to rename no other
    ino_t m_inode = 0;
    off_t m_headerAt = 0;
    bool m_canSeekBack = true;
    std::int64_t m_dataBytes = 0;
    int m_error = 0;
    char m_buffer[64 * 1024];
};
