#include "converter/PartDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <lame/lame.h>

#include "converter/Decoder.h"
#include "converter/FrameWalker.h"
#include "converter/SampleTrim.h"

// A worker reports on its standard output, one line each:
//   progress BYTES          bytes of the input it has read from part.from on
//   done BYTES RATE CHANNELS CHECK
//                           it wrote BYTES of samples, the last at RATE and CHANNELS; CHECK raw
//                           bytes follow the line: the samples of the frame before its first
//                           kept one
//   failed REASON
namespace {

// The job's numbers, after the input and output paths.
constexpr int kJobNumbers = 12;
constexpr std::size_t kChunkSize = 4096;
constexpr int kMaxSamples = 4096;
// Bounds the draining of a decoder that keeps failing on what it holds.
constexpr int kMaxDrainErrors = 64;
constexpr std::int64_t kProgressStep = 256 * 1024;

// The part's samples go to their place in the output file, gathered into large writes: one
// write a frame would spend more time in the kernel than the rest of the worker's own work.
class PlacedOutput final : public SampleSink {
public:
    PlacedOutput(int fd, std::int64_t at) : m_fd(fd), m_at(at) {}
    bool Append(const unsigned char* data, std::size_t size) override {
        while (size > 0) {
            const std::size_t taken = std::min(size, sizeof m_buffer - m_buffered);
            std::memcpy(m_buffer + m_buffered, data, taken);
            m_buffered += taken;
            data += taken;
            size -= taken;
            if (m_buffered == sizeof m_buffer && !Flush())
                return false;
        }
        return true;
    }
    bool Flush() {
        for (std::size_t done = 0; done < m_buffered;) {
            const ssize_t wrote =
                pwrite(m_fd, m_buffer + done, m_buffered - done, m_at + m_written);
            if (wrote <= 0)
                return false;
            done += static_cast<std::size_t>(wrote);
            m_written += wrote;
        }
        m_buffered = 0;
        return true;
    }
    std::int64_t Written() const { return m_written; }

private:
    int m_fd;
    std::int64_t m_at;
    std::int64_t m_written = 0;
    std::size_t m_buffered = 0;
    unsigned char m_buffer[64 * 1024];
};

// Feeds bytes [from, to) of the input (to the end when to is negative) to a fresh decoder and
// hands each decoded frame, as interleaved 16-bit little-endian bytes, to onFrame; drains the
// decoder at the end. stream is left describing the last frame.
template <class OnFrame>
bool DecodeRange(int fd, std::int64_t from, std::int64_t to, mp3data_struct& stream,
                 OnFrame onFrame, std::FILE* report = nullptr) {
    const Decoder decoder = QuietDecoder();
    if (!decoder)
        return false;
    unsigned char chunk[kChunkSize];
    short left[kMaxSamples];
    short right[kMaxSamples];
    unsigned char frame[kMaxSamples * 4];
    stream = {};
    const auto decodeOnce = [&](std::size_t length) {
        const int samples = hip_decode1_headers(decoder.get(), chunk, length, left, right, &stream);
        if (samples <= 0 || stream.header_parsed != 1)
            return samples;
        const std::size_t size = InterleavePcm16(left, right, samples, stream.stereo == 2, frame);
        return onFrame(frame, size) ? samples : -2;
    };

    std::int64_t reported = 0;
    for (std::int64_t at = from; to < 0 || at < to;) {
        const std::size_t wanted =
            to < 0 ? kChunkSize
                   : static_cast<std::size_t>(std::min<std::int64_t>(kChunkSize, to - at));
        const ssize_t got = pread(fd, chunk, wanted, at);
        if (got <= 0)
            break;
        at += got;
        int samples;
        std::size_t length = static_cast<std::size_t>(got);
        while ((samples = decodeOnce(length)) > 0)
            length = 0;
        if (samples == -2)
            return false;
        if (report != nullptr && at - from - reported >= kProgressStep) {
            reported = at - from;
            std::fprintf(report, "progress %lld\n", static_cast<long long>(reported));
            std::fflush(report);
        }
    }
    // The decoder answers "needs input" once right after a stream's first header, so only a
    // second such answer in a row means it holds nothing more.
    for (int errors = 0, idle = 0; errors < kMaxDrainErrors && idle < 4;) {
        const int samples = decodeOnce(0);
        if (samples == -2)
            return false;
        idle = samples == 0 ? idle + 1 : 0;
        errors += samples < 0 ? 1 : 0;
    }
    return true;
}

// The offsets of the part's warm-up frames and of its first kept frame (the last one).
bool WarmupOffsets(int fd, const SplitPart& part, std::vector<std::int64_t>& offsets,
                   std::int64_t& keptEnd) {
    FrameWalker walker(fd, part.from, part.last ? INT64_MAX : part.to);
    MpegFrameHeader header;
    std::int64_t offset = 0;
    for (int i = 0; i <= part.warmupMax; ++i) {
        if (!walker.Next(offset, header))
            return false;
        offsets.push_back(offset);
    }
    keptEnd = offset + header.Length();
    return true;
}

// How many frames a decoder started at offsets[first] decodes before the last frame, which
// offsets.back() ends: fed up to there and drained, it hands that last frame out too.
int FramesDecodedBefore(int fd, const std::vector<std::int64_t>& offsets, std::size_t first) {
    int frames = 0;
    mp3data_struct stream{};
    DecodeRange(fd, offsets[first], offsets.back(), stream, [&](const unsigned char*, std::size_t) {
        ++frames;
        return true;
    });
    return frames - 1;
}

int Fail(std::FILE* report, const char* reason) {
    std::fprintf(report, "failed %s\n", reason);
    std::fflush(report);
    return 1;
}

} // namespace

