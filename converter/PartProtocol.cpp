/*
 * Defines both the argument list that describes a PartJob and the byte framing of the PartMessages
 * sent down the report pipe. A job is the version argument followed by one name=value argument per
 * table entry, in table order. Parsing rejects any difference in count, order, name, format or
 * range. A message is a kind byte, a 4-byte little-endian payload length and the payload.
 * PartMessageReader::Next parses messages off m_received, waits while one is incomplete and stays
 * broken after a bad header.
 */
#include "converter/PartProtocol.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

// Every number of a job, by the name it goes under, with the largest value it may take. The
// table is both sides' only description of the arguments, so they can't drift apart.
struct JobField {
    const char* name;
    std::int64_t max;
    // get widens the member to 64 bits (a bool to 0 or 1); set narrows a parsed value back with
    // static_cast, so the table's max is what keeps a value in range.
    std::int64_t (*get)(const PartJob&);
    void (*set)(PartJob&, std::int64_t);
};

#define VELORIN_JOB_FIELD(name, max, member)                                                       \
    JobField {                                                                                     \
        name, max, [](const PartJob& job) { return static_cast<std::int64_t>(job.member); },       \
            [](PartJob& job, std::int64_t value) {                                                 \
                job.member = static_cast<decltype(job.member)>(value);                             \
            }                                                                                      \
    }

constexpr std::int64_t kAny = INT64_MAX;
// Also the bound parsing sets on these counts.
constexpr std::int64_t kFrames = 64; // primer, warm-up and check frames: a handful each

const JobField kJobFields[] = {
    VELORIN_JOB_FIELD("reservoir-from", kAny, part.reservoirFrom),
    VELORIN_JOB_FIELD("decode-from", kAny, part.decodeFrom),
    VELORIN_JOB_FIELD("decode-to", kAny, part.decodeTo),
    VELORIN_JOB_FIELD("last", 1, part.last),
    VELORIN_JOB_FIELD("free-length", kMaxMpegFrameLength, part.freeLength),
    VELORIN_JOB_FIELD("primer-frames", kFrames, part.primerFrames),
    VELORIN_JOB_FIELD("warm-frames", kFrames, part.warmFrames),
    VELORIN_JOB_FIELD("check-frames", kFrames, part.checkFrames),
    VELORIN_JOB_FIELD("samples-before", kAny, part.samplesBefore),
    VELORIN_JOB_FIELD("kept-samples", kAny, part.keptSamples),
    VELORIN_JOB_FIELD("output-at", kAny, outputAt),
    VELORIN_JOB_FIELD("skip-bytes", kAny, skipBytes),
    VELORIN_JOB_FIELD("hold-bytes", kAny, holdBytes),
};

#undef VELORIN_JOB_FIELD

std::string VersionArgument() {
    return "--protocol=" + std::to_string(kPartProtocolVersion);
}

// A message is its kind (1 byte), its payload's length (4 bytes) and the payload; numbers are
// little-endian, as both ends are the same machine's programs but a fixed order costs nothing.
constexpr std::size_t kMessageHeaderSize = 5;
// A Done message's check is two frames of stereo samples, well below this.
constexpr std::uint32_t kMaxPayload = 1 << 20;

// Lowest byte first: 0x0102 in 4 bytes becomes 02 01 00 00.
void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::uint64_t GetLe(const char* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

} // namespace

std::vector<std::string> PartJobArguments(const PartJob& job) {
    std::vector<std::string> arguments{VersionArgument()};
    for (const JobField& field : kJobFields)
        arguments.push_back(std::string(field.name) + "=" + std::to_string(field.get(job)));
    return arguments;
}

