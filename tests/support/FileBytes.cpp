/*
 * Whole-file helpers over stdio. Reading appends 64 KiB blocks to a vector, writing is one fwrite,
 * and existence is checked with lstat.
 */
#include "tests/support/FileBytes.h"

#include <cstdio>

#include <sys/stat.h>

Bytes ReadFileBytes(const std::string& path) {
    Bytes bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A file that can't be opened reads as empty, the same as an empty file.
    if (file == nullptr)
        return bytes;
    unsigned char block[65536];
    std::size_t got;
    // A read error ends the loop just as end of file does, and the bytes read so far are returned.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty vector may hold no buffer at all, and fwrite must not be handed a null one.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes buffered data, so a failure there also fails the write.
    return std::fclose(file) == 0 && written;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    // lstat counts a symlink itself, even when its target is missing.
    return lstat(path.c_str(), &info) == 0;
}

Bytes Joined(const std::vector<Bytes>& parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}
