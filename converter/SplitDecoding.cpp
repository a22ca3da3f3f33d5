#include "converter/SplitDecoding.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lame/lame.h>

#include "converter/ConversionMath.h"
#include "converter/ConverterNotify.h"
#include "converter/Decoder.h"
#include "converter/Mp3Input.h"
#include "converter/PartDecoder.h"
#include "converter/SplitPlan.h"

extern char** environ;

namespace {

constexpr char kWorkerName[] = "velorin-decode-part";

// The worker is installed beside the programs that convert.
std::string WorkerPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string path(self, static_cast<std::size_t>(length));
    path = path.substr(0, path.rfind('/') + 1) + kWorkerName;
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// The encoder's delay and padding from the stream's LAME tag, as the decoder reads them from the
// Info frame: 0 and 0 without one.
void ReadEncoderGap(int fd, std::int64_t streamStart, int& delay, int& padding) {
    unsigned char bytes[8192];
    const ssize_t got = pread(fd, bytes, sizeof bytes, streamStart);
    delay = padding = 0;
    const Decoder decoder = QuietDecoder();
    if (!decoder || got <= 0)
        return;
    short left[4608];
    short right[4608];
    mp3data_struct stream{};
    std::size_t length = static_cast<std::size_t>(got);
    for (int calls = 0; calls < 4; ++calls) {
        int frameDelay = 0;
        int framePadding = 0;
        const int samples = hip_decode1_headersB(decoder.get(), bytes, length, left, right, &stream,
                                                 &frameDelay, &framePadding);
        length = 0;
        if (stream.header_parsed == 1) {
            delay = frameDelay;
            padding = framePadding;
        }
        if (samples > 0)
            break;
    }
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string received;
    std::int64_t progress = 0;
    std::int64_t span = 0;
    std::int64_t written = -1;
    int lastRate = 0; // of the last frame it decoded, which the final header gives
    int lastChannels = 0;
    bool failed = false;
    std::vector<unsigned char> check;
    bool ended = false;
};

bool Spawn(const std::string& program, const PartJob& job, Worker& worker) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> args = PartJobArguments(job);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The conversion's own handling of signals is not the worker's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&ending, signal);
    posix_spawnattr_setsigdefault(&attributes, &ending);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int spawned =
        posix_spawn(&worker.pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        worker.pid = -1;
        return false;
    }
    worker.fd = channel[0];
    return true;
}

// Takes the complete lines a worker has sent: its progress, and its result with the bytes that
// follow it.
void Take(Worker& worker) {
    for (;;) {
        const std::size_t end = worker.received.find('\n');
        if (end == std::string::npos)
            return;
        const std::string line = worker.received.substr(0, end);
        long long bytes = 0;
        std::size_t check = 0;
        if (std::sscanf(line.c_str(), "done %lld %d %d %zu", &bytes, &worker.lastRate,
                        &worker.lastChannels, &check) == 4) {
            if (worker.received.size() < end + 1 + check)
                return;
            worker.written = bytes;
            worker.check.assign(worker.received.begin() + static_cast<long>(end + 1),
                                worker.received.begin() + static_cast<long>(end + 1 + check));
            worker.received.erase(0, end + 1 + check);
            continue;
        }
        if (std::sscanf(line.c_str(), "progress %lld", &bytes) == 1)
            worker.progress = std::min<std::int64_t>(bytes, worker.span);
        worker.failed = worker.failed || line.rfind("failed", 0) == 0;
        worker.received.erase(0, end + 1);
    }
}

class Workers {
public:
    ~Workers() {
        for (Worker& worker : m_workers) {
            if (worker.pid > 0) {
                kill(worker.pid, SIGKILL);
                while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }
            if (worker.fd >= 0)
                close(worker.fd);
        }
    }
    std::vector<Worker>& All() { return m_workers; }

    // Reads what the workers send until all have ended; progress(total) hears the bytes read.
    template <class OnProgress> bool Follow(OnProgress progress) {
        std::vector<pollfd> polled;
        for (;;) {
            polled.clear();
            for (const Worker& worker : m_workers) {
                if (!worker.ended)
                    polled.push_back({worker.fd, POLLIN, 0});
            }
            if (polled.empty())
                break;
            if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR)
                return false;
            for (Worker& worker : m_workers) {
                if (worker.ended)
                    continue;
                char buffer[8192];
                const ssize_t got = read(worker.fd, buffer, sizeof buffer);
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (got <= 0) {
                    worker.ended = true;
                    continue;
                }
                worker.received.append(buffer, static_cast<std::size_t>(got));
                Take(worker);
                // The others' work is lost anyway: stop them at once.
                if (worker.failed)
                    return false;
            }
            std::int64_t total = 0;
            for (const Worker& worker : m_workers)
                total += worker.progress;
            progress(total);
        }
        bool succeeded = true;
        for (Worker& worker : m_workers) {
            int status = 0;
            while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
            worker.pid = -1;
            succeeded =
                succeeded && WIFEXITED(status) && WEXITSTATUS(status) == 0 && worker.written >= 0;
        }
        return succeeded;
    }

