#pragma once

#include <cstddef>

// Whether data, the first bytes of an input, starts a container of audio and video streams: an
// AVI file, an MPEG program or transport stream, Matroska or WebM, MP4 or QuickTime, ASF or
// Flash video. Their MP3 tracks lie in packets among other data, which the decoder would take
// for a stream broken every few hundred bytes: taking the audio out is another program's job.
bool IsMediaContainer(const unsigned char* data, std::size_t size);