std::vector<std::string> PartJobArguments(const PartJob& job) {
    const SplitPart& p = job.part;
    std::vector<std::string> args{job.input, job.output};
    for (const std::int64_t number :
         {p.from, p.to, p.firstFrame, p.frames, std::int64_t{p.warmupMin},
          std::int64_t{p.warmupMax}, std::int64_t{p.ringPhase}, std::int64_t{p.last},
          std::int64_t{job.ringPeriod}, job.outputAt, job.skipBytes, job.holdBytes})
        args.push_back(std::to_string(number));
    return args;
}

bool ParsePartJob(int argc, char** argv, PartJob& job) {
    if (argc != 1 + 2 + kJobNumbers)
        return false;
    std::int64_t numbers[kJobNumbers];
    for (int i = 0; i < kJobNumbers; ++i) {
        char* end = nullptr;
        numbers[i] = std::strtoll(argv[3 + i], &end, 10);
        if (end == argv[3 + i] || *end != '\0' || numbers[i] < 0)
            return false;
    }
    job.input = argv[1];
    job.output = argv[2];
    job.part = {numbers[0],
                numbers[1],
                numbers[2],
                numbers[3],
                static_cast<int>(numbers[4]),
                static_cast<int>(numbers[5]),
                static_cast<int>(numbers[6]),
                numbers[7] != 0};
    job.ringPeriod = static_cast<int>(numbers[8]);
    job.outputAt = numbers[9];
    job.skipBytes = numbers[10];
    job.holdBytes = numbers[11];
    return job.ringPeriod > 0 && job.part.warmupMin <= job.part.warmupMax;
}

int DecodePart(const PartJob& job, std::FILE* report) {
    const int input = open(job.input.c_str(), O_RDONLY | O_CLOEXEC);
    const int output = open(job.output.c_str(), O_WRONLY | O_CLOEXEC);
    if (input < 0 || output < 0)
        return Fail(report, "can't open the input or the output");
    const SplitPart& part = job.part;

    // The decoder skips warm-up frames whose reservoir it lacks, and each frame it does decode
    // moves the synthesis ring: of the starts allowed, the one whose decoded frames before the
    // first kept one put the ring where a decode from the stream's start has it.
    std::int64_t start = part.from;
    int before = 0;
    if (part.warmupMax > 0) {
        std::vector<std::int64_t> offsets;
        std::int64_t keptEnd = 0;
        if (!WarmupOffsets(input, part, offsets, keptEnd))
            return Fail(report, "can't walk the warm-up frames");
        bool found = false;
        offsets.push_back(keptEnd);
        for (int warmup = part.warmupMin; warmup <= part.warmupMax && !found; ++warmup) {
            before = FramesDecodedBefore(input, offsets, part.warmupMax - warmup);
            if (before > 0 && before % job.ringPeriod == part.ringPhase) {
                start = offsets[static_cast<std::size_t>(part.warmupMax - warmup)];
                found = true;
            }
        }
        if (!found)
            return Fail(report, "no warm-up brings the synthesis ring into step");
    }

    PlacedOutput placed(output, job.outputAt);
    SampleTrim trim;
    trim.Set(static_cast<std::size_t>(job.skipBytes), static_cast<std::size_t>(job.holdBytes));
    std::vector<unsigned char> check;
    std::int64_t frame = 0;
    mp3data_struct stream{};
    // A part that ends inside the stream reads the frame after its last one as well: a decoder
    // may keep a frame back until the next one comes in.
    std::int64_t end = -1;
    if (!part.last) {
        FrameWalker walker(input, part.to, INT64_MAX);
        MpegFrameHeader next;
        end = walker.Next(end, next) ? part.to + next.Length() : part.to;
    }
    const bool decoded = DecodeRange(
        input, start, end, stream,
        [&](const unsigned char* bytes, std::size_t size) {
            if (++frame <= before) {
                if (frame == before)
                    check.assign(bytes, bytes + size);
                return true;
            }
            return (!part.last && frame > before + part.frames) || trim.Write(placed, bytes, size);
        },
        report);
    close(input);
    if (!placed.Flush() || close(output) != 0 || !decoded)
        return Fail(report, "can't write the output");
    std::fprintf(report, "done %lld %d %d %zu\n", static_cast<long long>(placed.Written()),
                 stream.samplerate, stream.stereo, check.size());
    if (!check.empty())
        std::fwrite(check.data(), 1, check.size(), report);
    return std::fflush(report) == 0 ? 0 : 1;
}
