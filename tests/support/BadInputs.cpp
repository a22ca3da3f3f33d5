#include "tests/support/BadInputs.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/ConversionContract.h"
#include "tests/support/ForeignFiles.h"
#include "tests/support/Id3Tags.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Reference.h"
#include "tests/support/Mp3SideInfo.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/TrailingTags.h"
#include "tests/support/WavFile.h"

namespace {

// The engine formats its messages into 1000 bytes, one of them the terminator.
constexpr std::size_t kMessageLimit = 999;
constexpr std::size_t kLongPath = 4000;
// Far enough under the 255-byte limit on a name that the last one can take what is left over.
constexpr std::size_t kLongComponent = 200;

// How velorin-convert says it can't read the input, with the system's reason.
std::string CantRead(int error) {
    return std::string("can't read input: ") + std::strerror(error);
}
constexpr char kNoAudio[] = "no MPEG audio that can be decoded";

// 0.9 s of stereo at 128 kbit/s: 36 frames of 417 or 418 bytes. 36 is no multiple of 8, so
// cuts at eighths of the file do not all fall between frames.
const Bytes& Fixture() {
    static const Bytes mp3 = EncodeMp3({.seconds = 0.9});
    return mp3;
}

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

bool PutMp3(BadInput& input, const std::string& name, const Bytes& bytes) {
    input.mp3Path = input.dir + "/" + name;
    return WriteFileBytes(input.mp3Path, bytes);
}

// bytes hold the fixture's audio, whole, among other things.
bool HoldsTheAudio(BadInput& input, const Bytes& bytes) {
    input.audio = Fixture();
    input.samples = AudioSamples(ScanMp3Frames(Fixture()));
    input.wavPath = input.dir + "/out.wav";
    return PutMp3(input, "in.mp3", bytes);
}

// fed: bytes in which no decoder may find a frame. kind: what velorin-convert says the file is,
// when its first bytes tell.
bool HoldsNoAudio(BadInput& input, const Bytes& bytes, const Bytes& fed, const char* kind) {
    input.audio = fed;
    input.wavPath = input.dir + "/out.wav";
    input.cliReason =
        kind == nullptr ? kNoAudio : std::string("not MPEG audio (it is ") + kind + ")";
    return PutMp3(input, "in.mp3", bytes);
}

// What a cut leaves is every whole frame: one whose bytes, header to last byte, all lie before
// the cut. A whole frame's main data may begin in earlier frames (the bit reservoir), but a cut
// takes only later bytes away, so all of it is there. The frame the cut runs through is decoded
// as well when the cut leaves the bytes BytesToDecode names, since that is all the decoder waits
// for; with fewer, it yields nothing.
bool Truncated(BadInput& input, std::size_t cut) {
    const Bytes& mp3 = Fixture();
    const Bytes kept(mp3.begin(), mp3.begin() + static_cast<long>(cut));
    const std::vector<Mp3Frame> whole = ScanMp3Frames(kept);
    const std::vector<Mp3Frame> all = ScanMp3Frames(mp3);
    input.samples = AudioSamples(whole);
    if (whole.size() < all.size()) {
        const Mp3Frame& cutFrame = all[whole.size()];
        if (cutFrame.offset + BytesToDecode(mp3, cutFrame) <= cut)
            input.samples += cutFrame.samples;
    }
    input.audio = kept;
    input.wavPath = input.dir + "/out.wav";
    return PutMp3(input, "cut.mp3", kept);
}

// Cuts through the first frame of the stream's second half whose own main data neither is empty
// (all of it in the reservoir) nor fills the frame: where that data ends, or one byte short.
bool TruncatedAtAFramesOwnData(BadInput& input, bool oneByteShort) {
    const Bytes& mp3 = Fixture();
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    for (std::size_t i = frames.size() / 2; i < frames.size(); ++i) {
        const std::size_t needed = BytesToDecode(mp3, frames[i]);
        if (needed > SideInfoEnd(mp3, frames[i]) && needed < frames[i].length)
            return Truncated(input, frames[i].offset + needed - (oneByteShort ? 1 : 0));
    }
    return false;
}

Bytes TextContent() {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "Not an MP3 file: a few lines of plain text, as a misnamed file holds.\n";
    return TextBytes(text);
}

// Noise over every byte value, frame sync words among them. Random bytes often hold headers the
// decoder accepts (of Layer I and II as well as III), and then it decodes noise: many seeds give
// a WAV. This seed's bytes hold sync words but no frame the decoder takes, which the test checks
// with a decode of its own.
Bytes RandomContent() {
    std::mt19937 noise(3);
    Bytes bytes(4096);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(noise());
    return bytes;
}

// A text frame right behind the header, as a tag that was cut short keeps it.
Bytes Id3v2ClaimingTooMuch() {
    const std::string title =
        std::string("TIT2") + '\0' + '\0' + '\0' + '\x0b' + '\0' + '\0' + '\0' + "Bad length";
    return Joined({MakeId3v2Header(3, 1 << 20, 0), TextBytes(title)});
}

bool WavInMissingFolder(BadInput& input, const std::string& wavPath) {
    input.wavPath = wavPath;
    input.cliReason = "can't write output " + wavPath + ": " + std::strerror(ENOENT);
    return PutMp3(input, "in.mp3", Fixture());
}

bool WavIsTheMp3(BadInput& input, const std::string& wavPath) {
    input.wavPath = wavPath;
    input.cliReason = "the output " + wavPath + " is this input itself";
    return true;
}

bool OnAFullDevice(BadInput& input, const Bytes& mp3) {
    input.wavPath = "/dev/full";
    input.cliReason = std::string("write failed on /dev/full: ") + std::strerror(ENOSPC);
    return !mp3.empty() && PutMp3(input, "in.mp3", mp3);
}

bool NamedMp3(BadInput& input, const std::string& stem) {
    input.audio = Fixture();
    input.samples = AudioSamples(ScanMp3Frames(Fixture()));
    input.wavPath = input.dir + "/" + stem + ".wav";
    return PutMp3(input, stem + ".mp3", Fixture());
}

// A path of exactly kLongPath bytes below dir that ends in suffix, with folders of
// kLongComponent bytes, made when make is set.
std::string LongPath(const std::string& dir, const std::string& suffix, bool make) {
    std::string path = dir;
    while (kLongPath - path.size() > kLongComponent + 50) {
        path += "/" + std::string(kLongComponent, 'd');
        if (make && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            return {};
    }
    return path + "/" + std::string(kLongPath - path.size() - 1 - suffix.size(), 'n') + suffix;
}

std::set<std::string> Entries(const std::string& dir) {
    namespace fs = std::filesystem;
    std::set<std::string> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error))
        entries.insert(it->path().string().substr(dir.size() + 1));
    return entries;
}

