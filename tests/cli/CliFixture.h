#pragma once

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Mp3Synth.h"
#include "tests/support/TempDir.h"

// A working directory for runs of velorin-convert, with helpers to lay out inputs and to check
// what the runs left there.
class CliFixture : public testing::Test {
protected:
    // Writes an MP3 at name (relative to the directory), making its folders.
    void MakeMp3(const std::string& name, const Mp3Recipe& recipe = {});
    void MakeFile(const std::string& name, const std::string& content);
    void MakeDir(const std::string& name);

    std::string Path(const std::string& name) const { return m_dir.File(name); }
    Bytes Read(const std::string& name) const { return ReadFileBytes(Path(name)); }
    bool Exists(const std::string& name) const { return FileExists(Path(name)); }

    // The WAV the engine itself writes for the MP3 at name.
    Bytes EngineWav(const std::string& name) const;

    // Every regular file and link below the directory, by relative path.
    std::set<std::string> Files() const;

    CliRun Run(const std::vector<std::string>& args, StderrTo stderrTo = StderrTo::Pipe) const {
        return RunCli(m_dir.Path(), args, stderrTo);
    }

private:
    TempDir m_dir;
};

// Distinct inputs, so that a WAV that lands under another input's name shows.
Mp3Recipe StereoSecond();
Mp3Recipe MonoHalfSecond();
Mp3Recipe LowRateSecond();
