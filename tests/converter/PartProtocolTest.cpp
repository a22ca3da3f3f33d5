// A worker's arguments and messages come out on the other side as they went in, and anything
// else is refused rather than misread.

#include "converter/PartProtocol.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

// Every field different from every other, so that two swapped fields show.
PartJob SampleJob() {
    PartJob job;
    job.part.reservoirFrom = 1'000'001;
    job.part.decodeFrom = 1'000'402;
    // Above 2^32 (4'294'967'296), so a field carried in 32 bits would come back changed.
    job.part.decodeTo = 9'876'543'210;
    job.part.last = true;
    job.part.freeLength = 417;
    job.part.primerFrames = 3;
    job.part.warmFrames = 2;
    job.part.checkFrames = 4;
    job.part.samplesBefore = 123'456'789;
    // Also past 32 bits; it is checked on its own after the round trip.
    job.part.keptSamples = 5'000'000'001;
    // 80 + 493'827'156 = 493'827'236, derived from samplesBefore's value yet equal to no other
    // field.
    job.outputAt = 80 + 123'456'789 * 4;
    job.skipBytes = 2'116;
    job.holdBytes = 3'310;
    return job;
}

TEST(PartJobTest, ArgumentsGiveBackTheJob) {
    const PartJob job = SampleJob();
    const std::optional<PartJob> parsed = ParsePartJob(PartJobArguments(job));
    ASSERT_TRUE(parsed.has_value());
    // Written out again, a field read into the wrong place would show.
    EXPECT_EQ(PartJobArguments(*parsed), PartJobArguments(job));
    // Checked directly as well, so the test does not rest on PartJobArguments alone: one value
    // beyond 32 bits and one small one.
    EXPECT_EQ(parsed->part.keptSamples, 5'000'000'001);
    EXPECT_EQ(parsed->part.primerFrames, 3);
}

// Each spoil is a lambda that captures nothing, which is what lets it convert to this plain
// function pointer.
struct RefusedCase {
    std::string name;
    // Turns the arguments of a good job into those of no job.
    std::vector<std::string> (*spoil)(std::vector<std::string>);
};

std::vector<RefusedCase> RefusedCases() {
    return {
        {"AnotherVersion",
         [](std::vector<std::string> args) {
             // NoVersion's erase of the first argument shows that index 0 holds the protocol
             // argument; here it is kept but names another version.
             args[0] = "--protocol=0";
             return args;
         }},
        {"NoVersion",
         [](std::vector<std::string> args) {
             args.erase(args.begin());
             return args;
         }},
        {"FieldMissing",
         [](std::vector<std::string> args) {
             args.pop_back();
             return args;
         }},
        {"FieldAdded",
         [](std::vector<std::string> args) {
             args.push_back("extra=1");
             return args;
         }},
        {"FieldsSwapped",
         [](std::vector<std::string> args) {
             // Both arguments stay well formed and keep their names, so only a parser that holds
             // fields to their order refuses this.
             std::swap(args[1], args[2]);
             return args;
         }},
        {"Negative",
         [](std::vector<std::string> args) {
             // Index 1 is the reservoir-from field, which the next three rows also spoil.
             args[1] = "reservoir-from=-1";
             return args;
         }},
        {"NotANumber",
         [](std::vector<std::string> args) {
             args[1] = "reservoir-from=12x";
             return args;
         }},
        {"EmptyValue",
         [](std::vector<std::string> args) {
             args[1] = "reservoir-from=";
             return args;
         }},
        {"BeyondItsRange",
         [](std::vector<std::string> args) {
             for (std::string& arg : args) {
                 // rfind with position 0 only matches at the start, which makes it a starts-with
                 // test.
                 if (arg.rfind("primer-frames=", 0) == 0)
                     arg = "primer-frames=4294967299";
             }
             return args;
         }},
        {"TooLargeForAnyField",
         [](std::vector<std::string> args) {
             // Larger than 2^64 - 1 (18'446'744'073'709'551'615), so it overflows even a 64-bit
             // field.
             args[1] = "reservoir-from=99999999999999999999";
             return args;
         }},
    };
}

class PartJobRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(PartJobRefusedTest, IsNoJob) {
    // A good job's arguments, spoiled by the row, then parsed.
    EXPECT_FALSE(ParsePartJob(GetParam().spoil(PartJobArguments(SampleJob()))).has_value());
}

INSTANTIATE_TEST_SUITE_P(Arguments, PartJobRefusedTest, testing::ValuesIn(RefusedCases()),
                         RowName());

struct MessageCase {
    std::string name;
    PartMessage message;
};

std::vector<MessageCase> MessageCases() {
    PartMessage progress;
    // Beyond 32 bits, like the job's counts.
    progress.bytesRead = 7'000'000'123;
    PartMessage done;
    done.kind = PartMessage::Kind::Done;
    // 2^32 + 4, just past what 32 bits hold.
    done.written = 4'294'967'300;
    done.sampleRate = 22050;
    done.channels = 2;
    // The cast wraps i * 31 modulo 256, and because 31 is odd each run of 256 values covers every
    // byte value; 4608 is 18 such runs.
    for (int i = 0; i < 4608; ++i)
        done.check.push_back(static_cast<unsigned char>(i * 31));
    PartMessage doneWithoutCheck = done;
    // An empty check must come back empty, not be lost or misread as the fields that follow.
    doneWithoutCheck.check.clear();
    PartMessage failed;
    failed.kind = PartMessage::Kind::Failed;
    failed.reason = "can't write the WAV: No space left on device";
    return {{"Progress", progress},
            {"Done", done},
            {"DoneWithoutCheck", doneWithoutCheck},
            {"Failed", failed}};
}

class PartMessageTest : public testing::TestWithParam<MessageCase> {};

// Pipes hand over what they hold: a message arrives in pieces, or several in one read.
TEST_P(PartMessageTest, ArrivesWholeFromAnyPieces) {
    const PartMessage& sent = GetParam().message;
    // Two copies back to back, so the reader has to find where the first one ends.
    const std::string bytes = EncodePartMessage(sent) + EncodePartMessage(sent);
    // A piece of 1 splits every byte, 7 cuts across message boundaries at uneven points, and the
    // whole size delivers both messages in one Feed.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        PartMessageReader reader;
        std::vector<PartMessage> received;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            reader.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
            // Drained after every Feed, because one Feed can complete more than one message.
            while (std::optional<PartMessage> message = reader.Next())
                received.push_back(*message);
        }
        EXPECT_FALSE(reader.Broken());
        // Pending false means no partial bytes are left over after the second message.
        EXPECT_FALSE(reader.Pending());
        ASSERT_EQ(received.size(), 2u);
        for (const PartMessage& message : received) {
            EXPECT_EQ(message.kind, sent.kind);
            EXPECT_EQ(message.bytesRead, sent.bytesRead);
            EXPECT_EQ(message.written, sent.written);
            EXPECT_EQ(message.sampleRate, sent.sampleRate);
            EXPECT_EQ(message.channels, sent.channels);
            EXPECT_EQ(message.check, sent.check);
            EXPECT_EQ(message.reason, sent.reason);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PartMessageTest, testing::ValuesIn(MessageCases()), RowName());

struct BrokenCase {
    std::string name;
    std::string bytes;
};

std::vector<BrokenCase> BrokenCases() {
    using namespace std::string_literals;
    return {
        {"UnknownKind", "\x09\x00\x00\x00\x00"s},
        {"ProgressOfTheWrongSize", "\x01\x04\x00\x00\x00\x01\x02\x03\x04"s},
        {"DoneShorterThanItsNumbers", "\x02\x08\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08"s},
        {"PayloadBeyondAnyMessage", "\x03\xFF\xFF\xFF\x7F"s},
    };
}

class BrokenMessageTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMessageTest, BreaksTheReader) {
    PartMessageReader reader;
    const std::string& bytes = GetParam().bytes;
    // Each row is fed in a single Feed, so the reader has every byte at once and cannot be waiting
    // for more.
    reader.Feed(bytes.data(), bytes.size());
    // Refused outright: the reader yields nothing rather than a misread message.
    EXPECT_FALSE(reader.Next().has_value());
    EXPECT_TRUE(reader.Broken());
    // Nothing after it is trusted either.
    const std::string good = EncodePartMessage(PartMessage{});
    reader.Feed(good.data(), good.size());
    EXPECT_FALSE(reader.Next().has_value());
}

INSTANTIATE_TEST_SUITE_P(Bytes, BrokenMessageTest, testing::ValuesIn(BrokenCases()), RowName());

} // namespace
