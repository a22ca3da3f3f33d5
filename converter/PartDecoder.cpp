/*
 * Runs in the worker process: it checks the job its arguments describe, then decodes that one part
 * of a frame stream read from kPartInputFd and writes its samples at a given offset on
 * kPartOutputFd. DecodePart takes the samples per frame from the part's first header and, when
 * primer frames are asked for, rebuilds the bit reservoir into a primer. It then feeds the primer
 * and the input's chunks through DecodeAndDrain into the decoder. PartSamples sorts each decoded
 * frame into dropped, check or the part's own samples, which pass through SampleTrim to
 * PlacedOutput. Progress, failure and the final result go down reportFd as PartMessages.
 */
#include "converter/PartDecoder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "converter/DecodeLoop.h"
#include "converter/Decoder.h"
#include "converter/FrameWalker.h"
#include "converter/Lame.h"
#include "converter/PartProtocol.h"
#include "converter/PlacedOutput.h"
#include "converter/Primer.h"
#include "converter/SampleTrim.h"

namespace {

constexpr std::size_t kChunkSize = 4096;
// Sizes the left and right buffers; m_frame holds kMaxSamples * 4 bytes, enough for two
// interleaved 16-bit channels.
constexpr int kMaxSamples = 4096;
// The parent hears of progress often enough to keep a window that waits on it served.
constexpr std::int64_t kProgressBytes = 256 * 1024;
// Report sends when either limit is passed, so a slow read still reports every 100 ms and a fast
// one every 256 KiB. It is checked only after a read.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Retries after EINTR and resumes after partial writes; any other failed or zero-length write
// returns false, possibly after part of the message went out.
bool Send(int fd, const PartMessage& message) {
    const std::string bytes = EncodePartMessage(message);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Whether the Failed message got through is ignored; 1 is the exit status.
int Fail(int reportFd, const std::string& reason) {
    PartMessage message;
    message.kind = PartMessage::Kind::Failed;
    message.reason = reason;
    Send(reportFd, message);
    return 1;
}

// The silent frames that start the decoder: the last one ends in the main data that the part's
// first real frame reaches back for, gathered from the frames before it.
bool MakePartPrimer(const SplitPart& part, std::vector<unsigned char>& primer, std::string& why) {
    // The walk runs from reservoirFrom to one largest frame past decodeFrom, so the frame at
    // decodeFrom is itself read.
    FrameWalker walker(kPartInputFd, part.reservoirFrom, part.decodeFrom + kMaxMpegFrameLength,
                       static_cast<int>(part.freeLength));
    std::vector<unsigned char> mainData;
    std::int64_t offset = 0;
    MpegFrameHeader header;
    int length = 0;
    unsigned char frame[kMaxMpegFrameLength];
    while (walker.Next(offset, header, length) && walker.Read(offset, frame, length)) {
        if (offset == part.decodeFrom) {
            // How far before its own data this frame's main data begins. If the earlier frames
            // gathered less than that, the reservoir can't be rebuilt and the loop ends in
            // failure.
            const auto backstep = static_cast<std::size_t>(MainDataBegin(frame, header));
            if (backstep > mainData.size())
                break;
            // Takes only the last backstep bytes gathered: with 900 gathered and a backstep of
            // 300, bytes 600 to 899.
            primer = MakePrimer(frame, static_cast<int>(part.primerFrames),
                                std::span(mainData).last(backstep));
            // Only read by the caller when the primer comes back empty.
            why = "its bit reservoir does not fit in a primer frame";
            return !primer.empty();
        }
        mainData.insert(mainData.end(), frame + header.MainDataStart(), frame + length);
    }
    // Also reached when the walk ends before decodeFrom.
    why = "can't gather its bit reservoir";
    return false;
}

// Where each decoded sample of the worker goes: the primer's and the warm-up's are dropped, the
// check frames' are kept for the parent, the part's own are written. Before the part's own, every
// frame must come out whole, or the counting that places them would be off.
class PartSamples {
public:
    // With 1 primer frame, 2 warm-up frames, 2 check frames and 1152 samples per frame, the first
    // 3456 samples are dropped and the next 2304 are kept as the check.
    PartSamples(const PartJob& job, int frameSamples, SampleSink& output)
        : m_part(job.part), m_frameSamples(frameSamples), m_output(output),
          m_dropSamples((job.part.primerFrames + job.part.warmFrames) * frameSamples),
          m_checkSamples(job.part.checkFrames * frameSamples) {
        m_trim.Set(static_cast<std::size_t>(job.skipBytes),
                   static_cast<std::size_t>(job.holdBytes));
    }

    bool Take(const short* left, const short* right, int samples, bool stereo) {
        const std::size_t size = InterleavePcm16(left, right, samples, stereo, m_frame);
        const std::int64_t before = m_decoded;
        m_decoded += samples;
        // Classifies a frame by the count before it. Because every earlier frame was whole, a
        // boundary always falls between frames: with the numbers above, a frame starting at 3456
        // is a check frame and one starting at 5760 is the part's own.
        if (before < m_dropSamples + m_checkSamples) {
            if (samples != m_frameSamples) {
                m_why = "a frame before its own decoded short";
                return false;
            }
            if (before >= m_dropSamples)
                m_check.insert(m_check.end(), m_frame, m_frame + size);
            return true;
        }
        m_kept += samples;
        // The last part runs to the input's end, so its length is not bounded here.
        if (!m_part.last && m_kept > m_part.keptSamples) {
            m_why = "it decoded more samples than its frames hold";
            return false;
        }
        if (!m_trim.Write(m_output, m_frame, size)) {
            m_why = "can't write the WAV";
            return false;
        }
        return true;
    }

    // Whether the part came out as long as its frames: a frame decoded short inside it would
    // shift every sample after it.
    bool Complete() {
        if (m_part.last || m_kept == m_part.keptSamples)
            return true;
        m_why = "it decoded fewer samples than its frames hold";
        return false;
    }
    const std::vector<unsigned char>& Check() const { return m_check; }
    const std::string& Why() const { return m_why; }

private:
    const SplitPart& m_part;
    int m_frameSamples;
    SampleSink& m_output;
    std::int64_t m_dropSamples;
    std::int64_t m_checkSamples;
    std::int64_t m_decoded = 0;
    std::int64_t m_kept = 0;
    SampleTrim m_trim;
    std::vector<unsigned char> m_check;
    std::string m_why;
    unsigned char m_frame[kMaxSamples * 4];
};

// The bytes the decoder is fed: the primer, then the input from the part's first real frame to
// its end. Reports progress on the way.
class PartInput {
public:
    // The last part reads to the end of the input; any other part stops at decodeTo.
    PartInput(const SplitPart& part, std::vector<unsigned char> primer, int reportFd)
        : m_primer(std::move(primer)), m_at(part.decodeFrom), m_from(part.decodeFrom),
          m_end(part.last ? INT64_MAX : part.decodeTo), m_reportFd(reportFd) {}

    std::span<unsigned char> Next() {
        // The primer goes first in slices of up to 4096 bytes; a 5000-byte primer comes out as
        // 4096, then 904.
        if (m_primerAt < m_primer.size()) {
            const std::size_t size = std::min(kChunkSize, m_primer.size() - m_primerAt);
            m_primerAt += size;
            return std::span(m_primer).subspan(m_primerAt - size, size);
        }
        if (m_at >= m_end)
            return {};
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(kChunkSize), m_end - m_at));
        ssize_t got;
        // An end of file (0) ends the input just as m_end does; m_error tells a failed read apart.
        while ((got = pread(kPartInputFd, m_chunk, wanted, m_at)) < 0 && errno == EINTR) {
        }
        m_error = got < 0 ? errno : 0;
        if (got <= 0)
            return {};
        m_at += got;
        Report();
        return {m_chunk, static_cast<std::size_t>(got)};
    }
    // The system's error code of a failed read, or 0.
    int Error() const { return m_error; }

private:
    void Report() {
        const auto now = std::chrono::steady_clock::now();
        if (m_at - m_reported < kProgressBytes && now - m_reportedAt < kProgressInterval)
            return;
        m_reported = m_at;
        m_reportedAt = now;
        PartMessage message;
        // Counted from decodeFrom, so primer bytes never count as progress.
        message.bytesRead = m_at - m_from;
        Send(m_reportFd, message);
    }

