#pragma once

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// The whole content of a file; empty when it can't be read.
Bytes ReadFileBytes(const std::string& path);

bool WriteFileBytes(const std::string& path, const Bytes& bytes);

bool FileExists(const std::string& path);

// The parts one after another.
Bytes Joined(const std::vector<Bytes>& parts);
