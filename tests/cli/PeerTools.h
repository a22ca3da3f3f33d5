#pragma once

#include <string>

#include <gtest/gtest.h>

// The general-purpose programs the command is held to (lame, ffmpeg), found on PATH; empty when
// one is not installed. The test command installs them, so a test that needs one fails loudly
// without it rather than passing untested.
std::string FindPeerTool(const std::string& name);

// Decodes mp3 into wav (both inside dir) with `lame --decode`, which cuts the encoder's delay and
// padding by the stream's LAME tag; a failure that says why when lame is missing or fails.
testing::AssertionResult LameDecode(const std::string& dir, const std::string& mp3,
                                    const std::string& wav);
