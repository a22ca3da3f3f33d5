#include "converter/SplitDecoding.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "converter/ConversionMath.h"
#include "converter/LameTag.h"
#include "converter/Mp3Input.h"
#include "converter/SampleTrim.h"
#include "converter/SplitPlan.h"
#include "converter/SplitWorkers.h"

namespace {

constexpr char kWorkerName[] = "velorin-decode-part";

// Where the worker is for the running program, found from the program's own folder both when
// installed and in the build tree; empty when the program can't tell where it is itself.
std::string WorkerPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::filesystem::path program(std::string(self, static_cast<std::size_t>(length)));
    // The kernel gives the program's path with no links in it, so ".." can be resolved on the
    // name alone, which keeps the path in a warning short.
    return (program.parent_path() / VELORIN_WORKER_FROM_PROGRAMS / kWorkerName)
        .lexically_normal()
        .string();
}

// Why the worker at path (empty when not known) can't be started, error being access(2)'s.
std::string WorkerUnusable(const std::string& path, int error) {
    if (path.empty())
        return std::string("can't tell where ") + kWorkerName + " is: " + std::strerror(error);
    if (error == ENOENT)
        return std::string(kWorkerName) + " is missing from " +
               std::filesystem::path(path).parent_path().string();
    return "can't run " + path + ": " + std::strerror(error);
}

// A missing worker is said once a process: every conversion after the first would only repeat
// it.
bool g_missingWorkerSaid = false;

// What the stream's LAME tag, in its first frame, has cut.
GaplessBytes ReadEncoderGap(int fd, std::int64_t streamStart, const MpegFrameHeader& format) {
    unsigned char frame[kMaxMpegFrameLength];
    const ssize_t got = pread(fd, frame, sizeof frame, streamStart);
    if (got < static_cast<ssize_t>(kMpegHeaderSize))
        return {};
    return GaplessTrim(ReadLameTag(frame, static_cast<std::size_t>(got), format),
                       static_cast<std::size_t>(2 * format.channels));
}

bool SameAsWritten(int fd, std::int64_t at, const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> written(bytes.size());
    return pread(fd, written.data(), written.size(), at) == static_cast<ssize_t>(written.size()) &&
           written == bytes;
}

} // namespace

SplitDecoding::SplitDecoding(std::FILE* input, std::int64_t fileSize, WavOutput& output,
                             ConverterNotifyProc notify, bool gapless)
    : m_input(input), m_fileSize(fileSize), m_output(output), m_notify(notify), m_gapless(gapless) {
}

SplitDecoding::Result SplitDecoding::Run(int parts, std::int64_t minFrames) {
    if (!Eligible(parts))
        return Result::NotSplit;
    std::int64_t streamStart = 0;
    if (!FindStream(streamStart))
        return fseeko(m_input, 0, SEEK_SET) == 0 ? Result::NotSplit : Result::Failed;
    const SplitPlan plan = PlanSplit(fileno(m_input), streamStart, m_fileSize, parts, minFrames);
    if (plan.parts.empty()) {
        m_why = plan.refusal;
        return Result::NotSplit;
    }
    const std::string program = WorkerPath();
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        const int error = errno;
        if (!std::exchange(g_missingWorkerSaid, true))
            m_why = WorkerUnusable(program, error);
        return Result::NotSplit;
    }

    m_sampleRate = plan.format.sampleRate;
    m_channels = plan.format.channels;
    const std::vector<PartJob> jobs = Jobs(plan, streamStart);
    m_output.WriteProvisionalHeader(m_sampleRate, m_channels);
    if (!m_output.Flush()) {
        m_why = "can't write the WAV";
        return Result::Failed;
    }
    SplitWorkers workers;
    if (!Decode(program, jobs, streamStart, workers) || !Verify(jobs, workers))
        return Result::Failed;

    std::int64_t total = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        total += workers.Result(i).written;
    m_output.CountWrittenElsewhere(total);
    // The final header gives the format of the last frame, as a decode in one piece does.
    m_sampleRate = workers.Result(jobs.size() - 1).sampleRate;
    m_channels = workers.Result(jobs.size() - 1).channels;
    m_parts = static_cast<int>(jobs.size());
    if (m_percent < 100) {
        m_percent = 100;
        Notify(m_notify, NOTIFY_PROGRESS, 100);
    }
    return Result::Decoded;
}

