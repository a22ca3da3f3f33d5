#include "tests/support/Containers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/ByteWriters.h"
#include "tests/support/Mp3Frames.h"

namespace {

constexpr std::size_t kPieceBytes = 2048;
constexpr std::uint64_t kClockHz = 90000; // MPEG system time stamps count at 90 kHz
// Each piece is presented this long after the clock reaches its first sample, so a decoder's
// buffer always holds the frames it is about to play.
constexpr std::uint64_t kPresentationDelay = kClockHz / 10;
constexpr unsigned kAudioStreamId = 0xC0; // the first MPEG audio stream

void PutText(Bytes& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text));
}

void PutBytes(Bytes& out, const unsigned char* bytes, std::size_t size) {
    out.insert(out.end(), bytes, bytes + size);
}

// A run of whole frames: where it lies, the sample it starts at and how many samples it holds,
// counted per channel.
struct Piece {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint64_t firstSample = 0;
    std::uint64_t samples = 0;
};

struct Mp3Stream {
    int sampleRate = 0;
    int channels = 0;
    int frameSamples = 0;
    std::uint32_t bytesPerSecond = 0;
    std::size_t blockSize = 0; // an unpadded frame's length
    std::vector<Piece> pieces;
};

// The last piece also takes whatever follows the frames, such as a tag, so the container
// carries the MP3 unchanged.
Mp3Stream Cut(const Bytes& mp3) {
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    Mp3Stream stream;
    std::uint64_t samples = 0;
    for (const Mp3Frame& frame : frames) {
        auto& pieces = stream.pieces;
        if (pieces.empty() || pieces.back().length + frame.length > kPieceBytes)
            pieces.push_back({frame.offset, 0, samples, 0});
        pieces.back().length += frame.length;
        pieces.back().samples += static_cast<std::uint64_t>(frame.samples);
        samples += static_cast<std::uint64_t>(frame.samples);
    }
    if (frames.empty())
        return stream;
    stream.pieces.back().length = mp3.size() - stream.pieces.back().offset;
    stream.sampleRate = frames.front().sampleRate;
    stream.channels = frames.front().channels;
    stream.bytesPerSecond = static_cast<std::uint32_t>(mp3.size() * stream.sampleRate / samples);
    stream.frameSamples = frames.front().samples;
    stream.blockSize = frames.front().length - ((mp3[2] & 0x02) != 0 ? 1 : 0);
    return stream;
}

std::uint64_t Ticks(std::uint64_t samples, int sampleRate) {
    return samples * kClockHz / static_cast<std::uint64_t>(sampleRate);
}

// A 33-bit time stamp in the layout MPEG's SCR and PTS share: 4 bits of prefix, then the
// stamp's bits 32-30, 29-15 and 14-0, each group followed by a marker bit of 1.
void PutTimestamp(Bytes& out, unsigned prefix, std::uint64_t ticks) {
    out.push_back(static_cast<unsigned char>(prefix << 4 | (ticks >> 29 & 0x0E) | 1));
    PutBe16(out, static_cast<std::uint32_t>((ticks >> 14 & 0xFFFE) | 1));
    PutBe16(out, static_cast<std::uint32_t>((ticks << 1 & 0xFFFE) | 1));
}

void PutStartCode(Bytes& out, unsigned id) {
    PutBe32(out, 0x00000100u | id);
}

