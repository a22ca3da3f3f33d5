#include "tests/support/ForeignFiles.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "tests/support/ByteWriters.h"
#include "tests/support/Mp3Frames.h"

namespace {

void PutText(Bytes& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text));
}

void PutBytes(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A RIFF chunk: its id, its size, its body and a pad byte that keeps the next chunk at an even
// offset. The size leaves the pad byte out.
void PutChunk(Bytes& out, const char* id, const Bytes& body) {
    PutText(out, id);
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    PutBytes(out, body);
    if (body.size() % 2 != 0)
        out.push_back(0);
}

Bytes RiffWave(const Bytes& chunks) {
    Bytes body;
    PutText(body, "WAVE");
    PutBytes(body, chunks);
    Bytes file;
    PutChunk(file, "RIFF", body);
    return file;
}

// An MP4 box: its size, which counts its own 8-byte head, then its type and body.
void PutBox(Bytes& out, const char* type, const Bytes& body) {
    PutBe32(out, static_cast<std::uint32_t>(body.size() + 8));
    PutText(out, type);
    PutBytes(out, body);
}

// The CRC both Ogg (32 bits) and FLAC (8 and 16 bits) use: most significant bit first, starting
// from zero, with no final inversion.
std::uint32_t Crc(const Bytes& bytes, int width, std::uint32_t polynomial) {
    const std::uint32_t mask = 0xFFFFFFFFu >> (32 - width);
    const std::uint32_t top = 1u << (width - 1);
    std::uint32_t crc = 0;
    for (unsigned char byte : bytes) {
        crc ^= std::uint32_t{byte} << (width - 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = ((crc & top) != 0 ? (crc << 1) ^ polynomial : crc << 1) & mask;
    }
    return crc;
}

// LAME's decoder finds nothing to decode in these seeds' noise, where many other seeds hold a
// header it takes for audio.
constexpr std::uint32_t kOggSeed = 1;
constexpr std::uint32_t kFlacSeed = 4;
constexpr std::uint32_t kM4aSeed = 7;
constexpr std::uint32_t kAdtsSeed = 12;

constexpr int kForeignRate = 44100;

void PutOggPage(Bytes& out, unsigned char headerType, std::uint64_t granule, std::uint32_t page,
                const Bytes& packet) {
    constexpr std::size_t kCrcOffset = 22;
    Bytes bytes;
    PutText(bytes, "OggS");
    bytes.push_back(0); // stream structure version
    bytes.push_back(headerType);
    PutLe32(bytes, static_cast<std::uint32_t>(granule));
    PutLe32(bytes, static_cast<std::uint32_t>(granule >> 32));
    PutLe32(bytes, 0x566C6F72); // stream serial number
    PutLe32(bytes, page);
    PutLe32(bytes, 0); // the CRC, which is computed over the page with these bytes zero
    // The lacing values: 255 for each full segment, then the remainder, which ends the packet.
    bytes.push_back(static_cast<unsigned char>(packet.size() / 255 + 1));
    bytes.insert(bytes.end(), packet.size() / 255, 255);
    bytes.push_back(static_cast<unsigned char>(packet.size() % 255));
    PutBytes(bytes, packet);
    const std::uint32_t crc = Crc(bytes, 32, 0x04C11DB7);
    for (int i = 0; i < 4; ++i)
        bytes[kCrcOffset + i] = static_cast<unsigned char>(crc >> (8 * i));
    PutBytes(out, bytes);
}

} // namespace

Bytes JunkBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 noise(seed);
    Bytes bytes(size);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(noise());
    return bytes;
}

