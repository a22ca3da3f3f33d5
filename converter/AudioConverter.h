#pragma once

#include <cstdint>
#include <string>

#include "converter/ConverterNotify.h"
#include "converter/Diagnostics.h"

// Status codes of AudioConverter::ConvertFile.
constexpr int CONVERT_OK = 0;
constexpr int CONVERT_OPEN_FAILED = -1;  // the MP3 can't be read or the WAV can't be written
constexpr int CONVERT_LAME_FAILED = -2;  // the LAME context can't be initialised
constexpr int CONVERT_WRITE_FAILED = -3; // writing, flushing or closing the WAV failed
constexpr int CONVERT_NO_AUDIO = -4;     // the input holds no MPEG audio that can be decoded
constexpr int CONVERT_NO_SAMPLES = -5;   // the stream's LAME tag cuts every decoded sample
constexpr int CONVERT_UNDECODABLE = -6;  // the stream is of a kind the decoder gets wrong

// What a caller may choose beyond the two paths.
struct ConvertOptions {
    // Cut the encoder's delay and padding where the stream's LAME tag records them, so that the
    // WAV holds exactly the samples that were encoded. Off, every decoded sample is written.
    bool gapless = false;
    // Keep room in the header for RF64, and become RF64 when the data passes what a WAV header
    // can describe. Off, the header is the canonical 44 bytes and its lengths are capped.
    bool rf64 = false;
    // Decode in up to this many parts at once, each in a worker process, where the input is a
    // file long enough for it and the WAV is written aside; the bytes are the same as decoding
    // in one piece. 0: as many as the machine has cores; 1: one piece.
    int parts = 0;
    // The least audio frames a part is worth; 0: about a minute of audio.
    std::int64_t minFramesPerPart = 0;
    // Whether a file already under the WAV's name may be replaced. Off, the conversion fails with
    // EEXIST when there is one as it starts, or when one appears before the WAV takes the name.
    bool replace = true;
    // Where the engine's diagnostic lines and the decoder's own reports go. None: the engine's
    // lines go to standard output, and the decoder prints its reports as it does by default.
    DiagnosticSink diagnostics = nullptr;
};

// The path that stands for the program's standard input.
inline constexpr char kStandardInput[] = "/dev/stdin";

// Decodes one MP3 file into a 16-bit PCM WAV file at the stream's own rate and channel count.
// The LAME decoder keeps process-wide state: two conversions must never run at once in one
// process.
class AudioConverter {
public:
    // Returns one of the CONVERT_ codes. Fatal errors are described on standard output, and the
    // hook, when not null, hears of progress and of the run's start, end and failures.
    int ConvertFile(const char* mp3Path, const char* wavPath, ConverterNotifyProc notify,
                    const ConvertOptions& options = {});

    // The text of the last fatal error.
    const char* Message() const { return m_szMessage; }
    // The system's error code behind the last run's failure to open, read or write, or 0.
    int SystemError() const { return m_systemError; }
    // Bytes of samples the last successful run wrote, and how many make a second of its audio.
    std::int64_t DataBytes() const { return m_dataBytes; }
    std::int64_t BytesPerSecond() const { return m_bytesPerSecond; }
    // The parts the last successful run decoded its input in: 1 for one piece.
    int Parts() const { return m_parts; }
    // Where the last run left its whole WAV when it could not be copied into the file it was to
    // replace; empty otherwise.
    const std::string& KeptOutput() const { return m_keptOutput; }

private:
    int Convert(const char* mp3Path, const char* wavPath, ConverterNotifyProc notify,
                const ConvertOptions& options);
    void ReportFatal(ConverterNotifyProc notify, DiagnosticSink diagnostics, UINT code,
                     const char* format, const char* path);

    char m_szMessage[1000] = {};
    int m_systemError = 0;
    std::int64_t m_dataBytes = 0;
    std::int64_t m_bytesPerSecond = 0;
    int m_parts = 0;
    std::string m_keptOutput;
};
