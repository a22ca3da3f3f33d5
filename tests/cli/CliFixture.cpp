#include "tests/cli/CliFixture.h"

#include "converter/AudioConverter.h"

#include <filesystem>

namespace fs = std::filesystem;

void CliFixture::MakeMp3(const std::string& name, const Mp3Spec& spec) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    ASSERT_TRUE(WriteMp3File(Path(name).c_str(), spec)) << name;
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
    if (converter.ConvertFile(Path(name).c_str(), wav.c_str(), nullptr) != CONVERT_OK)
        return {};
    return ReadFileBytes(wav);
}

std::set<std::string> CliFixture::Files() const {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), m_dir.Path()).string());
    }
    return files;
}

Mp3Spec StereoSecond() {
    return {};
}

Mp3Spec MonoHalfSecond() {
    Mp3Spec spec;
    spec.channels = 1;
    spec.bitrateKbps = 64;
    spec.seconds = 0.5;
    return spec;
}

Mp3Spec LowRateSecond() {
    Mp3Spec spec;
    spec.sampleRate = 22050;
    spec.bitrateKbps = 64;
    return spec;
}