std::string Describe(const std::set<std::string>& entries) {
    std::string text = "{";
    for (const std::string& entry : entries)
        text += (text.size() > 1 ? ", " : "") + entry;
    return text + "}";
}

std::string CheckSamples(const BadInput& input) {
    WavFile wav;
    if (!ReadWavFile(input.wavPath, wav))
        return "the WAV can't be read";
    const auto samples = static_cast<std::int64_t>(wav.data.size() / (2u * wav.channels));
    if (samples != input.samples)
        return "the WAV holds " + std::to_string(samples) + " samples per channel instead of " +
               std::to_string(input.samples);
    const ReferencePcm reference = DecodeReference(input.audio);
    if (wav.channels != reference.channels ||
        wav.sampleRate != static_cast<std::uint32_t>(reference.sampleRate))
        return "the WAV's format differs from the audio's";
    if (wav.data != reference.pcm)
        return "the WAV's samples differ from a decode of the audio in one go";
    return {};
}

} // namespace

std::vector<BadInputRow> BadInputRows() {
    using enum BadInputOutcome;
    return {
        {"Mp3Missing", InputUnreadable, false,
         [](BadInput& in) {
             in.mp3Path = in.dir + "/missing.mp3";
             in.wavPath = in.dir + "/out.wav";
             in.cliReason = CantRead(ENOENT);
             return true;
         }},
        {"Mp3IsADirectory", InputUnreadable, false,
         [](BadInput& in) {
             in.mp3Path = in.dir + "/folder.mp3";
             in.wavPath = in.dir + "/out.wav";
             in.cliReason = CantRead(EISDIR);
             return mkdir(in.mp3Path.c_str(), 0755) == 0;
         }},
        {"Mp3Unreadable", InputUnreadable, true,
         [](BadInput& in) {
             in.wavPath = in.dir + "/out.wav";
             in.cliReason = CantRead(EACCES);
             // The user nobody may make the WAV, so that reading the MP3 is all that fails.
             return PutMp3(in, "locked.mp3", Fixture()) && chmod(in.mp3Path.c_str(), 0) == 0 &&
                    chmod(in.dir.c_str(), 0777) == 0;
         }},
        {"EmptyFile", NoAudio, false,
         [](BadInput& in) { return HoldsNoAudio(in, {}, {}, "an empty file"); }},
        {"TextFile", NoAudio, false,
         [](BadInput& in) {
             return HoldsNoAudio(in, TextContent(), TextContent(), "a text file");
         }},
        {"RandomBytes", NoAudio, false,
         [](BadInput& in) { return HoldsNoAudio(in, RandomContent(), RandomContent(), nullptr); }},
        // The tag's picture is made of false frames, which the decoder would take for audio.
        {"OnlyAnId3v2Tag", NoAudio, false,
         [](BadInput& in) { return HoldsNoAudio(in, MakeId3v2Tag(3, 4096, false), {}, nullptr); }},
        {"PcmWavFile", NoAudio, false,
         [](BadInput& in) {
             const Bytes wav = PcmWavFile(44100, 2, 0.5);
             return HoldsNoAudio(in, wav, {}, "a WAV file (PCM)");
         }},
        {"OggVorbisFile", NoAudio, false,
         [](BadInput& in) {
             return HoldsNoAudio(in, OggVorbisFile(), OggVorbisFile(), "an Ogg Vorbis file");
         }},
        {"TruncatedToAnEighth", Converts, false,
         [](BadInput& in) { return Truncated(in, Fixture().size() / 8); }},
        {"TruncatedToAHalf", Converts, false,
         [](BadInput& in) { return Truncated(in, Fixture().size() / 2); }},
        {"TruncatedToSevenEighths", Converts, false,
         [](BadInput& in) { return Truncated(in, Fixture().size() * 7 / 8); }},
        {"TruncatedInTheMiddleOfAFrame", Converts, false,
         [](BadInput& in) {
             const std::vector<Mp3Frame> frames = ScanMp3Frames(Fixture());
             const Mp3Frame& frame = frames[frames.size() / 3];
             return Truncated(in, frame.offset + frame.length / 2);
         }},
        {"TruncatedOneByteShortOfAFramesOwnData", Converts, false,
         [](BadInput& in) { return TruncatedAtAFramesOwnData(in, true); }},
        {"TruncatedRightAfterAFramesOwnData", Converts, false,
         [](BadInput& in) { return TruncatedAtAFramesOwnData(in, false); }},
        // Whatever lies inside a tag's claim is the tag's: a tag that claims to run past the end
        // of the file leaves nothing to decode, and the decoder is fed nothing.
        {"Id3v2ClaimingMoreThanTheFile", NoAudio, false,
         [](BadInput& in) {
             return HoldsNoAudio(in, Joined({Id3v2ClaimingTooMuch(), Fixture()}), {}, "only a tag");
         }},
        {"Id3v2WithFooter", Converts, false,
         [](BadInput& in) {
             return HoldsTheAudio(in, Joined({MakeId3v2Tag(4, 4096, true), Fixture()}));
         }},
        // The footer comes first: a skip that left it out would stop at the footer and feed the
        // second tag's false frames to the decoder.
        {"TwoId3v2TagsInARow", Converts, false,
         [](BadInput& in) {
             return HoldsTheAudio(in, Joined({MakeId3v2Tag(4, 2048, true),
                                              MakeId3v2Tag(3, 2048, false), Fixture()}));
         }},
        {"ApeAndId3v1TagsAtTheEnd", Converts, false,
         [](BadInput& in) {
             return HoldsTheAudio(in, Joined({Fixture(), ApeTag(), Id3v1Tag()}));
         }},
        {"WavInAMissingFolder", OutputUnopenable, false,
         [](BadInput& in) { return WavInMissingFolder(in, in.dir + "/missing/out.wav"); }},
        {"WavInAReadOnlyFolder", OutputUnopenable, true,
         [](BadInput& in) {
             const std::string folder = in.dir + "/locked";
             in.wavPath = folder + "/out.wav";
             in.cliReason = "can't write output " + in.wavPath + ": " + std::strerror(EACCES);
             return PutMp3(in, "in.mp3", Fixture()) && mkdir(folder.c_str(), 0) == 0 &&
                    chmod(folder.c_str(), 0555) == 0 && chmod(in.dir.c_str(), 0755) == 0;
         }},
        {"WavIsTheMp3", OutputUnopenable, false,
         [](BadInput& in) {
             return PutMp3(in, "in.mp3", Fixture()) && WavIsTheMp3(in, in.mp3Path);
         }},
        {"WavIsASymlinkToTheMp3", OutputUnopenable, false,
         [](BadInput& in) {
             return PutMp3(in, "in.mp3", Fixture()) && WavIsTheMp3(in, in.dir + "/link.wav") &&
                    symlink(in.mp3Path.c_str(), in.wavPath.c_str()) == 0;
         }},
        {"WavIsAHardLinkToTheMp3", OutputUnopenable, false,
         [](BadInput& in) {
             return PutMp3(in, "in.mp3", Fixture()) && WavIsTheMp3(in, in.dir + "/hard.wav") &&
                    link(in.mp3Path.c_str(), in.wavPath.c_str()) == 0;
         }},
        {"WavIsTheMp3ThroughDot", OutputUnopenable, false,
         [](BadInput& in) {
             return PutMp3(in, "in.mp3", Fixture()) && WavIsTheMp3(in, in.dir + "/./in.mp3");
         }},
        {"WavIsTheMp3ThroughDotDot", OutputUnopenable, false,
         [](BadInput& in) {
             return PutMp3(in, "in.mp3", Fixture()) && WavIsTheMp3(in, in.dir + "/sub/../in.mp3") &&
                    mkdir((in.dir + "/sub").c_str(), 0755) == 0;
         }},
        {"WavIsTheMp3ThroughADoubleSlash", OutputUnopenable, false,
         [](BadInput& in) {
             return PutMp3(in, "in.mp3", Fixture()) && WavIsTheMp3(in, in.dir + "//in.mp3");
         }},
        {"WavIsADirectory", OutputUnopenable, false,
         [](BadInput& in) {
             in.wavPath = in.dir + "/folder.wav";
             in.cliReason = "can't write output " + in.wavPath + ": " + std::strerror(EISDIR);
             return PutMp3(in, "in.mp3", Fixture()) && mkdir(in.wavPath.c_str(), 0755) == 0;
         }},
        // The WAV is written aside and put in place only when complete: a run that fails leaves
        // the file that was there as it was.
        {"NoAudioOverAnExistingWav", NoAudio, false,
         [](BadInput& in) {
             return HoldsNoAudio(in, {}, {}, "an empty file") &&
                    WriteFileBytes(in.wavPath, Bytes(4096, 0x11));
         }},
        {"WavOnAFullDevice", OutputUnwritable, false,
         [](BadInput& in) { return OnAFullDevice(in, Fixture()); }},
        // A WAV this short fits in the stream's buffer: only flushing or closing finds that the
        // device is full.
        {"ShortWavOnAFullDevice", OutputUnwritable, false,
         [](BadInput& in) { return OnAFullDevice(in, EncodeMp3({.seconds = 0.1})); }},
        // 0.9 s of 44.1 kHz stereo is some 160 KB of samples, so the write fails midway.
        {"WavOutgrowsTheFileSizeLimit", OutputUnwritable, false,
         [](BadInput& in) {
             in.wavPath = in.dir + "/out.wav";
             in.cliReason = "write failed on " + in.wavPath + ": " + std::strerror(EFBIG);
             return PutMp3(in, "in.mp3", Fixture());
         },
         100000},
        {"LongPaths", Converts, false,
         [](BadInput& in) {
             in.mp3Path = LongPath(in.dir, ".mp3", true);
             in.wavPath = LongPath(in.dir, ".wav", true);
             in.audio = Fixture();
             in.samples = AudioSamples(ScanMp3Frames(Fixture()));
             return !in.mp3Path.empty() && !in.wavPath.empty() &&
                    WriteFileBytes(in.mp3Path, Fixture());
         }},
        {"LongMp3PathMissing", InputUnreadable, false,
         [](BadInput& in) {
             in.mp3Path = LongPath(in.dir, ".mp3", false);
             in.wavPath = in.dir + "/out.wav";
             in.cliReason = CantRead(ENOENT);
             return true;
         }},
        {"LongWavPathInAMissingFolder", OutputUnopenable, false,
         [](BadInput& in) { return WavInMissingFolder(in, LongPath(in.dir, ".wav", false)); }},
        {"NewlineInTheNames", Converts, false,
         [](BadInput& in) { return NamedMp3(in, "two\nlines"); }},
        {"NamesThatAreNotUtf8", Converts, false,
         [](BadInput& in) { return NamedMp3(in, "latin1-\xe9t\xe9-\xff\xfe"); }},
    };
}