// An MPEG-2 CRC: polynomial 0x04C11DB7, most significant bit first, from all ones, not inverted.
std::uint32_t Crc32(const Bytes& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= std::uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// A RIFF chunk, padded to an even length; the size leaves the pad byte out.
void PutChunk(Bytes& out, const char* id, const Bytes& body) {
    PutText(out, id);
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    PutBytes(out, body.data(), body.size());
    if (body.size() % 2 != 0)
        out.push_back(0);
}

void PutList(Bytes& out, const char* type, const Bytes& body) {
    Bytes list;
    PutText(list, type);
    PutBytes(list, body.data(), body.size());
    PutChunk(out, "LIST", list);
}

// WAVEFORMATEX with tag 0x0055 and the MPEGLAYER3WAVEFORMAT fields that follow it.
Bytes Mp3WaveFormat(const Mp3Stream& stream) {
    Bytes format;
    PutLe16(format, 0x0055);
    PutLe16(format, static_cast<std::uint32_t>(stream.channels));
    PutLe32(format, static_cast<std::uint32_t>(stream.sampleRate));
    PutLe32(format, stream.bytesPerSecond);
    PutLe16(format, 1);  // block align: frames need not start on any boundary
    PutLe16(format, 0);  // bits per sample: not PCM
    PutLe16(format, 12); // the MPEGLAYER3WAVEFORMAT fields below
    PutLe16(format, 1);  // MPEGLAYER3_ID_MPEG
    PutLe32(format, 2);  // MPEGLAYER3_FLAG_PADDING_OFF
    PutLe16(format, static_cast<std::uint32_t>(stream.blockSize));
    PutLe16(format, 1);    // frames per block
    PutLe16(format, 1393); // the codec delay Windows' encoder states
    return format;
}

constexpr unsigned kPmtPid = 0x1000;
constexpr unsigned kAudioPid = 0x0100;
constexpr std::size_t kTsPacketBytes = 188;
constexpr std::size_t kTsPayloadBytes = kTsPacketBytes - 4;

// One transport packet. An adaptation field goes in when fields (its flags byte and what they
// announce) are given or the payload is too short to fill the packet; its 0xFF stuffing takes up
// the difference.
void PutTsPacket(Bytes& out, unsigned pid, bool unitStart, unsigned& counter, const Bytes& fields,
                 const unsigned char* payload, std::size_t size) {
    const bool adaptation = !fields.empty() || size < kTsPayloadBytes;
    out.push_back(0x47);
    PutBe16(out, (unitStart ? 0x4000u : 0u) | pid);
    out.push_back(static_cast<unsigned char>((adaptation ? 0x30u : 0x10u) | (counter++ & 0x0Fu)));
    if (adaptation) {
        // Its length byte counts what follows it, which may be nothing at all: one byte of
        // stuffing.
        const std::size_t length = kTsPayloadBytes - 1 - size;
        Bytes field = fields;
        if (length > 0 && field.empty())
            field.push_back(0x00); // flags: nothing announced
        field.resize(length, 0xFF);
        out.push_back(static_cast<unsigned char>(length));
        PutBytes(out, field.data(), field.size());
    }
    PutBytes(out, payload, size);
}

// A long-form PSI section with the given table id and id extension, ending in its CRC.
Bytes PsiSection(unsigned tableId, unsigned idExtension, const Bytes& body) {
    Bytes section;
    section.push_back(static_cast<unsigned char>(tableId));
    // Syntax flag, then the length of all that follows: 5 header bytes, the body and the CRC.
    PutBe16(section, 0xB000u | static_cast<std::uint32_t>(5 + body.size() + 4));
    PutBe16(section, idExtension);
    section.push_back(0xC1); // version 0, current
    section.push_back(0);    // section 0
    section.push_back(0);    // of 1
    PutBytes(section, body.data(), body.size());
    PutBe32(section, Crc32(section));
    return section;
}

void PutPsiPacket(Bytes& out, unsigned pid, unsigned& counter, const Bytes& section) {
    Bytes payload = {0}; // pointer field: the section starts right after it
    PutBytes(payload, section.data(), section.size());
    payload.resize(kTsPayloadBytes, 0xFF);
    PutTsPacket(out, pid, true, counter, {}, payload.data(), payload.size());
}

} // namespace

