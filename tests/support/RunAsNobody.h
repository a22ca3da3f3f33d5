#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

enum class NobodyRun { Ran, CannotDrop, Failed };

// Runs task in a child process that has become the user and group nobody, and hands back the
// strings it returned. CannotDrop when the process may not change its user (it is not root).
NobodyRun RunAsNobody(const std::function<std::vector<std::string>()>& task,
                      std::vector<std::string>& results);

// The same as a user and group of the caller's choosing, such as one no other process runs as:
// a limit on a user's processes then counts this run's alone.
NobodyRun RunAsUser(uid_t user, const std::function<std::vector<std::string>()>& task,
                    std::vector<std::string>& results);
