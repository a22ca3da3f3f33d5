/*
 * Converts one MP3 to a WAV. Convert opens the input, which may be standard input, and measures
 * it. It opens a WavOutput that refuses to write over the input file itself, and starts a lame
 * context only as a library check. Decode then tries SplitDecoding and falls back to a one-piece
 * Mp3Decoding. Each outcome is mapped to a status and a notify code, with the partial output
 * discarded on failure. ConvertFile clears the previous run's results before calling Convert, and
 * sends NOTIFY_DONE only on success.
 */
#include "converter/AudioConverter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/ConverterNotify.h"
#include "converter/Decoder.h"
#include "converter/Lame.h"
#include "converter/Mp3Decoding.h"
#include "converter/SplitDecoding.h"
#include "converter/WavOutput.h"

namespace {

// Each format gets the path through snprintf in ReportFatal; kLameFailed has no %s, so the null
// path passed with it is never read.
constexpr char kReadOpenFailed[] = "FATAL ERROR: file '%s' can't be open for read. Aborting!\n";
constexpr char kWriteOpenFailed[] = "FATAL ERROR: file '%s' can't be open for write. Aborting!\n";
constexpr char kReadFailed[] = "FATAL ERROR: file '%s' can't be read again. Aborting!\n";
constexpr char kLameFailed[] =
    "FATAL ERROR: parameters failed to initialize properly in lame. Aborting!\n";
constexpr char kWriteFailed[] = "FATAL ERROR: file '%s' can't be written completely. Aborting!\n";
constexpr char kNoAudio[] = "FATAL ERROR: file '%s' holds no mp3 audio that can be decoded. "
                            "Aborting!\n";
constexpr char kNoSamples[] = "FATAL ERROR: file '%s': the stream's LAME tag leaves no samples. "
                              "Aborting!\n";
constexpr char kUndecodable[] = "FATAL ERROR: file '%s': Layer I joint stereo is not decoded "
                                "correctly by the decoder. Aborting!\n";
constexpr char kSeekWarning[] = "WARNING: can't seek back to adjust length in wave header!";
const std::string kOnePieceWarning = "WARNING: decoded in one piece: ";

// Closes the input on every return from Convert, early or not.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

struct LameCloser {
    void operator()(lame_t lame) const { lame_close(lame); }
};
using LameContext = std::unique_ptr<std::remove_pointer_t<lame_t>, LameCloser>;

std::FILE* FromStandardInput() {
    // The descriptor is duplicated, so closing the FILE leaves the program's own standard input
    // open; close-on-exec keeps the copy out of programs started by exec.
    const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    std::FILE* input = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    // When fdopen fails, no FILE owns the duplicate, so it is closed here.
    if (input == nullptr && fd >= 0)
        close(fd);
    return input;
}

// A directory opens for reading but yields no bytes: it is no more readable than a missing
// file.
InputFile OpenInput(const char* path, struct stat& info) {
    // Standard input is the descriptor the program was given, wherever it stands: opened again
    // by name, a socket would fail and a file would start over from its first byte.
    InputFile input(std::strcmp(path, kStandardInput) == 0 ? FromStandardInput()
                                                           : std::fopen(path, "rb"));
    if (input && fstat(fileno(input.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        input.reset();
        // errno is set after reset, because fclose may overwrite it, and the caller reads errno
        // for its message.
        errno = EISDIR;
    }
    return input;
}

// The bytes from where the input stands to its end; -1 when it can't seek.
std::int64_t MeasureSize(std::FILE* input) {
    // Measuring from the current position leaves bytes already consumed from standard input out of
    // the count; on a pipe, ftello or fseeko fails and -1 results.
    const off_t start = ftello(input);
    if (start < 0 || fseeko(input, 0, SEEK_END) != 0)
        return -1;
    const std::int64_t size = ftello(input) - start;
    // Seeks back so that decoding starts where the input stood: a fresh 5,000,000-byte file yields
    // 5000000 and is left at offset 0 again.
    fseeko(input, start, SEEK_SET);
    return size;
}

// The context takes no part in decoding; it is started because a failing start means a broken
// library.
LameContext StartLame() {
    // Decode-only mode is set before lame_init_params, which reads it.
    LameContext lame(lame_init());
    if (lame)
        lame_set_decode_only(lame.get(), 1);
    if (!lame || lame_init_params(lame.get()) == -1)
        return nullptr;
    return lame;
}

// Convert checks these fields in a fixed order: readFailed, undecodable, trimmedAway, no audio,
// then writeFailed.
struct Decoded {
    int parts = 1;
    bool hasAudio = false;
    bool writeFailed = false;
    bool readFailed = false;
    int sampleRate = 0; // of the last frame, which the final header gives
    int channels = 0;
    bool trimmedAway = false;
    bool undecodable = false;
};

// Zero or less asks for one part per hardware thread, and at least one, since hardware_concurrency
// may report 0; with 8 threads, 0 gives 8.
int PartsWanted(int parts) {
    return parts > 0 ? parts : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Decodes the input in parts where that pays and is safe, else, or when the parts went wrong, in
// one piece.
Decoded Decode(std::FILE* input, std::int64_t fileSize, WavOutput& output,
               ConverterNotifyProc notify, const ConvertOptions& options) {
    SplitDecoding split(input, fileSize, output, notify, options.gapless);
    const SplitDecoding::Result result =
        split.Run(PartsWanted(options.parts), options.minFramesPerPart);
    // Any reason the split gives for decoding in one piece is passed on as a warning.
    if (!split.Why().empty())
        Diagnose(options.diagnostics, (kOnePieceWarning + split.Why()).c_str());
    // hasAudio comes from the bytes written, so parts that yielded nothing fall through to the
    // no-audio report.
    if (result == SplitDecoding::Result::Decoded)
        return {.parts = split.Parts(),
                .hasAudio = output.DataBytes() > 0,
                .sampleRate = split.SampleRate(),
                .channels = split.Channels()};
    if (result == SplitDecoding::Result::Failed) {
        // A failed split leaves partial data, so the output restarts and the input rewinds before
        // the one-piece decode. hasAudio is true on a failed restart, so the write error, not
        // no-audio, is reported.
        if (!output.Restart())
            return {.hasAudio = true, .writeFailed = true};
        if (fseeko(input, 0, SEEK_SET) != 0)
            return {.readFailed = true};
    }

    Mp3Decoding decoding(input, output, fileSize, notify, options.diagnostics, options.gapless,
                         split.Percent());
    decoding.Run();
    return {.hasAudio = decoding.HasAudio(),
            .writeFailed = decoding.WriteFailed(),
            .sampleRate = decoding.SampleRate(),
            .channels = decoding.Channels(),
            .trimmedAway = decoding.TrimmedAway(),
            .undecodable = decoding.Undecodable()};
}

} // namespace

void AudioConverter::ReportFatal(ConverterNotifyProc notify, DiagnosticSink diagnostics, UINT code,
                                 const char* format, const char* path) {
    Notify(notify, code);
    std::snprintf(m_szMessage, sizeof m_szMessage, format, path);
    Diagnose(diagnostics, m_szMessage, true);
}

int AudioConverter::ConvertFile(const char* mp3Path, const char* wavPath,
                                ConverterNotifyProc notify, const ConvertOptions& options) {
    // Cleared first, so that a failed run reports nothing left over from the previous file.
    m_systemError = 0;
    m_dataBytes = 0;
    m_bytesPerSecond = 0;
    m_parts = 0;
    m_keptOutput.clear();
    // Everything the run acquired is released when Convert returns.
    const int status = Convert(mp3Path, wavPath, notify, options);
    // Failures have already sent their own code through ReportFatal.
    if (status == CONVERT_OK)
        Notify(notify, NOTIFY_DONE);
    return status;
}

int AudioConverter::Convert(const char* mp3Path, const char* wavPath, ConverterNotifyProc notify,
                            const ConvertOptions& options) {
    struct stat inputInfo {};
    InputFile input = OpenInput(mp3Path, inputInfo);
    if (!input) {
        // errno is saved before ReportFatal, whose formatting and notification may change it.
        m_systemError = errno;
        ReportFatal(notify, options.diagnostics, NOTIFY_READ_FAILED, kReadOpenFailed, mp3Path);
        return CONVERT_OPEN_FAILED;
    }
    // -1 for unseekable input is passed on to decoding as it is.
    const std::int64_t fileSize = MeasureSize(input.get());

    WavOutput output;
    const auto layout = options.rf64 ? WavOutput::Layout::Rf64WhenLarge : WavOutput::Layout::Plain;
    const auto existing =
        options.replace ? WavOutput::Existing::Replace : WavOutput::Existing::Keep;
    // Opening the MP3 itself for writing would truncate it before a byte was read, whatever the
    // path's spelling.
    if (!output.Open(wavPath, layout, existing, {inputInfo.st_dev, inputInfo.st_ino})) {
        m_systemError = output.Error();
        ReportFatal(notify, options.diagnostics, NOTIFY_WRITE_OPEN_FAILED, kWriteOpenFailed,
                    wavPath);
        return CONVERT_OPEN_FAILED;
    }

    const LameContext lame = StartLame();
    if (!lame) {
        ReportFatal(notify, options.diagnostics, NOTIFY_LAME_FAILED, kLameFailed, nullptr);
        return CONVERT_LAME_FAILED;
    }

    // START is sent only once the input, the output and the library are all ready.
    Notify(notify, NOTIFY_START);
    const Decoded decoding = Decode(input.get(), fileSize, output, notify, options);

    // Each failure below discards the partial output, and a read error outranks the others.
    if (decoding.readFailed) {
        // errno here is whatever the failed rewind left.
        m_systemError = errno;
        output.Discard();
        ReportFatal(notify, options.diagnostics, NOTIFY_READ_FAILED, kReadFailed, mp3Path);
        return CONVERT_OPEN_FAILED;
    }
    if (decoding.undecodable) {
        output.Discard();
        ReportFatal(notify, options.diagnostics, NOTIFY_UNDECODABLE, kUndecodable, mp3Path);
        return CONVERT_UNDECODABLE;
    }
    if (decoding.trimmedAway) {
        output.Discard();
        ReportFatal(notify, options.diagnostics, NOTIFY_NO_SAMPLES, kNoSamples, mp3Path);
        return CONVERT_NO_SAMPLES;
    }
    if (!decoding.hasAudio) {
        output.Discard();
        ReportFatal(notify, options.diagnostics, NOTIFY_NO_AUDIO, kNoAudio, mp3Path);
        return CONVERT_NO_AUDIO;
    }
    // A write failure during decoding skips Finish. Otherwise Finish writes the header with the
    // last frame's rate and channels.
    const WavOutput::Finished finished =
        decoding.writeFailed ? WavOutput::Finished::Failed
                             : output.Finish(decoding.sampleRate, decoding.channels);
    if (finished == WavOutput::Finished::Failed) {
        m_systemError = output.Error();
        // Both are taken before Discard acts on the output.
        m_keptOutput = output.KeptAside();
        output.Discard();
        ReportFatal(notify, options.diagnostics, NOTIFY_WRITE_FAILED, kWriteFailed, wavPath);
        return CONVERT_WRITE_FAILED;
    }
    // The data was written completely but the header's length could not be fixed up, so only a
    // warning is given.
    if (finished == WavOutput::Finished::HeaderKept)
        Diagnose(options.diagnostics, kSeekWarning);
    m_dataBytes = output.DataBytes();
    // 16-bit PCM: 44100 Hz stereo gives 44100*2*2 = 176400 bytes per second, computed in 64 bits.
    m_bytesPerSecond = std::int64_t{decoding.sampleRate} * decoding.channels * 2;
    m_parts = decoding.parts;
    return CONVERT_OK;
}
