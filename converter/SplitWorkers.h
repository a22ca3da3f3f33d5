#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "converter/PartProtocol.h"

// The worker processes of one conversion decoded in parts: started on their jobs with the input
// and the WAV as inherited descriptors, followed until they end, and killed if they are still
// running when the object goes.
class SplitWorkers {
public:
    SplitWorkers() = default;
    ~SplitWorkers();
    SplitWorkers(const SplitWorkers&) = delete;
    SplitWorkers& operator=(const SplitWorkers&) = delete;

    // Starts program on the job. False, with Why(), when it can't be started.
    bool Start(const std::string& program, const PartJob& job, int inputFd, int outputFd);

    // Waits for what the workers send until all have ended, or one has failed; hears progress
    // (bytes of input all have read) as it arrives and at least every 100 ms. True when every
    // worker sent its result and ended well; false, with Why(), otherwise.
    bool Follow(const std::function<void(std::int64_t)>& progress);

    // The result worker i sent, in the order they were started.
    const PartMessage& Result(std::size_t i) const { return *m_workers[i].result; }
    // Why they failed, naming the part where it is one's own.
    const std::string& Why() const { return m_why; }

private:
    struct Worker {
        pid_t pid = -1;
        int fd = -1; // the read end of its report pipe
        PartMessageReader reader;
        std::int64_t bytesRead = 0;
        std::optional<PartMessage> result;
    };

    // Reads what worker sent; false when it failed or broke the protocol.
    bool Receive(Worker& worker);
    bool Reap(Worker& worker);
    bool Failed(const Worker& worker, const std::string& why);

    std::vector<Worker> m_workers;
    std::string m_why;
};
