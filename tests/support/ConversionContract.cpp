/*
 * Checks one conversion's result against the engine's contract. FindContractViolation first
 * rejects any status outside the known set. It then compares the input's bytes with those recorded
 * before the run. Last, the status decides whether a WAV may exist, and on success CheckWav checks
 * its header. Each step returns its first message, so a run reports one fault at most.
 */
#include "tests/support/ConversionContract.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <sys/stat.h>

#include "converter/AudioConverter.h"
#include "tests/support/WavFile.h"

namespace {

constexpr std::array<std::uint32_t, 9> kMpegRates = {8000,  11025, 12000, 16000, 22050,
                                                     24000, 32000, 44100, 48000};

// This expects the 44-byte header layout. A 1,044-byte file needs riffSize 1,036 and dataSize
// 1,000, so a WAV with any extra chunk fails here.
std::string CheckWav(const std::string& path) {
    WavFile wav;
    if (!ReadWavFile(path, wav))
        return "the WAV has no valid RIFF/WAVE header";
    if (wav.riffSize != wav.fileSize - 8)
        return "the RIFF size does not match the file's length";
    if (wav.dataSize != wav.fileSize - 44)
        return "the data size does not match the file's length";
    if (wav.dataSize == 0)
        return "the WAV holds no samples";
    if (wav.channels != 1 && wav.channels != 2)
        return "the WAV has " + std::to_string(wav.channels) + " channels";
    if (std::find(kMpegRates.begin(), kMpegRates.end(), wav.sampleRate) == kMpegRates.end())
        return "the WAV's sample rate " + std::to_string(wav.sampleRate) + " is no MPEG rate";
    // For stereo at 44100 Hz, blockAlign must be 4 and byteRate 176400.
    if (wav.formatChunkSize != 16 || wav.formatTag != 1 || wav.bitsPerSample != 16 ||
        wav.blockAlign != wav.channels * 2 || wav.byteRate != wav.sampleRate * wav.blockAlign)
        return "the WAV's format chunk is not 16-bit PCM of its own rate and channels";
    return {};
}

} // namespace

std::string FindContractViolation(const ConversionResult& result) {
    switch (result.status) {
    case CONVERT_OK:
    case CONVERT_OPEN_FAILED:
    case CONVERT_LAME_FAILED:
    case CONVERT_WRITE_FAILED:
    case CONVERT_NO_AUDIO:
    case CONVERT_NO_SAMPLES:
    case CONVERT_UNDECODABLE:
        break;
    default:
        return "undefined status " + std::to_string(result.status);
    }
    if (ReadFileBytes(result.inputPath) != result.inputBefore)
        return "the input changed";

    struct stat info {};
    // lstat, so even a dangling symlink at the output path counts as a WAV that is there.
    const bool wavExists = lstat(result.outputPath.c_str(), &info) == 0;
    if (result.status == CONVERT_OK)
        return wavExists ? CheckWav(result.outputPath) : "status 0 but no WAV";
    // A failed LAME start may leave the WAV only as an empty file.
    if (result.status == CONVERT_LAME_FAILED)
        return wavExists && info.st_size != 0 ? "a failed LAME start left a non-empty WAV" : "";
    return wavExists ? "status " + std::to_string(result.status) + " left a WAV behind" : "";
}
