#pragma once

#include <functional>
#include <string>
#include <vector>

enum class NobodyRun { Ran, CannotDrop, Failed };

// Runs task in a child process that has become the user and group nobody, and hands back the
// strings it returned. CannotDrop when the process may not change its user (it is not root).
NobodyRun RunAsNobody(const std::function<std::vector<std::string>()>& task,
                      std::vector<std::string>& results);
