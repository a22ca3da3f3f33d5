// Writes the fuzzer's seed corpus: small inputs that reach every path of the decoding run.

#include <cstdio>
#include <string>

#include "tests/support/Containers.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForeignFiles.h"
#include "tests/support/Id3Tags.h"
#include "tests/support/LayerOne.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/LayerTwo.h"
#include "tests/support/Mp3Synth.h"

namespace {

// Only the VBR recipe asks for an Info tag, so constant-bitrate seeds start straight with audio
// frames while the VBR seed opens with an Info frame.
Bytes Encode(int rate, int channels, int kbps, double seconds, bool vbr = false) {
    Mp3Recipe recipe;
    recipe.sampleRate = rate;
    recipe.channels = channels;
    recipe.bitrateKbps = kbps;
    recipe.seconds = seconds;
    recipe.vbr = vbr;
    recipe.infoTag = vbr;
    return EncodeMp3(recipe);
}

// Appends the parts in the order given; an empty list yields an empty byte string.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The requested size is clamped to the input's length, so asking for more than there is returns a
// whole copy rather than reading past the end.
Bytes Prefix(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(size, bytes.size())));
}

// The Info frame, half the frame after it, then the rest of the stream.
Bytes InfoFrameThenCutFrame(const Bytes& mp3) {
    // The input needs at least three scanned frames. For example, with frame 1 at offset 417 and
    // 418 bytes long, the kept prefix ends at byte 626 and the rest resumes at frame 2's offset.
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    return Join({Prefix(mp3, frames[1].offset + frames[1].length / 2),
                 Bytes(mp3.begin() + static_cast<long>(frames[2].offset), mp3.end())});
}

} // namespace

int main(int argc, char** argv) {
    // Exits with 2 for wrong usage, apart from the 1 returned when a seed fails.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // This stream is the shared base for most wrapped, tagged and cut seeds below.
    const Bytes stereo = Encode(44100, 2, 128, 0.3);
    const Bytes vbr = Encode(44100, 2, 128, 0.4, true);
    // 'TAG' plus 125 spaces makes the 128 bytes of an ID3v1 tag; the APE seed is 'APETAGEX' plus
    // 24 zero bytes, 32 bytes in all.
    const Bytes id3v1 = Join({{'T', 'A', 'G'}, Bytes(125, ' ')});
    const Bytes ape = Join({{'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'}, Bytes(24, 0)});
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"mono-mpeg1", Encode(44100, 1, 64, 0.3)},
        {"stereo-mpeg1", stereo},
        {"mono-mpeg2", Encode(22050, 1, 32, 0.3)},
        {"stereo-mpeg25", Encode(8000, 2, 16, 0.5)},
        {"vbr-info", vbr},
        {"id3v23-picture", Join({MakeId3v2Tag(3, 6000, false), stereo})},
        {"id3v24-footer", Join({MakeId3v2Tag(4, 600, true), stereo})},
        {"two-id3v2-tags", Join({MakeId3v2Tag(3, 300, false), MakeId3v2Tag(4, 300, true), stereo})},
        {"id3v2-claims-too-much", Join({MakeId3v2Header(3, 1 << 20, 0), stereo})},
        {"id3v1-and-ape-at-end", Join({stereo, ape, id3v1})},
        {"truncated", Prefix(stereo, stereo.size() * 5 / 8)},
        {"junk-before-audio", Join({JunkBytes(3000, 1), stereo})},
        {"riff-wrapped", RiffWrappedMp3(stereo)},
        {"layer-two", LayerTwoToneStream(6)},
        {"free-format", EncodeMp3({.bitrateKbps = 96, .freeFormat = true, .seconds = 0.2})},
        {"pcm-wav", PcmWavFile(22050, 1, 0.1)},
        {"ogg-vorbis", Prefix(OggVorbisFile(), 2000)},
        {"concatenated-formats",
         Join({Encode(44100, 2, 128, 0.2), Encode(22050, 1, 32, 0.2), Encode(8000, 2, 16, 0.3)})},
        {"rate-change", Join({Encode(44100, 2, 128, 0.2), Encode(48000, 2, 128, 0.3)})},
        {"info-frame-then-cut-frame", InfoFrameThenCutFrame(vbr)},
        {"one-frame-then-ape-tag", Join({Prefix(stereo, 417), ape})},
        {"mpeg-program-stream", MpegProgramStreamWithMp3(stereo)},
        {"avi", AviWithMp3(stereo)},
        {"transport-stream", TransportStreamWithMp3(stereo)},
        {"layer-one-stereo", LayerOneStream({.seconds = 0.1})},
        {"layer-one-joint-stereo",
         LayerOneStream({.mode = LayerOneMode::JointStereo, .modeExt = 2, .seconds = 0.1})},
    };
    // Every seed is written as NAME.mp3, even the WAV and Ogg ones. The first seed that comes out
    // empty or cannot be written stops the run, leaving the seeds already written in place.
    for (const auto& seed : seeds) {
        if (seed.bytes.empty() || !WriteFileBytes(dir + "/" + seed.name + ".mp3", seed.bytes)) {
            std::fprintf(stderr, "%s: can't make seed %s\n", argv[0], seed.name);
            return 1;
        }
    }
    // Reached only when every seed was written.
    return 0;
}