Bytes RiffWrappedMp3(const Bytes& mp3) {
    // The wave format tag and MPEGLAYER3WAVEFORMAT's fields after the WAVEFORMATEX.
    constexpr std::uint32_t kMpegLayer3 = 0x0055;
    constexpr std::uint32_t kExtraSize = 12;
    constexpr std::uint32_t kIdMpeg = 1;
    constexpr std::uint32_t kPaddingOff = 2;
    constexpr std::uint32_t kCodecDelay = 1393;

    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    const Mp3Frame first = frames.empty() ? Mp3Frame{} : frames.front();
    const bool padded = !frames.empty() && (mp3[first.offset + 2] & 0x02) != 0;
    const auto blockSize = static_cast<std::uint32_t>(first.length - (padded ? 1 : 0));
    // The header's bit rate gives the unpadded frame size: samples / 8 * bit rate / sample rate,
    // rounded down. Each kbit/s adds at least 3 bytes, so the size gives the bit rate back.
    std::uint64_t kbps = 0;
    if (!frames.empty()) {
        const auto divisor = static_cast<std::uint64_t>(first.samples) * 1000;
        kbps = (std::uint64_t{blockSize} * 8 * first.sampleRate + divisor - 1) / divisor;
    }

    Bytes format;
    PutLe16(format, kMpegLayer3);
    PutLe16(format, static_cast<std::uint32_t>(first.channels));
    PutLe32(format, static_cast<std::uint32_t>(first.sampleRate));
    PutLe32(format, static_cast<std::uint32_t>(kbps * 1000 / 8));
    PutLe16(format, 1); // block align: frames need not start on any boundary
    PutLe16(format, 0); // bits per sample: not PCM
    PutLe16(format, kExtraSize);
    PutLe16(format, kIdMpeg);
    PutLe32(format, kPaddingOff);
    PutLe16(format, blockSize);
    PutLe16(format, 1); // frames per block
    PutLe16(format, kCodecDelay);

    Bytes fact;
    PutLe32(fact, static_cast<std::uint32_t>(AudioSamples(frames)));

    Bytes chunks;
    PutChunk(chunks, "fmt ", format);
    PutChunk(chunks, "fact", fact);
    PutChunk(chunks, "data", mp3);
    return RiffWave(chunks);
}

Bytes PcmWavFile(int sampleRate, int channels, double seconds) {
    constexpr std::uint32_t kPcm = 1;
    constexpr std::uint32_t kBits = 16;
    const auto blockAlign = static_cast<std::uint32_t>(channels) * kBits / 8;

    Bytes format;
    PutLe16(format, kPcm);
    PutLe16(format, static_cast<std::uint32_t>(channels));
    PutLe32(format, static_cast<std::uint32_t>(sampleRate));
    PutLe32(format, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    PutLe16(format, blockAlign);
    PutLe16(format, kBits);

    Bytes data;
    const auto total = static_cast<std::int64_t>(seconds * sampleRate);
    const double step = 2 * std::numbers::pi / sampleRate;
    for (std::int64_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) * step;
        for (int channel = 0; channel < channels; ++channel) {
            const double value = channel == 0
                                     ? 8000 * std::sin(440 * t) + 3000 * std::sin(1250 * t)
                                     : 8000 * std::sin(660 * t) + 3000 * std::sin(2730 * t);
            PutLe16(data, static_cast<std::uint16_t>(static_cast<short>(value)));
        }
    }

    Bytes chunks;
    PutChunk(chunks, "fmt ", format);
    PutChunk(chunks, "data", data);
    return RiffWave(chunks);
}

Bytes OggVorbisFile() {
    constexpr unsigned char kFirstPage = 0x02;
    constexpr unsigned char kLastPage = 0x04;
    constexpr std::uint32_t kPages = 5;
    constexpr std::size_t kPacketSize = 1000;
    // Vorbis's short and long blocks, 256 and 2048 samples, as powers of two in one byte.
    constexpr unsigned char kBlockSizes = 0xB8;
    // A long block yields 1024 samples, and so advances the granule position by as much.
    constexpr std::uint64_t kSamplesPerPacket = 1024;

    Bytes identification = {0x01};
    PutText(identification, "vorbis");
    PutLe32(identification, 0); // Vorbis version
    identification.push_back(2);
    PutLe32(identification, kForeignRate);
    PutLe32(identification, 0);      // maximum bit rate: unset
    PutLe32(identification, 128000); // nominal bit rate
    PutLe32(identification, 0);      // minimum bit rate: unset
    identification.push_back(kBlockSizes);
    identification.push_back(1); // framing flag

    Bytes file;
    PutOggPage(file, kFirstPage, 0, 0, identification);
    const Bytes noise = JunkBytes(kPages * kPacketSize, kOggSeed);
    for (std::uint32_t page = 1; page <= kPages; ++page) {
        const auto from = noise.begin() + static_cast<long>((page - 1) * kPacketSize);
        PutOggPage(file, page == kPages ? kLastPage : 0, page * kSamplesPerPacket, page,
                   Bytes(from, from + kPacketSize));
    }
    return file;
}

