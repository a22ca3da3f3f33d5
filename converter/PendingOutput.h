#pragma once

#include <csignal>

// The hidden file a conversion is writing its WAV into, kept where a signal handler can reach it:
// a program that ends on a signal removes it with RemovePendingOutput, so that an interrupted
// conversion leaves nothing behind. One conversion runs at a time in a process.

// Records the file name in the folder open as folder as the file to remove; a null or empty name,
// or one too long to record, clears it. The folder stays open while it is recorded.
void SetPendingOutput(int folder, const char* name);

// Removes the recorded file, if any. Safe to call from a signal handler.
void RemovePendingOutput();

// The signals sent to a process, whose default action ends it: a program that ends on one removes
// its hidden file first. (SIGXFSZ is not among them: a program ignores it, so that a write past
// the file size limit fails with its reason instead.)
inline constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE,
                                         SIGALRM, SIGUSR1,   SIGUSR2, SIGXCPU, SIGVTALRM,
                                         SIGPROF, SIGSTKFLT, SIGPOLL, SIGPWR};
// The signals a fault raises, whose default action ends the process with a core dump: the hidden
// file is removed and the signal raised again, so the dump still comes.
inline constexpr int kFaultSignals[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP};

// Calls f with each signal of kEndingSignals and each real-time signal, whose default action
// ends the process too.
template <class F> void ForEachEndingSignal(F f) {
    for (const int signal : kEndingSignals)
        f(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        f(signal);
}

// For a program without handlers of its own: every ending signal, the real-time ones included,
// removes the hidden file and ends the program with the signal's default action; SIGXFSZ is
// ignored. A signal the program was started ignoring (nohup's SIGHUP), or that a library set up
// to handle, is left as it is.
void RemovePendingOutputOnSignals();

// Installs action for signal, unless the signal is ignored or handled already.
void HandleIfDefault(int signal, const struct sigaction& action);

// Holds off the ending signals, the real-time ones included, for as long as it lives: around what
// a handler must never see half done, such as making the hidden file and recording it, or must
// never cut short, such as copying a finished WAV into the file it replaces. They are blocked in
// this thread; where another thread takes one, the handler RemovePendingOutputOnSignals installs
// leaves it to this object, which ends the program with it as it goes.
class BlockedEndingSignals {
public:
    BlockedEndingSignals();
    ~BlockedEndingSignals();
    BlockedEndingSignals(const BlockedEndingSignals&) = delete;
    BlockedEndingSignals& operator=(const BlockedEndingSignals&) = delete;

private:
    sigset_t m_previous;
};
