// Decoding one file in parts, each in a worker process, writes the bytes a decode in one piece
// writes: for inputs that stress what crosses a split point, at several part counts, and when a
// part goes wrong. Parts are made short here (a few dozen frames) so small fixtures split.

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "converter/AudioConverter.h"
#include "tests/converter/NotifyLog.h"
#include "tests/converter/SameBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Id3Tags.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TrailingTags.h"

namespace {

using velorin_test::PrintTo;

// Short parts, so that a fixture of a few seconds splits into up to eight.
constexpr std::int64_t kMinFrames = 48;

struct SplitCase {
    std::string name;
    std::function<Bytes()> input;
    bool gapless = false;
    // Whether the input can split at all: a stream shorter than two parts can't.
    bool splits = true;
};

Bytes Encode(const Mp3Recipe& recipe) {
    return EncodeMp3(recipe);
}

// A frame near the middle, where a split may fall, with its main data overwritten.
Bytes DamagedNearTheMiddle() {
    Bytes mp3 = EncodeMp3({.seconds = 12.0});
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    const Mp3Frame& frame = frames[frames.size() / 2 - 1];
    for (std::size_t i = frame.offset + 40; i < frame.offset + frame.length; ++i)
        mp3[i] = static_cast<unsigned char>(i * 7);
    return mp3;
}

std::vector<SplitCase> SplitCases() {
    return {
        {"Stereo128k", [] { return Encode({.seconds = 12.0}); }},
        {"Mono64k", [] { return Encode({.channels = 1, .bitrateKbps = 64, .seconds = 20.0}); }},
        {"Mono32k", [] { return Encode({.channels = 1, .bitrateKbps = 32, .seconds = 20.0}); }},
        {"Stereo320k", [] { return Encode({.bitrateKbps = 320, .seconds = 12.0}); }},
        {"Rate32kStereo48k",
         [] { return Encode({.sampleRate = 32000, .bitrateKbps = 48, .seconds = 20.0}); }},
        {"Mpeg2Mono8k",
         [] {
             return Encode({.sampleRate = 16000, .channels = 1, .bitrateKbps = 8, .seconds = 40.0});
         }},
        {"ShortBlocks",
         [] { return Encode({.bitrateKbps = 96, .seconds = 12.0, .clicks = true}); }},
        {"VbrWithInfoTag",
         [] {
             return Encode({.bitrateKbps = 160, .vbr = true, .infoTag = true, .seconds = 12.0});
         }},
        {"VbrGapless",
         [] { return Encode({.bitrateKbps = 160, .vbr = true, .infoTag = true, .seconds = 12.0}); },
         true},
        {"Mpeg25Stereo",
         [] { return Encode({.sampleRate = 11025, .bitrateKbps = 32, .seconds = 30.0}); }},
        {"FreeFormat",
         [] { return Encode({.bitrateKbps = 160, .freeFormat = true, .seconds = 12.0}); }},
        {"Crc", [] { return Encode({.seconds = 12.0, .crc = true}); }},
        {"TagsAtBothEnds",
         [] {
             return Joined(
                 {MakeId3v2Tag(3, 5000, false), Encode({.seconds = 12.0}), ApeTag(), Id3v1Tag()});
         }},
        // What follows a change of format is converted to the WAV's format as it is decoded,
        // which a part can't do: such a stream is decoded in one piece.
        {"FormatChange",
         [] {
             return Joined(
                 {Encode({.seconds = 12.0}),
                  Encode({.sampleRate = 22050, .channels = 1, .bitrateKbps = 64, .seconds = 4.0})});
         },
         false, false},
        {"DamagedFrameNearASplit", DamagedNearTheMiddle},
        {"TooShortToSplit", [] { return Encode({.seconds = 0.5}); }, false, false},
    };
}

struct Converted {
    int status = 0;
    int parts = 0;
    Bytes wav;
    std::vector<std::string> warnings;
};

// The engine's warnings, apart from the decoder's own reports. The sink is a plain function: what
// it hears goes here, for the conversion under way.
std::vector<std::string> g_lines;

void Hear(const char* line, bool fatal) {
    if (!fatal && std::strncmp(line, "WARNING: ", 9) == 0)
        g_lines.emplace_back(line);
}

Converted Convert(const TempDir& dir, const std::string& mp3, int parts, bool gapless,
                  ConverterNotifyProc notify = nullptr) {
    const std::string wav = dir.File("out" + std::to_string(parts) + ".wav");
    AudioConverter converter;
    Converted converted;
    g_lines.clear();
    converted.status = converter.ConvertFile(
        mp3.c_str(), wav.c_str(), notify,
        {.gapless = gapless, .parts = parts, .minFramesPerPart = kMinFrames, .diagnostics = Hear});
    converted.parts = converter.Parts();
    converted.wav = ReadFileBytes(wav);
    converted.warnings = std::move(g_lines);
    return converted;
}

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, WritesTheBytesOfOnePiece) {
    const SplitCase& row = GetParam();
    TempDir dir;
    const std::string mp3 = dir.File("in.mp3");
    ASSERT_TRUE(WriteFileBytes(mp3, row.input()));
    const Converted whole = Convert(dir, mp3, 1, row.gapless);
    ASSERT_EQ(whole.status, CONVERT_OK);
    EXPECT_EQ(whole.parts, 1);
    for (const int parts : {2, 3, 8}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        const Converted split = Convert(dir, mp3, parts, row.gapless);
        ASSERT_EQ(split.status, CONVERT_OK);
        // A redo in one piece would give the same bytes too: the split must really happen.
        if (row.splits)
            EXPECT_EQ(split.parts, parts);
        else
            EXPECT_EQ(split.parts, 1);
        EXPECT_TRUE(SameBytes(split.wav, whole.wav));
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SplitTest, testing::ValuesIn(SplitCases()), RowName());

// The workers of this process, by their pids.
std::vector<pid_t> Workers() {
    std::vector<pid_t> workers;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
        const std::string status = std::string("/proc/") + entry->d_name + "/stat";
        std::FILE* file = std::fopen(status.c_str(), "r");
        if (file == nullptr)
            continue;
        int pid = 0;
        char name[64] = {};
        char state = 0;
        int parent = 0;
        // The kernel keeps 15 bytes of a program's name; a worker that has ended (Z) is past
        // killing.
        if (std::fscanf(file, "%d (%63[^)]) %c %d", &pid, name, &state, &parent) == 4 &&
            parent == getpid() && state != 'Z' && std::strcmp(name, "velorin-decode-") == 0)
            workers.push_back(pid);
        std::fclose(file);
    }
    if (proc != nullptr)
        closedir(proc);
    return workers;
}