private:
    std::vector<Worker> m_workers;
};

bool SameAsWritten(const std::string& path, std::int64_t at,
                   const std::vector<unsigned char>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<unsigned char> written(bytes.size());
    const bool read =
        pread(fd, written.data(), written.size(), at) == static_cast<ssize_t>(written.size());
    close(fd);
    return read && written == bytes;
}

} // namespace

SplitDecoding::SplitDecoding(const char* mp3Path, std::FILE* input, std::int64_t fileSize,
                             WavOutput& output, ConverterNotifyProc notify, bool gapless)
    : m_mp3Path(mp3Path), m_input(input), m_fileSize(fileSize), m_output(output), m_notify(notify),
      m_gapless(gapless) {}

SplitDecoding::Result SplitDecoding::Run(int parts, std::int64_t minFrames) {
    // Workers read the input by its name, from where they please: it must be a file.
    const int fd = fileno(m_input);
    struct stat input {};
    if (parts < 2 || fstat(fd, &input) != 0 || !S_ISREG(input.st_mode) ||
        m_output.AsidePath().empty())
        return Result::NotSplit;
    const std::string program = WorkerPath();
    if (program.empty())
        return Result::NotSplit;
    std::int64_t streamStart = 0;
    {
        const auto probe = std::make_unique<Mp3Input>(m_input, m_fileSize);
        const bool found = probe->FindAudio();
        streamStart = probe->BytesRead();
        if (fseeko(m_input, 0, SEEK_SET) != 0)
            return Result::Failed;
        if (!found)
            return Result::NotSplit;
    }
    const SplitPlan plan = PlanSplit(fd, streamStart, m_fileSize, parts, minFrames);
    if (plan.parts.empty())
        return Result::NotSplit;

    m_sampleRate = plan.format.sampleRate;
    m_channels = plan.format.channels;
    const std::int64_t block = 2 * m_channels;
    GaplessBytes gap;
    if (m_gapless) {
        int delay = 0;
        int padding = 0;
        ReadEncoderGap(fd, streamStart, delay, padding);
        gap = GaplessTrim(delay, padding, static_cast<std::size_t>(block));
    }
    const auto skip = static_cast<std::int64_t>(gap.skip);
    const auto hold = static_cast<std::int64_t>(gap.hold);
    m_output.WriteProvisionalHeader(m_sampleRate, m_channels);
    if (!m_output.Flush())
        return Result::Failed;

    Workers workers;
    std::vector<PartJob> jobs;
    for (const SplitPart& part : plan.parts) {
        PartJob job{
            m_mp3Path, m_output.AsidePath(), part, plan.ringPeriod, m_output.HeaderSize(), 0, 0};
        if (part.firstFrame == 0)
            job.skipBytes = skip;
        else
            job.outputAt += part.firstFrame * plan.format.Samples() * block - skip;
        if (part.last)
            job.holdBytes = hold;
        jobs.push_back(job);
        Worker worker;
        worker.span = (part.last ? m_fileSize : part.to) - part.from;
        workers.All().push_back(worker);
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!Spawn(program, jobs[i], workers.All()[i]))
            return Result::Failed;
    }
    const bool finished = workers.Follow([&](std::int64_t read) {
        const int percent = ProgressPercent(std::min(streamStart + read, m_fileSize), m_fileSize);
        if (percent > m_percent) {
            m_percent = percent;
            Notify(m_notify, NOTIFY_PROGRESS, percent);
        }
    });
    if (!finished)
        return Result::Failed;

    std::int64_t total = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const SplitPart& part = jobs[i].part;
        const Worker& worker = workers.All()[i];
        const std::int64_t expected =
            part.frames * plan.format.Samples() * block - jobs[i].skipBytes;
        if (!part.last && worker.written != expected)
            return Result::Failed;
        // The frame before a part's first kept one, as this part decoded it and as the part
        // before wrote it: equal only when the decoder's state had caught up.
        if (i > 0 &&
            (worker.check.empty() ||
             !SameAsWritten(m_output.AsidePath(),
                            jobs[i].outputAt - static_cast<std::int64_t>(worker.check.size()),
                            worker.check)))
            return Result::Failed;
        total += worker.written;
    }
    m_output.CountWrittenElsewhere(total);
    m_sampleRate = workers.All().back().lastRate;
    m_channels = workers.All().back().lastChannels;
    m_parts = static_cast<int>(jobs.size());
    if (m_percent < 100) {
        m_percent = 100;
        Notify(m_notify, NOTIFY_PROGRESS, 100);
    }
    return Result::Decoded;
}