std::optional<PartJob> ParsePartJob(const std::vector<std::string>& arguments) {
    constexpr std::size_t kFields = std::size(kJobFields);
    // A count or version that differs means a job of another build, rejected before any field is
    // read.
    if (arguments.size() != 1 + kFields || arguments[0] != VersionArgument())
        return std::nullopt;
    PartJob job;
    // Each field once, in the order the table gives: anything else is not a job of this version.
    for (std::size_t i = 0; i < kFields; ++i) {
        const std::string& argument = arguments[1 + i];
        const std::string_view name = kJobFields[i].name;
        // Needs at least one character after "=", so "last=" is rejected while "last=1" passes.
        if (argument.size() <= name.size() + 1 || argument.compare(0, name.size(), name) != 0 ||
            argument[name.size()] != '=')
            return std::nullopt;
        const char* const begin = argument.data() + name.size() + 1;
        const char* const end = argument.data() + argument.size();
        std::int64_t value = 0;
        // from_chars accepts a leading "-", so negatives reach the range check below; stop != end
        // rejects trailing text such as "12x"; a value beyond 64 bits reports result_out_of_range.
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || stop != end || value < 0 || value > kJobFields[i].max)
            return std::nullopt;
        kJobFields[i].set(job, value);
    }
    return job;
}

std::string EncodePartMessage(const PartMessage& message) {
    std::string payload;
    switch (message.kind) {
    case PartMessage::Kind::Progress:
        PutLe(payload, static_cast<std::uint64_t>(message.bytesRead), 8);
        break;
    case PartMessage::Kind::Done:
        PutLe(payload, static_cast<std::uint64_t>(message.written), 8);
        PutLe(payload, static_cast<std::uint32_t>(message.sampleRate), 4);
        PutLe(payload, static_cast<std::uint32_t>(message.channels), 4);
        // The check samples follow the 16 fixed bytes raw, with no length of their own: the
        // payload length bounds them.
        payload.append(reinterpret_cast<const char*>(message.check.data()), message.check.size());
        break;
    case PartMessage::Kind::Failed:
        payload = message.reason;
        break;
    }
    std::string out;
    out.push_back(static_cast<char>(message.kind));
    PutLe(out, payload.size(), 4);
    return out + payload;
}

std::optional<PartMessage> PartMessageReader::Next() {
    if (m_broken || m_received.size() < kMessageHeaderSize)
        return std::nullopt;
    const auto kind = static_cast<PartMessage::Kind>(m_received[0]);
    const auto size = static_cast<std::uint32_t>(GetLe(m_received.data() + 1, 4));
    // Fixed payload sizes: Progress 8, Done 16 (written 8, rate 4, channels 4), Failed 0.
    const std::size_t fixed = kind == PartMessage::Kind::Progress ? 8
                              : kind == PartMessage::Kind::Done   ? 16
                                                                  : 0;
    const bool known = kind == PartMessage::Kind::Progress || kind == PartMessage::Kind::Done ||
                       kind == PartMessage::Kind::Failed;
    // Checked from the header alone, before waiting for the payload, so a corrupt length can't
    // leave the reader waiting for bytes that never come. Once broken, every later call returns
    // nothing.
    if (!known || size > kMaxPayload || size < fixed ||
        (kind == PartMessage::Kind::Progress && size != fixed)) {
        m_broken = true;
        return std::nullopt;
    }
    if (m_received.size() < kMessageHeaderSize + size)
        return std::nullopt;
    const char* const payload = m_received.data() + kMessageHeaderSize;
    PartMessage message;
    message.kind = kind;
    switch (kind) {
    case PartMessage::Kind::Progress:
        message.bytesRead = static_cast<std::int64_t>(GetLe(payload, 8));
        break;
    case PartMessage::Kind::Done:
        message.written = static_cast<std::int64_t>(GetLe(payload, 8));
        message.sampleRate = static_cast<int>(GetLe(payload + 8, 4));
        message.channels = static_cast<int>(GetLe(payload + 12, 4));
        // The check is whatever follows the fixed part: a 4624-byte payload gives a 4608-byte
        // check.
        message.check.assign(payload + fixed, payload + size);
        break;
    case PartMessage::Kind::Failed:
        message.reason.assign(payload, size);
        break;
    }
    // Drops the consumed message so the next call starts at the following one.
    m_received.erase(0, kMessageHeaderSize + size);
    return message;
}
