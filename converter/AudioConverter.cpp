#include "converter/AudioConverter.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <lame/lame.h>

#include "converter/Mp3Decoding.h"
#include "converter/Notification.h"

namespace {

constexpr char kReadOpenFailed[] = "FATAL ERROR: file '%s' can't be open for read. Aborting!\n";
constexpr char kWriteOpenFailed[] = "FATAL ERROR: file '%s' can't be open for write. Aborting!\n";
constexpr char kLameFailed[] =
    "FATAL ERROR: parameters failed to initialize properly in lame. Aborting!\n";
constexpr char kWriteFailed[] = "FATAL ERROR: file '%s' can't be written completely. Aborting!\n";
constexpr char kNoAudio[] = "FATAL ERROR: file '%s' holds no mp3 audio that can be decoded. "
                            "Aborting!\n";
constexpr char kSeekWarning[] = "WARNING: can't seek back to adjust length in wave header!";

constexpr std::size_t kStreamBufferSize = 64 * 1024;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::int64_t MeasureSize(std::FILE* input) {
    fseeko(input, 0, SEEK_END);
    const std::int64_t size = ftello(input);
    fseeko(input, 0, SEEK_SET);
    return size;
}

// Removes what is left of a failed run's WAV file, but only while the path still leads to the
// regular file the run created or truncated: a device, or a file put there since, stays.
void RemoveOutput(const char* wavPath, const struct stat& written) {
    if (!S_ISREG(written.st_mode))
        return;
    char* resolved = realpath(wavPath, nullptr);
    if (resolved == nullptr)
        return;
    struct stat now {};
    if (lstat(resolved, &now) == 0 && S_ISREG(now.st_mode) && SameFile(now, written))
        unlink(resolved);
    std::free(resolved);
}

} // namespace

void AudioConverter::ReportFatal(ConverterNotifyProc notify, UINT code, const char* format,
                                 const char* path) {
    Notify(notify, code);
    std::snprintf(m_szMessage, sizeof m_szMessage, format, path);
    std::printf("%s\n", m_szMessage);
}

int AudioConverter::ConvertFile(const char* mp3Path, const char* wavPath,
                                ConverterNotifyProc notify, const ConvertOptions& options) {
    // Frames are a few KiB each: a larger stream buffer turns a long conversion's tens of
    // thousands of system calls into a few thousand. The input is read in large blocks already.
    char outputBuffer[kStreamBufferSize];

    std::FILE* input = std::fopen(mp3Path, "rb");
    struct stat inputStat {};
    // A directory opens for reading here but yields no bytes: it is no more readable than a
    // missing file.
    if (input != nullptr && (fstat(fileno(input), &inputStat) != 0 || S_ISDIR(inputStat.st_mode))) {
        std::fclose(input);
        input = nullptr;
    }
    if (input == nullptr) {
        ReportFatal(notify, NOTIFY_READ_FAILED, kReadOpenFailed, mp3Path);
        return CONVERT_OPEN_FAILED;
    }
    const std::int64_t fileSize = MeasureSize(input);

    // Opening the MP3 itself for writing would truncate it before a byte was read.
    struct stat existing {};
    const bool isInput = stat(wavPath, &existing) == 0 && SameFile(existing, inputStat);
    std::FILE* output = isInput ? nullptr : std::fopen(wavPath, "wb");
    if (output == nullptr) {
        ReportFatal(notify, NOTIFY_WRITE_OPEN_FAILED, kWriteOpenFailed, wavPath);
        std::fclose(input);
        return CONVERT_OPEN_FAILED;
    }
    struct stat written {};
    fstat(fileno(output), &written);
    std::setvbuf(output, outputBuffer, _IOFBF, sizeof outputBuffer);

    lame_t lame = lame_init();
    if (lame != nullptr)
        lame_set_decode_only(lame, 1);
    if (lame == nullptr || lame_init_params(lame) == -1) {
        ReportFatal(notify, NOTIFY_LAME_FAILED, kLameFailed, nullptr);
        if (lame != nullptr)
            lame_close(lame);
        std::fclose(input);
        std::fclose(output);
        return CONVERT_LAME_FAILED;
    }

    hip_t decoder = hip_decode_init();
    Mp3Decoding decoding(input, output, fileSize, notify, options.gapless);
    Notify(notify, NOTIFY_START);
    decoding.Run(decoder);

    const bool hasAudio = decoding.HasAudio();
    bool writeFailed = decoding.WriteFailed();
    if (hasAudio && !writeFailed) {
        // Flushing first keeps a failed write from passing for a failed seek.
        writeFailed = std::fflush(output) != 0;
        if (!writeFailed) {
            if (fseeko(output, 0, SEEK_SET) == 0)
                decoding.WriteFinalHeader();
            else
                std::printf("%s\n", kSeekWarning);
        }
    }

    hip_decode_exit(decoder);
    lame_close(lame);
    std::fclose(input);
    writeFailed = std::ferror(output) != 0 || writeFailed;
    writeFailed = std::fclose(output) != 0 || writeFailed;

    if (!hasAudio) {
        RemoveOutput(wavPath, written);
        ReportFatal(notify, NOTIFY_NO_AUDIO, kNoAudio, mp3Path);
        return CONVERT_NO_AUDIO;
    }
    if (writeFailed) {
        RemoveOutput(wavPath, written);
        ReportFatal(notify, NOTIFY_WRITE_FAILED, kWriteFailed, wavPath);
        return CONVERT_WRITE_FAILED;
    }
    Notify(notify, NOTIFY_DONE);
    return CONVERT_OK;
}