    std::vector<unsigned char> m_primer;
    std::size_t m_primerAt = 0;
    std::int64_t m_at;
    std::int64_t m_from;
    std::int64_t m_end;
    int m_reportFd;
    std::int64_t m_reported = 0;
    // Starts at construction, so the first report waits for 256 KiB or 100 ms.
    std::chrono::steady_clock::time_point m_reportedAt = std::chrono::steady_clock::now();
    int m_error = 0;
    unsigned char m_chunk[kChunkSize];
};

// The samples each frame of the stream decodes to, from its first frame's header.
int FrameSamples(const SplitPart& part) {
    // A short read or an unparsable header gives 0, which DecodePart takes to mean the part does
    // not start at a frame.
    unsigned char bytes[kMpegHeaderSize];
    const std::optional<MpegFrameHeader> header =
        pread(kPartInputFd, bytes, sizeof bytes, part.decodeFrom) == sizeof bytes
            ? ParseMpegFrameHeader(bytes)
            : std::nullopt;
    return header ? header->Samples() : 0;
}

int DecodePart(const PartJob& job, int reportFd) {
    const SplitPart& part = job.part;
    const int frameSamples = FrameSamples(part);
    if (frameSamples == 0)
        return Fail(reportFd, "it does not start at a frame");
    std::vector<unsigned char> primer;
    std::string why;
    // Without primer frames the primer stays empty and decoding starts right at decodeFrom.
    if (part.primerFrames > 0 && !MakePartPrimer(part, primer, why))
        return Fail(reportFd, why);
    const Decoder decoder = QuietDecoder();
    if (!decoder)
        return Fail(reportFd, "can't start a decoder");

    PlacedOutput placed(kPartOutputFd, job.outputAt);
    PartSamples samples(job, frameSamples, placed);
    PartInput input(part, std::move(primer), reportFd);
    mp3data_struct stream{};
    PartMessage done;
    done.kind = PartMessage::Kind::Done;
    short left[kMaxSamples];
    short right[kMaxSamples];
    const bool decoded =
        DecodeAndDrain([&] { return input.Next(); },
                       [&](std::span<unsigned char> chunk) {
                           // Returns the samples per channel of a decoded frame, 0 when it needs
                           // more input, or a negative value on error. A frame without a parsed
                           // header is treated as an error too.
                           const int got = hip_decode1_headers(decoder.get(), chunk.data(),
                                                               chunk.size(), left, right, &stream);
                           if (got < 0 || (got > 0 && stream.header_parsed != 1))
                               return DecodeStep::Error;
                           if (got == 0)
                               return DecodeStep::NeedsInput;
                           // Each frame overwrites these, so Done reports the last frame's rate
                           // and channels.
                           done.sampleRate = stream.samplerate;
                           done.channels = stream.stereo;
                           // A false from Take stops the loop, and its Why() becomes the failure's
                           // reason.
                           return samples.Take(left, right, got, stream.stereo == 2)
                                      ? DecodeStep::Frame
                                      : DecodeStep::Stop;
                       });
    // Checked first because a failed read merely ends the input, which would otherwise look like a
    // short part.
    if (input.Error() != 0)
        return Fail(reportFd, std::string("can't read the input: ") + std::strerror(input.Error()));
    if (!decoded || !samples.Complete())
        return Fail(reportFd, samples.Why());
    if (!placed.Flush())
        return Fail(reportFd, std::string("can't write the WAV: ") + std::strerror(errno));
    done.written = placed.Written();
    done.check = samples.Check();
    return Send(reportFd, done) ? 0 : 1;
}

} // namespace

// Exit status 2 marks a job this build can't parse, apart from 1 for a part that failed.
int RunPartWorker(const std::vector<std::string>& arguments, int reportFd) {
    const std::optional<PartJob> job = ParsePartJob(arguments);
    if (!job) {
        Fail(reportFd, "velorin-decode-part does not take this job: it was built with another "
                       "version of the program");
        return 2;
    }
    return DecodePart(*job, reportFd);
}