// Workers read the input at offsets of their own and write the WAV at theirs: both must be
// files, the input read from its start, and the WAV one of ours, aside.
bool SplitDecoding::Eligible(int parts) {
    struct stat input {};
    return parts >= 2 && fstat(fileno(m_input), &input) == 0 && S_ISREG(input.st_mode) &&
           ftello(m_input) == 0 && m_output.AsideDescriptor() >= 0;
}

bool SplitDecoding::FindStream(std::int64_t& streamStart) {
    const auto probe = std::make_unique<Mp3Input>(m_input, m_fileSize);
    const bool found = probe->FindAudio();
    streamStart = probe->BytesRead();
    return fseeko(m_input, 0, SEEK_SET) == 0 && found;
}

std::vector<PartJob> SplitDecoding::Jobs(const SplitPlan& plan, std::int64_t streamStart) {
    const std::int64_t block = 2 * m_channels;
    const GaplessBytes gap =
        m_gapless ? ReadEncoderGap(fileno(m_input), streamStart, plan.format) : GaplessBytes{};
    std::vector<PartJob> jobs;
    for (const SplitPart& part : plan.parts) {
        PartJob job{part, m_output.HeaderSize() + part.samplesBefore * block, 0, 0};
        if (jobs.empty())
            job.skipBytes = static_cast<std::int64_t>(gap.skip);
        else
            job.outputAt -= static_cast<std::int64_t>(gap.skip);
        if (part.last)
            job.holdBytes = static_cast<std::int64_t>(gap.hold);
        jobs.push_back(job);
    }
    return jobs;
}

bool SplitDecoding::Decode(const std::string& program, const std::vector<PartJob>& jobs,
                           std::int64_t streamStart, SplitWorkers& workers) {
    for (const PartJob& job : jobs) {
        if (!workers.Start(program, job, fileno(m_input), m_output.AsideDescriptor())) {
            m_why = workers.Why();
            return false;
        }
    }
    const bool followed = workers.Follow(
        [&](std::int64_t bytes) { Progress(std::min(streamStart + bytes, m_fileSize)); });
    if (!followed)
        m_why = workers.Why();
    return followed;
}

// Each part must have written what its frames decode to, and the frames it decoded before its
// own must match what the part before wrote for them: equal only when its decoder's state was
// that of a decode from the start.
bool SplitDecoding::Verify(const std::vector<PartJob>& jobs, const SplitWorkers& workers) {
    const std::int64_t block = 2 * m_channels;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const PartJob& job = jobs[i];
        const PartMessage& result = workers.Result(i);
        const std::string part =
            "part " + std::to_string(i + 1) + " of " + std::to_string(jobs.size()) + ": it ";
        if (!job.part.last && result.written != job.part.keptSamples * block - job.skipBytes) {
            m_why = part + "came out " + std::to_string(result.written) + " bytes long, not " +
                    std::to_string(job.part.keptSamples * block - job.skipBytes);
            return false;
        }
        if (i == 0)
            continue;
        const auto checked = static_cast<std::int64_t>(result.check.size());
        if (checked == 0 || job.outputAt - checked < m_output.HeaderSize() ||
            !SameAsWritten(m_output.AsideDescriptor(), job.outputAt - checked, result.check)) {
            m_why = part + "does not match the part before where they overlap";
            return false;
        }
    }
    return true;
}

void SplitDecoding::Progress(std::int64_t bytes) {
    m_percent = std::max(m_percent, ProgressPercent(bytes, m_fileSize));
    Notify(m_notify, NOTIFY_PROGRESS, m_percent);
}
