#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "converter/SplitPlan.h"

// What a conversion and the worker that decodes one part of its input say to each other: the
// worker's arguments, and the messages it sends back on its standard output. Both sides link
// this one module, and the version travels with the arguments, so a worker from another build
// refuses the job instead of misreading it.

inline constexpr int kPartProtocolVersion = 1;

// The descriptors a worker inherits: the input, read at the offsets the job gives, and the WAV,
// written at them. Neither is opened again by name.
inline constexpr int kPartInputFd = 3;
inline constexpr int kPartOutputFd = 4;

// What one worker decodes: a part of the input into its place in the WAV.
struct PartJob {
    SplitPart part;
    std::int64_t outputAt = 0;  // where the part's first kept byte goes
    std::int64_t skipBytes = 0; // the encoder's delay, cut from the first part's start
    std::int64_t holdBytes = 0; // the encoder's padding, cut from the last part's end
};

std::vector<std::string> PartJobArguments(const PartJob& job);
// The job the arguments after the program's name describe; nothing when they are not one of
// this version.
std::optional<PartJob> ParsePartJob(const std::vector<std::string>& arguments);

struct PartMessage {
    enum class Kind : unsigned char { Progress = 1, Done = 2, Failed = 3 };
    Kind kind = Kind::Progress;
    std::int64_t bytesRead = 0; // Progress: of the input, from the part's first frame on
    std::int64_t written = 0;   // Done: bytes of samples written into the WAV
    int sampleRate = 0;         // Done: of the last frame decoded, which a final header gives
    int channels = 0;
    std::vector<unsigned char> check; // Done: the samples of the frames it shares with the part
                                      // before, as that part wrote them if all went right
    std::string reason;               // Failed
};

// A message as it goes down the pipe: its kind, its payload's length and the payload.
std::string EncodePartMessage(const PartMessage& message);

// Takes a worker's messages out of what arrives from its pipe, in pieces of any size.
class PartMessageReader {
public:
    void Feed(const char* data, std::size_t size) { m_received.append(data, size); }
    // The next whole message; nothing until one has arrived, and nothing ever again once the
    // bytes are not a message.
    std::optional<PartMessage> Next();
    bool Broken() const { return m_broken; }
    // Bytes of a message that has not arrived whole.
    bool Pending() const { return !m_received.empty(); }

private:
    std::string m_received;
    bool m_broken = false;
};
