#pragma once

#include <string>

#include <sys/types.h>

#include "converter/OwnedFd.h"

// Where a WAV goes and how it gets there. Another user who may write the output's folder may
// race the conversion, so the folder is opened once and everything after is done relative to that
// descriptor and decided on what was opened. A link under the name is never replaced: it is
// followed, when the file it leads to is opened for writing, only where this user or the
// folder's owner made it.
//
// The WAV is written into a hidden file aside and put in place whole: renamed onto a name that
// must stay free until then; renamed over the file it replaces, when that loses nothing; or
// copied into that file, which keeps its inode, links, owner and attributes. A device, a FIFO,
// standard output and a new file in an append-only folder are written directly.
class OutputPlacement {
public:
    // What becomes of a file already under the name. Replace: the WAV takes its place. Keep: the
    // output fails with EEXIST, when it is opened or put in place, if there is one.
    enum class Existing { Replace, Keep };

    // Which file a file is, whatever its names.
    struct FileId {
        dev_t device = 0;
        ino_t inode = 0;
    };

    // Standard output itself, rather than the file behind it opened again: a shell's redirection
    // keeps its offset and its append mode.
    static constexpr char kStandardOutput[] = "/dev/stdout";

    OutputPlacement() = default;
    ~OutputPlacement() { Discard(); }
    OutputPlacement(const OutputPlacement&) = delete;
    OutputPlacement& operator=(const OutputPlacement&) = delete;

    // Opens path to be written, never as the file input. False, with Error() set, when it can't
    // be; Error() is 0 when it is the input.
    bool Open(const char* path, Existing existing, FileId input);

    // Where the WAV's bytes go, from Start() on; false from CanSeekBack() when they can only be
    // appended.
    int Descriptor() const { return m_file.Get(); }
    off_t Start() const { return m_start; }
    bool CanSeekBack() const { return m_canSeekBack; }
    bool IsAside() const { return !m_aside.empty(); }

    // Puts the finished file in place. Should the copy into the file it replaces fail once the
    // first old byte is overwritten, the file aside, then the only whole copy of the WAV, is kept
    // rather than removed, and KeptAside() names it.
    bool Place();
    // Removes what was written aside; a device or standard output keeps what it was sent.
    void Discard();

    const std::string& KeptAside() const { return m_kept; }
    int Error() const { return m_error; }

private:
    enum class Route { Direct, NewName, Rename, InPlace };

    bool OpenStandardOutput();
    bool OpenExisting(FileId input, bool appendOnly);
    bool OpenNew(bool appendOnly, Route byName);
    bool MakeAside(int folder, const std::string& shownFolder, unsigned mode);
    bool MakeAsideInTemporaryFolder();
    bool PlaceByName();
    bool PlaceInPlace();
    bool StillOurs();
    void KeepAside();
    bool Fail();

    OwnedFd m_folder;
    std::string m_folderName; // as given, to name a kept file
    std::string m_name;       // the WAV's name in its folder
    Route m_route = Route::Direct;
    OwnedFd m_file;           // the file aside, or the WAV itself when written directly
    OwnedFd m_temporaryFolder;
    int m_asideFolder = -1;   // m_folder's or m_temporaryFolder's descriptor
    std::string m_asideShown; // the file aside's folder, as a person would name it
    std::string m_aside;      // the file aside's name, while there is one
    OwnedFd m_replaced;       // the file the WAV is copied into
    off_t m_start = 0;
    bool m_canSeekBack = true;
    std::string m_kept;
    int m_error = 0;
};
