#pragma once

#include <csignal>

// The hidden file a conversion is writing its WAV into, kept where a signal handler can reach it:
// a program that ends on a signal removes it with RemovePendingOutput, so that an interrupted
// conversion leaves nothing behind. One conversion runs at a time in a process.

// Records path as the file to remove; an empty path, or a path too long to record, clears it.
void SetPendingOutput(const char* path);

// Removes the recorded file, if any. Safe to call from a signal handler.
void RemovePendingOutput();

// Holds off SIGINT, SIGTERM and SIGHUP, on which a program ends cleanly, for as long as it lives:
// around what a handler must never see half done, such as making the hidden file and recording
// it.
class BlockedEndingSignals {
public:
    BlockedEndingSignals();
    ~BlockedEndingSignals();
    BlockedEndingSignals(const BlockedEndingSignals&) = delete;
    BlockedEndingSignals& operator=(const BlockedEndingSignals&) = delete;

private:
    sigset_t m_previous;
};