bool LayOut(const BadInputRow& row, const std::string& dir, BadInput& input) {
    input = {};
    input.dir = dir;
    if (dir.empty() || !row.build(input))
        return false;
    struct stat mp3 {};
    if (stat(input.mp3Path.c_str(), &mp3) == 0 && S_ISREG(mp3.st_mode))
        input.mp3Before = ReadFileBytes(input.mp3Path);
    input.wavExisted = lstat(input.wavPath.c_str(), &input.wavBefore) == 0;
    if (input.wavExisted && S_ISREG(input.wavBefore.st_mode))
        input.wavBytesBefore = ReadFileBytes(input.wavPath);
    input.entriesBefore = Entries(dir);
    return true;
}

bool RunUnderRowLimits(const BadInputRow& row, const std::function<void()>& run) {
    if (row.fileSizeLimit == 0) {
        run();
        return true;
    }
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    rlimit lowered = saved;
    lowered.rlim_cur = row.fileSizeLimit;
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    const bool lowerable = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    if (lowerable)
        run();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    return lowerable;
}

int ExpectedStatus(BadInputOutcome outcome) {
    switch (outcome) {
    case BadInputOutcome::Converts:
        return 0;
    case BadInputOutcome::InputUnreadable:
    case BadInputOutcome::OutputUnopenable:
        return -1;
    case BadInputOutcome::OutputUnwritable:
        return -3;
    case BadInputOutcome::NoAudio:
        return -4;
    }
    return 0;
}

