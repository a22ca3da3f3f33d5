#pragma once

#include <sys/types.h>

// Ends velorin-convert cleanly on every signal whose default action ends a process (SIGINT,
// SIGTERM, SIGHUP, SIGPIPE, SIGUSR1 ... and the real-time ones): the conversion's hidden file is
// removed, workers are stopped and waited for, and the exit
// status is 128 + the signal's number. A fault's signal cleans up the same way, then ends the
// program with its core dump. SIGXFSZ is ignored: a write past the file size limit fails with its
// reason. A signal the command was started ignoring (nohup's SIGHUP) stays ignored. The state
// lives where a signal handler can reach it.
void InstallInterruptionHandlers();

// Has signal end this process as the ending signals do, whatever it inherited: handled even if
// ignored, unblocked even if blocked. For the signal a worker is sent when the command dies, which
// must reach it however the command was started. Returns false when it could not be set.
bool EndOnSignal(int signal);

// The worker processes to pass a signal on to: room for count of them at once, made before the
// first starts; then each as it starts and ends.
void WatchWorkersUpTo(int count);
void WatchWorker(pid_t pid);
void ForgetWorker(pid_t pid);
