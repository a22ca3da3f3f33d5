/*
 * Lays out an install-like tree under prefix without throwing. Group and others get search
 * permission on prefix, and bin/ is made with mode 0755. The built program is copied into bin/.
 * When the build names a LAME library, its resolved file goes into lib/velorin under that file's
 * own name. The first failure, reported through std::error_code, ends the layout with an empty
 * string.
 */
#include "tests/cli/InstalledCopy.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// This is added to prefix's bits, not set, so other users may pass through prefix without being
// able to list it.
constexpr fs::perms kPassable = fs::perms::group_exec | fs::perms::others_exec;
constexpr fs::perms kReadable = fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec;

// The mode is set on the last folder only. Folders that create_directories makes above it keep the
// umask's mode. An existing folder is not an error and gets its mode reset.
bool MakeReadableFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error)
        fs::permissions(folder, kReadable, error);
    return !error;
}

// The library's real file, and the link the loader looks for by soname when that is another
// name.
bool CopyLibrary(const fs::path& library, const fs::path& folder) {
    std::error_code error;
    // canonical follows every link, so for libx.so.0 pointing at libx.so.0.0.0, real names
    // libx.so.0.0.0.
    const fs::path real = fs::canonical(library, error);
    if (error || !MakeReadableFolder(folder))
        return false;
    // Without copy options, an existing file at the destination is an error, so a second layout
    // onto the same prefix fails.
    fs::copy_file(real, folder / real.filename(), error);
    if (!error && library.filename() != real.filename())
        fs::create_symlink(real.filename(), folder / library.filename(), error);
    return !error;
}

} // namespace

std::string InstallCopyOfTheCommand(const std::string& prefix) {
    std::error_code error;
    fs::permissions(prefix, kPassable, fs::perm_options::add, error);
    const fs::path bin = fs::path(prefix) / "bin";
    // This also checks the error from adding permissions on prefix.
    if (error || !MakeReadableFolder(bin))
        return {};
    const fs::path copy = bin / "velorin-convert";
    fs::copy_file(VELORIN_CONVERT_PATH, copy, error);
    if (error)
        return {};
    const fs::path library = VELORIN_LAME_LIBRARY;
    if (!library.empty() && !CopyLibrary(library, fs::path(prefix) / "lib" / "velorin"))
        return {};
    return copy.string();
}