std::string ExpectedMessage(BadInputOutcome outcome, const BadInput& input) {
    std::string text;
    switch (outcome) {
    case BadInputOutcome::Converts:
        return {};
    case BadInputOutcome::InputUnreadable:
        text = "FATAL ERROR: file '" + input.mp3Path + "' can't be open for read. Aborting!\n";
        break;
    case BadInputOutcome::OutputUnopenable:
        text = "FATAL ERROR: file '" + input.wavPath + "' can't be open for write. Aborting!\n";
        break;
    case BadInputOutcome::OutputUnwritable:
        text = "FATAL ERROR: file '" + input.wavPath + "' can't be written completely. Aborting!\n";
        break;
    case BadInputOutcome::NoAudio:
        text = "FATAL ERROR: file '" + input.mp3Path +
               "' holds no mp3 audio that can be decoded. Aborting!\n";
        break;
    }
    return text.substr(0, kMessageLimit);
}

std::string FindDiskViolation(const BadInputRow& row, const BadInput& input) {
    if (ReadFileBytes(input.mp3Path) != input.mp3Before)
        return "the MP3 changed";
    const bool converts = row.outcome == BadInputOutcome::Converts;
    std::set<std::string> expected = input.entriesBefore;
    const std::string inside = input.dir + "/";
    if (converts && input.wavPath.starts_with(inside))
        expected.insert(input.wavPath.substr(inside.size()));
    const std::set<std::string> entries = Entries(input.dir);
    if (entries != expected)
        return "the directory holds " + Describe(entries) + " instead of " + Describe(expected);

    if (input.wavExisted) {
        struct stat now {};
        if (lstat(input.wavPath.c_str(), &now) != 0)
            return "the output that was there before is gone";
        const struct stat& before = input.wavBefore;
        if (now.st_mode != before.st_mode || now.st_dev != before.st_dev ||
            now.st_ino != before.st_ino || now.st_rdev != before.st_rdev)
            return "the output that was there before is another file now";
        if (S_ISREG(now.st_mode) && ReadFileBytes(input.wavPath) != input.wavBytesBefore)
            return "the output that was there before changed";
        return {};
    }
    const ConversionResult result{ExpectedStatus(row.outcome), input.mp3Before, input.mp3Path,
                                  input.wavPath};
    const std::string violation = FindContractViolation(result);
    if (!violation.empty() || !converts)
        return violation;
    return CheckSamples(input);
}
