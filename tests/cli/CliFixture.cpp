/*
 * Lays out inputs in the fixture's temporary directory and reads back what runs of the command
 * left there. The Make helpers create any missing parent folders first, so nested names work.
 * EngineWav converts in a scratch directory of its own, so its reference WAV never appears in
 * Files(). StereoSecond is the recipe's defaults; the other two recipes change channels, bitrate,
 * length or sample rate.
 */
#include "tests/cli/CliFixture.h"

#include <filesystem>

#include "converter/AudioConverter.h"

namespace fs = std::filesystem;

void CliFixture::MakeMp3(const std::string& name, const Mp3Recipe& recipe) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    ASSERT_TRUE(WriteMp3File(Path(name).c_str(), recipe)) << name;
}

void CliFixture::MakeFile(const std::string& name, const std::string& content) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    ASSERT_TRUE(WriteFileBytes(Path(name), Bytes(content.begin(), content.end()))) << name;
}

void CliFixture::MakeDir(const std::string& name) {
    fs::create_directories(Path(name));
}

Bytes CliFixture::EngineWav(const std::string& name) const {
    TempDir scratch;
    const std::string wav = scratch.File("reference.wav");
    AudioConverter converter;
    // A failed conversion gives empty bytes instead of failing the test here.
    if (converter.ConvertFile(Path(name).c_str(), wav.c_str(), nullptr) != CONVERT_OK)
        return {};
    return ReadFileBytes(wav);
}

std::set<std::string> CliFixture::Files() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
        // is_directory follows links, so a link to a folder is left out like a folder.
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), m_dir.Path()).string());
    }
    return files;
}

Mp3Recipe StereoSecond() {
    return {};
}

Mp3Recipe MonoHalfSecond() {
    Mp3Recipe recipe;
    recipe.channels = 1;
    recipe.bitrateKbps = 64;
    recipe.seconds = 0.5;
    return recipe;
}

Mp3Recipe LowRateSecond() {
    Mp3Recipe recipe;
    recipe.sampleRate = 22050;
    recipe.bitrateKbps = 64;
    return recipe;
}
