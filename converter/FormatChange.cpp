/*
 * Brings decoded frames whose sample rate or channel count differs from the WAV's to the WAV's
 * format, and appends them to the output as 16-bit little-endian bytes. Write first tallies each
 * frame by its own format, then copies or averages its channels into m_interleaved. Frames already
 * at the WAV's rate go straight out, after any output the resampler still holds. Frames at another
 * rate go through a libsoxr resampler that is made on first use for that input rate, and
 * EndStretch flushes and deletes it before frames at another rate or at the WAV's rate are
 * written. Report turns the tallies into one line for each run of frames in a single format.
 */
#include "converter/FormatChange.h"

#include <cstdio>

#include <soxr.h>

namespace {

std::string ChannelsName(int channels) {
    return channels == 1 ? "mono" : "stereo";
}

// Interleaved samples to the WAV as it holds them: 16-bit little-endian.
bool PutSamples(SampleSink& output, const short* samples, std::size_t count,
                std::vector<unsigned char>& bytes) {
    bytes.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto sample = static_cast<unsigned short>(samples[i]);
        bytes[2 * i] = static_cast<unsigned char>(sample);
        bytes[2 * i + 1] = static_cast<unsigned char>(sample >> 8);
    }
    // An empty batch does not call Append.
    return count == 0 || output.Append(bytes.data(), bytes.size());
}

} // namespace

FormatChange::~FormatChange() {
    soxr_delete(m_resampler);
}

bool FormatChange::Write(SampleSink& output, const short* left, const short* right, int samples,
                         int channels, int rate) {
    // The tally is taken before any conversion, so it records the frame even when writing it then
    // fails.
    Count(rate, channels, samples);
    const auto count = static_cast<std::size_t>(samples);
    m_interleaved.resize(count * static_cast<std::size_t>(m_channels));
    for (std::size_t i = 0; i < count; ++i) {
        if (m_channels == 2) {
            m_interleaved[2 * i] = left[i];
            // A mono frame fills both channels of a stereo WAV with its one channel.
            m_interleaved[2 * i + 1] = channels == 2 ? right[i] : left[i];
        } else {
            // The mean of the two, rounded down: exact where the channels are alike.
            m_interleaved[i] =
                channels == 2 ? static_cast<short>((left[i] + right[i]) >> 1) : left[i];
        }
    }
    if (rate != m_rate)
        return Resample(output, m_interleaved.data(), count, rate);
    // A frame at the WAV's rate can follow resampled frames, and flushing the resampler first
    // keeps the samples in order.
    if (!EndStretch(output))
        return false;
    return PutSamples(output, m_interleaved.data(), m_interleaved.size(), m_bytes);
}

bool FormatChange::Resample(SampleSink& output, const short* interleaved, std::size_t samples,
                            int rate) {
    // A resampler built for another input rate is flushed and dropped, so that a new one can be
    // made for this rate.
    if (m_resampler != nullptr && m_resamplerRate != rate && !EndStretch(output))
        return false;
    if (m_resampler == nullptr) {
        // No dither: the same input gives the same WAV on every run.
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        io.flags |= SOXR_NO_DITHER;
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
        soxr_error_t error = nullptr;
        m_resampler = soxr_create(rate, m_rate, static_cast<unsigned>(m_channels), &error, &io,
                                  &quality, nullptr);
        if (error != nullptr)
            return false;
        m_resamplerRate = rate;
    }
    // Input of nullptr and no length flushes what the resampler holds.
    for (bool more = true; more;) {
        // This is room for the input's share at the output rate plus slack. For example, 1152
        // samples going from 22050 Hz to 44100 Hz give 2304 + 4096 = 6400 per channel.
        const std::size_t room =
            samples * static_cast<std::size_t>(m_rate) / static_cast<std::size_t>(rate) + 4096;
        m_resampled.resize(room * static_cast<std::size_t>(m_channels));
        std::size_t taken = 0;
        std::size_t made = 0;
        if (soxr_process(m_resampler, interleaved, samples, &taken, m_resampled.data(), room,
                         &made) != nullptr)
            return false;
        if (!PutSamples(output, m_resampled.data(), made * static_cast<std::size_t>(m_channels),
                        m_bytes))
            return false;
        // A flush goes on until the resampler yields nothing. Feeding goes on until the resampler
        // has taken every input sample.
        more = interleaved == nullptr ? made > 0 : taken < samples;
        if (interleaved != nullptr) {
            interleaved += taken * static_cast<std::size_t>(m_channels);
            samples -= taken;
        }
    }
    return true;
}

bool FormatChange::EndStretch(SampleSink& output) {
    if (m_resampler == nullptr)
        return true;
    // The null input makes Resample flush, draining everything still held before the resampler is
    // deleted.
    const bool flushed = Resample(output, nullptr, 0, m_resamplerRate);
    soxr_delete(m_resampler);
    m_resampler = nullptr;
    return flushed;
}

void FormatChange::Count(int rate, int channels, int samples) {
    // Frames in a row that share a format add to one entry. A new format, or a return to an
    // earlier one, opens a new entry.
    if (m_converted.empty() || m_converted.back().rate != rate ||
        m_converted.back().channels != channels)
        m_converted.push_back({rate, channels, 0});
    m_converted.back().samples += samples;
}

std::vector<std::string> FormatChange::Report() const {
    std::vector<std::string> lines;
    for (const Converted& part : m_converted) {
        std::string how;
        // A change is named only when it differs from the WAV's format. For example, 22050 Hz mono
        // in a 44100 Hz stereo WAV reads "made stereo and resampled to 44100 Hz".
        if (part.channels != m_channels)
            how = "made " + ChannelsName(m_channels);
        if (part.rate != m_rate)
            how += (how.empty() ? "" : " and ") + std::string("resampled to ") +
                   std::to_string(m_rate) + " Hz";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f s",
                      static_cast<double>(part.samples) / part.rate);
        lines.push_back(std::string(seconds) + " of " + ChannelsName(part.channels) + " at " +
                        std::to_string(part.rate) + " Hz " + how);
    }
    return lines;
}
