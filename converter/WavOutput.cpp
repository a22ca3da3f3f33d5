#include "converter/WavOutput.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "converter/ConversionMath.h"
#include "converter/WavHeader.h"

namespace {

// Stands in the header until the real length is known.
constexpr std::uint32_t kProvisionalDataLength = 0x7FFFFFFF;

} // namespace

bool WavOutput::Open(const char* path, Layout layout, Existing existing,
                     OutputPlacement::FileId input) {
    m_layout = layout;
    if (!m_place.Open(path, existing, input)) {
        m_error = m_place.Error();
        return false;
    }
    // The stream writes through a copy of the descriptor, so that closing it leaves the
    // placement's own for putting the file in place.
    const int fd = fcntl(m_place.Descriptor(), F_DUPFD_CLOEXEC, 0);
    m_file.reset(fd >= 0 ? fdopen(fd, "wb") : nullptr);
    if (!m_file) {
        Fail();
        if (fd >= 0)
            close(fd);
        m_place.Discard();
        return false;
    }
    std::setvbuf(m_file.get(), m_buffer, _IOFBF, sizeof m_buffer);
    return true;
}

void WavOutput::WriteProvisionalHeader(int sampleRate, int channels) {
    WriteHeader(kProvisionalDataLength, sampleRate, channels);
}

bool WavOutput::Append(const unsigned char* data, std::size_t size) {
    const std::size_t written = std::fwrite(data, 1, size, m_file.get());
    m_dataBytes += static_cast<std::int64_t>(written);
    return written == size || Fail();
}

WavOutput::Finished WavOutput::Finish(int sampleRate, int channels) {
    // Flushing first keeps a failed write from passing for a failed seek.
    if (std::fflush(m_file.get()) != 0) {
        Fail();
        return Finished::Failed;
    }
    Finished result = Finished::Complete;
    if (!m_place.CanSeekBack() || fseeko(m_file.get(), m_place.Start(), SEEK_SET) != 0) {
        result = Finished::HeaderKept;
    } else {
        // The length counts the bytes written rather than samples times the last frame's
        // channel count: should a stream change its channel count, the two differ, and a header
        // that claims more or less than the file holds breaks every reader.
        WriteHeader(m_dataBytes, sampleRate, channels);
    }
    if (std::fclose(m_file.release()) != 0) {
        Fail();
        return Finished::Failed;
    }
    if (!m_place.Place()) {
        m_error = m_place.Error();
        return Finished::Failed;
    }
    return result;
}

int WavOutput::AsideDescriptor() const {
    return m_place.IsAside() && m_file ? m_place.Descriptor() : -1;
}

int WavOutput::HeaderSize() const {
    return m_layout == Layout::Rf64WhenLarge ? kRf64HeaderSize : kWaveHeaderSize;
}

bool WavOutput::Flush() {
    return std::fflush(m_file.get()) == 0 || Fail();
}

bool WavOutput::Restart() {
    m_dataBytes = 0;
    return Flush() && (ftruncate(fileno(m_file.get()), 0) == 0 || Fail()) &&
           (fseeko(m_file.get(), 0, SEEK_SET) == 0 || Fail());
}

void WavOutput::Discard() {
    m_file.reset();
    m_place.Discard();
}

void WavOutput::WriteHeader(std::int64_t dataLength, int sampleRate, int channels) {
    if (m_layout == Layout::Rf64WhenLarge)
        WriteRf64ReadyHeader(m_file.get(), static_cast<std::uint64_t>(dataLength), sampleRate,
                             channels);
    else
        WritePcmWaveHeader(m_file.get(), WaveDataLength(dataLength), sampleRate, channels);
}

bool WavOutput::Fail() {
    m_error = errno;
    return false;
}