Bytes MpegProgramStreamWithMp3(const Bytes& mp3) {
    const Mp3Stream stream = Cut(mp3);
    if (stream.pieces.empty())
        return {};
    constexpr std::size_t kPackHeaderBytes = 12;
    constexpr std::size_t kSystemHeaderBytes = 15;
    constexpr std::size_t kPesHeaderBytes = 11; // with a PTS
    // The mux rate, in 50 bytes a second, must deliver each pack before the next one's SCR.
    // Counting a system header in every pack, not just the first, keeps it on the safe side.
    std::uint32_t muxRate = 1;
    for (const Piece& piece : stream.pieces) {
        const std::uint64_t bytes =
            kPackHeaderBytes + kSystemHeaderBytes + kPesHeaderBytes + piece.length;
        const std::uint64_t duration = Ticks(piece.samples, stream.sampleRate);
        muxRate = std::max(muxRate, static_cast<std::uint32_t>(
                                        (bytes * kClockHz + 50 * duration - 1) / (50 * duration)));
    }
    Bytes out;
    for (const Piece& piece : stream.pieces) {
        const std::uint64_t clock = Ticks(piece.firstSample, stream.sampleRate);
        PutStartCode(out, 0xBA);
        PutTimestamp(out, 0x2, clock);
        PutBe24(out, 0x800001u | muxRate << 1); // marker bits around the rate
        if (&piece == &stream.pieces.front()) {
            PutStartCode(out, 0xBB);
            PutBe16(out, 9);                        // 6 bytes, then 3 for the one stream
            PutBe24(out, 0x800001u | muxRate << 1); // rate bound
            out.push_back(0x04);                    // one audio stream, variable rate
            out.push_back(0x20);                    // no video, not locked to the clock
            out.push_back(0xFF);
            out.push_back(kAudioStreamId);
            PutBe16(out, 0xC000 | 128); // a buffer of 128 units of 128 bytes
        }
        PutStartCode(out, kAudioStreamId);
        PutBe16(out, static_cast<std::uint32_t>(5 + piece.length)); // the PTS and the piece
        PutTimestamp(out, 0x2, clock + kPresentationDelay);
        PutBytes(out, mp3.data() + piece.offset, piece.length);
    }
    PutStartCode(out, 0xB9);
    return out;
}

Bytes AviWithMp3(const Bytes& mp3) {
    const Mp3Stream stream = Cut(mp3);
    if (stream.pieces.empty())
        return {};
    std::uint32_t largest = 0;
    Bytes movi;
    Bytes index;
    for (const Piece& piece : stream.pieces) {
        const auto length = static_cast<std::uint32_t>(piece.length);
        largest = std::max(largest, length);
        PutText(index, "00wb");
        PutLe32(index, 0x10); // AVIIF_KEYFRAME: any piece can start playback
        // Offsets count from the list's "movi" type, whose 4 bytes precede the chunks.
        PutLe32(index, static_cast<std::uint32_t>(4 + movi.size()));
        PutLe32(index, length);
        Bytes chunk(mp3.begin() + static_cast<std::ptrdiff_t>(piece.offset),
                    mp3.begin() + static_cast<std::ptrdiff_t>(piece.offset + piece.length));
        PutChunk(movi, "00wb", chunk);
    }

    Bytes avih;
    PutLe32(avih, static_cast<std::uint32_t>(1000000LL * stream.frameSamples / stream.sampleRate));
    PutLe32(avih, stream.bytesPerSecond);
    PutLe32(avih, 0);    // padding granularity
    PutLe32(avih, 0x10); // AVIF_HASINDEX
    PutLe32(avih, static_cast<std::uint32_t>(stream.pieces.size()));
    PutLe32(avih, 0); // initial frames
    PutLe32(avih, 1); // streams
    PutLe32(avih, largest);
    avih.resize(avih.size() + 6 * 4, 0); // width, height, 4 reserved

    // dwScale 1, dwRate bytes a second and dwSampleSize 1: the stream is timed by its bytes.
    Bytes strh;
    PutText(strh, "auds");
    PutLe32(strh, 0); // no handler
    PutLe32(strh, 0); // flags
    PutLe32(strh, 0); // priority, language
    PutLe32(strh, 0); // initial frames
    PutLe32(strh, 1);
    PutLe32(strh, stream.bytesPerSecond);
    PutLe32(strh, 0); // start
    PutLe32(strh, static_cast<std::uint32_t>(mp3.size()));
    PutLe32(strh, largest);
    PutLe32(strh, 0xFFFFFFFFu); // the codec's default quality
    PutLe32(strh, 1);
    strh.resize(strh.size() + 4 * 2, 0); // the frame rectangle, unused for audio

    Bytes strl;
    PutChunk(strl, "strh", strh);
    PutChunk(strl, "strf", Mp3WaveFormat(stream));
    Bytes hdrl;
    PutChunk(hdrl, "avih", avih);
    PutList(hdrl, "strl", strl);

    Bytes body;
    PutText(body, "AVI ");
    PutList(body, "hdrl", hdrl);
    PutList(body, "movi", movi);
    PutChunk(body, "idx1", index);
    Bytes file;
    PutChunk(file, "RIFF", body);
    return file;
}