Bytes FlacFile() {
    constexpr std::uint32_t kFrames = 4;
    constexpr std::size_t kFrameBody = 1000;
    constexpr std::uint32_t kBlockSize = 4096;
    constexpr unsigned char kLastStreamInfo = 0x80; // the last metadata block, of type 0

    Bytes file;
    PutText(file, "fLaC");
    file.push_back(kLastStreamInfo);
    file.insert(file.end(), {0, 0, 34}); // STREAMINFO's length
    PutBe16(file, kBlockSize);           // smallest block
    PutBe16(file, kBlockSize);           // largest block
    file.insert(file.end(), 6, 0);       // smallest and largest frame: unknown
    // 20 bits of sample rate, 3 of channels - 1, 5 of bits per sample - 1 and the top 4 of 36
    // bits of total samples, whose low 32 bits follow.
    PutBe32(file, kForeignRate << 12 | (2 - 1) << 9 | (16 - 1) << 4);
    PutBe32(file, kFrames * kBlockSize);
    file.insert(file.end(), 16, 0); // MD5 of the samples: unset

    const Bytes noise = JunkBytes(kFrames * kFrameBody, kFlacSeed);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        Bytes frame;
        // FF F8: the 14-bit sync, fixed block sizes. C9: 4096 samples, 44.1 kHz. 18: two
        // independent channels of 16 bits. Then the frame number, below 128 a single byte.
        frame.insert(frame.end(), {0xFF, 0xF8, 0xC9, 0x18, static_cast<unsigned char>(i)});
        frame.push_back(static_cast<unsigned char>(Crc(frame, 8, 0x07)));
        const auto from = noise.begin() + static_cast<long>(i * kFrameBody);
        frame.insert(frame.end(), from, from + kFrameBody);
        PutBe16(frame, Crc(frame, 16, 0x8005));
        PutBytes(file, frame);
    }
    return file;
}

Bytes M4aFile() {
    constexpr std::size_t kMediaSize = 4096;
    constexpr std::uint32_t kOne = 0x00010000; // 1.0 in 16.16 fixed point

    Bytes fileType;
    PutText(fileType, "M4A ");
    PutBe32(fileType, 0); // minor version
    PutText(fileType, "M4A mp42isom");

    Bytes movieHeader;
    PutBe32(movieHeader, 0); // version and flags
    PutBe32(movieHeader, 0); // creation time
    PutBe32(movieHeader, 0); // modification time
    PutBe32(movieHeader, kForeignRate);
    PutBe32(movieHeader, kForeignRate); // duration: one second
    PutBe32(movieHeader, kOne);         // playback rate
    PutBe16(movieHeader, 0x0100);       // volume 1.0 in 8.8 fixed point
    movieHeader.insert(movieHeader.end(), 10, 0);
    // The identity transform: 16.16 fixed point but for the last column's 2.30.
    for (std::uint32_t value : {kOne, 0u, 0u, 0u, kOne, 0u, 0u, 0u, 0x40000000u})
        PutBe32(movieHeader, value);
    movieHeader.insert(movieHeader.end(), 24, 0);
    PutBe32(movieHeader, 2); // next track id

    Bytes movie;
    PutBox(movie, "mvhd", movieHeader);

    Bytes file;
    PutBox(file, "ftyp", fileType);
    PutBox(file, "moov", movie);
    PutBox(file, "mdat", JunkBytes(kMediaSize, kM4aSeed));
    return file;
}

Bytes AdtsAacFile() {
    constexpr std::size_t kFrames = 12;
    constexpr std::size_t kHeaderSize = 7;
    // Around 128 kbit/s: 1024 samples at 44.1 kHz in about 370 bytes.
    constexpr std::size_t kShortestBody = 300;
    constexpr std::size_t kBodySpread = 128;
    constexpr std::uint32_t kFullnessUnknown = 0x7FF;

    std::mt19937 sizes(kAdtsSeed);
    const Bytes noise = JunkBytes(kFrames * (kShortestBody + kBodySpread), kAdtsSeed);
    Bytes file;
    for (std::size_t i = 0; i < kFrames; ++i) {
        const std::size_t length = kHeaderSize + kShortestBody + sizes() % kBodySpread;
        // FF F1: sync, MPEG-4, layer 00, no CRC. 50: AAC LC, 44.1 kHz (index 4), and the top bit
        // of channel configuration 2, whose low bits start the next byte. The 13-bit frame length
        // counts the header and runs from that byte's low 2 bits over the next byte into the top
        // 3 of the one after; the buffer fullness's 11 bits follow, then 00: one raw data block.
        file.insert(file.end(), {0xFF, 0xF1, 0x50});
        file.push_back(static_cast<unsigned char>(2 << 6 | length >> 11));
        file.push_back(static_cast<unsigned char>(length >> 3));
        file.push_back(static_cast<unsigned char>((length & 7) << 5 | kFullnessUnknown >> 6));
        file.push_back(static_cast<unsigned char>((kFullnessUnknown & 0x3F) << 2));
        const auto from = noise.begin() + static_cast<long>(i * (kShortestBody + kBodySpread));
        file.insert(file.end(), from, from + static_cast<long>(length - kHeaderSize));
    }
    return file;
}
