#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/FileBytes.h"

// size bytes of noise that are the same for a seed on every platform: the low byte of each
// std::mt19937 output, as std::uniform_int_distribution differs between standard libraries.
Bytes JunkBytes(std::size_t size, std::uint32_t seed);

// mp3 inside a RIFF/WAVE file, as Windows' MP3 codec writes it: a format tag 0x0055 fmt chunk,
// a fact chunk with the length in samples, and a data chunk holding mp3 unchanged. mp3 must
// begin with a Layer III frame, whose header gives the format fields.
Bytes RiffWrappedMp3(const Bytes& mp3);

// A 16-bit PCM WAV of a steady two-tone signal: 440 and 1250 Hz in the first channel, 660 and
// 2730 Hz in the second.
Bytes PcmWavFile(int sampleRate, int channels, double seconds);

// Other audio formats, each a well-formed head and a body of a few KiB of noise, in which the
// reference decoder finds no MPEG frame to decode.

// An Ogg stream: a first page holding a Vorbis identification packet, then pages of noise, each
// page with its checksum.
Bytes OggVorbisFile();

// "fLaC", a STREAMINFO block, then frames whose headers are valid and whose bodies are noise.
Bytes FlacFile();

// An MP4 audio file: an "ftyp" box of brand "M4A ", a "moov" box holding the movie header, and
// an "mdat" box of noise.
Bytes M4aFile();

// ADTS AAC frames: headers with MPEG audio's 12-bit sync but the layer bits 00, which MPEG audio
// never uses, each stating its frame's length, and bodies of noise.
Bytes AdtsAacFile();