Bytes TransportStreamWithMp3(const Bytes& mp3) {
    const Mp3Stream stream = Cut(mp3);
    if (stream.pieces.empty())
        return {};
    Bytes pat;
    PutBe16(pat, 1);                // program 1
    PutBe16(pat, 0xE000 | kPmtPid); // reserved bits, then its PMT's PID
    Bytes pmt;
    PutBe16(pmt, 0xE000 | kAudioPid); // the PID that carries the clock
    PutBe16(pmt, 0xF000);             // no program descriptors
    // Stream type 3 is MPEG-1 audio, 4 MPEG-2 audio's lower sample rates.
    pmt.push_back(stream.sampleRate >= 32000 ? 0x03 : 0x04);
    PutBe16(pmt, 0xE000 | kAudioPid);
    PutBe16(pmt, 0xF000); // no stream descriptors
    const Bytes patSection = PsiSection(0x00, 1, pat);
    const Bytes pmtSection = PsiSection(0x02, 1, pmt);

    std::array<unsigned, 3> counters{}; // PAT, PMT, audio
    Bytes out;
    for (const Piece& piece : stream.pieces) {
        // Tables before every PES packet, as broadcasters repeat them, so any cut can start.
        PutPsiPacket(out, 0x0000, counters[0], patSection);
        PutPsiPacket(out, kPmtPid, counters[1], pmtSection);
        const std::uint64_t clock = Ticks(piece.firstSample, stream.sampleRate);
        Bytes pes;
        PutStartCode(pes, kAudioStreamId);
        PutBe16(pes, static_cast<std::uint32_t>(8 + piece.length)); // 3 + PTS + the piece
        pes.push_back(0x84); // aligned: the piece starts with a frame header
        pes.push_back(0x80); // a PTS only
        pes.push_back(5);
        PutTimestamp(pes, 0x2, clock + kPresentationDelay);
        PutBytes(pes, mp3.data() + piece.offset, piece.length);

        // The program clock: 33 bits at 90 kHz, 6 reserved bits, a 9-bit 27 MHz extension of 0.
        Bytes pcr = {0x10}; // PCR flag
        PutBe32(pcr, static_cast<std::uint32_t>(clock >> 1));
        PutBe16(pcr, static_cast<std::uint32_t>((clock & 1) << 15 | 0x7E00));
        for (std::size_t at = 0; at < pes.size();) {
            const Bytes& fields = at == 0 ? pcr : Bytes{};
            const std::size_t room = kTsPayloadBytes - (fields.empty() ? 0 : 1 + fields.size());
            const std::size_t size = std::min(room, pes.size() - at);
            PutTsPacket(out, kAudioPid, at == 0, counters[2], fields, pes.data() + at, size);
            at += size;
        }
    }
    return out;
}
