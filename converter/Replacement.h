#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The ways a finished file takes the place of another under its name. Each returns false with
// errno set when it can't, and then leaves the file it was to replace as it was.

// Gives the file open as to what the file open as from carries beside its bytes: group,
// permission bits, ACL and extended attributes, so that renaming it over from changes nothing but
// the audio. False when any of it can't be carried; to may then carry part of it. Setuid and
// setgid bits and file capabilities are never carried: audio does not run.
bool CarryAttributes(int from, const struct stat& fromInfo, int to);

// What copying a finished file into the one it replaces did to the old file.
enum class InPlaceCopy { Copied, OldFileKept, OldFileTorn };

// Writes the first length bytes of from over the file open as to, from its start, and cuts it
// there: the file keeps its inode, its links, its owner and its attributes. The space is
// reserved before the first old byte is touched, so that a full disk leaves the old file as it
// was; where the file system can't reserve space, what grows past the old end is written first,
// and cut off again when that fails. Setuid and setgid bits, which a privileged writer does not
// clear, are taken off. errno says why when the result is not Copied.
InPlaceCopy CopyInPlace(int from, int to, off_t length);

// Renames from to to, both in the folder open as folder, only while nothing is under that name:
// fails with EEXIST, atomically, when something is, a link included.
bool RenameToNewName(int folder, const char* from, const char* to);