int g_killed = 0;

// Kills a worker the first time progress is heard of.
int KillAWorker(HMODULE, UINT code, INT, INT) {
    if (code == NOTIFY_PROGRESS && g_killed == 0) {
        for (const pid_t worker : Workers()) {
            kill(worker, SIGKILL);
            ++g_killed;
            break;
        }
    }
    return 0;
}

// A frame in a middle part whose side information is garbage: the decoder drops it, and the part
// comes out short of its frames.
Bytes DamagedSideInfo() {
    Bytes mp3 = EncodeMp3({.seconds = 12.0, .content = Mp3Content::PinkNoise});
    const std::vector<Mp3Frame> frames = ScanMp3Frames(mp3);
    const Mp3Frame& damaged = frames[frames.size() / 2 + 20];
    for (std::size_t i = damaged.offset + 4; i < damaged.offset + 36; ++i)
        mp3[i] = 0xFF;
    return mp3;
}

struct FallbackCase {
    std::string name;
    std::function<Bytes()> input;
    int parts = 2;
    ConverterNotifyProc notify = nullptr;
    std::string warning; // a pattern of what the user is told, after "decoded in one piece: "
};

std::vector<FallbackCase> FallbackCases() {
    return {
        // Parts of a few MB: a worker reports its first progress long before it is done.
        {"KilledWorker", [] { return EncodeMp3({.seconds = 300.0}); }, 2, KillAWorker,
         "part [12] of 2: it was ended by Killed"},
        {"PartShortOfItsFrames", DamagedSideInfo, 3, nullptr,
         "part 2 of 3: it decoded fewer samples than its frames hold"},
        // Too little of the stream is in one format to make two parts of it.
        {"FormatChangeEarly",
         [] {
             return Joined({Encode({.seconds = 1.0}),
                            Encode({.sampleRate = 22050, .channels = 1, .seconds = 12.0})});
         },
         2, nullptr, "the stream changes format after 1\\.0 s"},
    };
}

class SplitFallbackTest : public testing::TestWithParam<FallbackCase> {};

// A part that can't be trusted leaves the file to one piece, which writes what it always does,
// and the user hears why.
TEST_P(SplitFallbackTest, GivesTheBytesOfOnePieceAndSaysWhy) {
    const FallbackCase& row = GetParam();
    TempDir dir;
    const std::string mp3 = dir.File("in.mp3");
    ASSERT_TRUE(WriteFileBytes(mp3, row.input()));
    const Converted whole = Convert(dir, mp3, 1, false);
    g_killed = 0;
    const Converted split = Convert(dir, mp3, row.parts, false, row.notify);
    if (row.notify == KillAWorker) {
        EXPECT_EQ(g_killed, 1) << "no worker to kill";
    }
    EXPECT_EQ(split.status, CONVERT_OK);
    EXPECT_EQ(split.parts, 1);
    EXPECT_TRUE(SameBytes(split.wav, whole.wav));
    EXPECT_THAT(split.warnings, testing::Contains(testing::MatchesRegex(
                                    "WARNING: decoded in one piece: " + row.warning)));
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitFallbackTest, testing::ValuesIn(FallbackCases()), RowName());

// Progress from parts decoded at once climbs to 100 without going back, between one start and
// one end.
TEST(SplitProgressTest, RisesToOneHundredBetweenStartAndDone) {
    TempDir dir;
    const std::string mp3 = dir.File("in.mp3");
    ASSERT_TRUE(WriteFileBytes(mp3, EncodeMp3({.seconds = 60.0})));
    NotifyLog::Clear();
    const Converted split = Convert(dir, mp3, 2, false, NotifyLog::Hook);
    ASSERT_EQ(split.status, CONVERT_OK);
    EXPECT_EQ(split.parts, 2);
    EXPECT_EQ(NotifyLog::Milestones(), (std::vector<UINT>{NOTIFY_START, NOTIFY_DONE}));
    const std::vector<int> progress = NotifyLog::Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

} // namespace
