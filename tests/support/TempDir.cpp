#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>

#include <ftw.h>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;
}

} // namespace

TempDir::TempDir() {
    char pattern[] = "/tmp/velorin-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr)
        m_path = pattern;
}

TempDir::~TempDir() {
    if (m_path.empty())
        return;
    // Depth first, and without following links: a link that points out of the directory must
    // not take its target along.
    nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
