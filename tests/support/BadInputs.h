#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/RunAsNobody.h"

// How converting a bad input must end. The engine's statuses tell the two kinds of -1 apart only
// by their messages, so the table names them separately.
enum class BadInputOutcome {
    Converts,         // 0
    InputUnreadable,  // -1, "can't be open for read"
    OutputUnopenable, // -1, "can't be open for write"
    OutputUnwritable, // -3, "can't be written completely"
    NoAudio,          // -4, "holds no mp3 audio that can be decoded"
};

// One bad input laid out in a directory, and what converting it must leave.
struct BadInput {
    std::string dir;
    std::string mp3Path;
    std::string wavPath;

    // Rows that convert: the samples per channel the WAV must hold, and the MP3 bytes whose
    // decode in one go the WAV's data must equal. Rows without audio: the bytes the decoder is
    // fed, in which no decoder may find a frame.
    std::int64_t samples = 0;
    Bytes audio;

    // Why velorin-convert -o WAV MP3 turns the input down, after "velorin-convert: MP3: ".
    std::string cliReason;

    // What was there before the run, recorded by LayOut.
    Bytes mp3Before;
    bool wavExisted = false;
    struct stat wavBefore {};
    Bytes wavBytesBefore; // when the WAV was a regular file
    std::set<std::string> entriesBefore;
};

struct BadInputRow {
    std::string name;
    BadInputOutcome outcome = BadInputOutcome::Converts;
    // Root reads and writes past permission bits: such a row only shows its fault when the
    // conversion runs as the ordinary user nobody.
    bool unprivileged = false;
    // Fills in the paths and expectations and makes the files, below input.dir.
    bool (*build)(BadInput& input) = nullptr;
    // When not 0, the conversion runs with the process's file size limit lowered to this.
    rlim_t fileSizeLimit = 0;
};

// The rows live in the global namespace, where GoogleTest looks for their PrintTo.
using velorin_test::PrintTo;

std::vector<BadInputRow> BadInputRows();

// Calls run under the row's file size limit, where writing past it fails with EFBIG instead of
// killing the process. False, without calling run, when the limit can't be set.
bool RunUnderRowLimits(const BadInputRow& row, const std::function<void()>& run);

// Builds the row's input in dir (an empty directory) and records what is there before the run.
bool LayOut(const BadInputRow& row, const std::string& dir, BadInput& input);

int ExpectedStatus(BadInputOutcome outcome);

// The engine's fatal message for the row, cut as its 1000-byte buffer cuts it; empty for rows
// that convert.
std::string ExpectedMessage(BadInputOutcome outcome, const BadInput& input);

// The first way what a run left on disk differs from what the row expects, or an empty string:
// the MP3 byte-identical, the directory holding what it held (and the WAV when the row
// converts), a WAV that is valid and holds the expected samples, and an output that existed
// before (a device, the MP3 itself) still the same file.
std::string FindDiskViolation(const BadInputRow& row, const BadInput& input);
