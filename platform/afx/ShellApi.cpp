/*
 * Drop handles are heap-allocated path lists cast to HDROP: AfxCreateDropHandle makes one,
 * DragQueryFile reads it, and DragFinish deletes it, after which the handle must not be used.
 */
#include "platform/afx/ShellApi.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kCountQuery = 0xFFFFFFFF;

// A drop handle points to its list of paths, as on Windows to global memory that DragFinish
// frees.
std::vector<std::string>& PathsOf(HDROP hDrop) {
    return *reinterpret_cast<std::vector<std::string>*>(hDrop);
}

} // namespace

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
    const std::vector<std::string>& paths = PathsOf(hDrop);
    if (iFile == kCountQuery)
        return static_cast<UINT>(paths.size());
    if (iFile >= paths.size())
        return 0;
    const std::string& path = paths[iFile];
    if (lpszFile == nullptr)
        return static_cast<UINT>(path.size());
    if (cch == 0)
        return 0;
    // cch counts the terminator, so a 6-byte path with cch 4 copies 3 bytes and a NUL and returns
    // 3; the zero check above keeps cch - 1 from wrapping around.
    const std::size_t copied = std::min<std::size_t>(path.size(), cch - 1);
    std::memcpy(lpszFile, path.data(), copied);
    lpszFile[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP hDrop) {
    delete &PathsOf(hDrop);
}

HDROP AfxCreateDropHandle(std::vector<std::string> paths) {
    return reinterpret_cast<HDROP>(new std::vector<std::string>{std::move(paths)});
}
