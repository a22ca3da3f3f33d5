#pragma once

#include <string>

// A file name as the terminal may be shown it, escaped as ls -b escapes: control characters
// (which could move the cursor, recolour or retitle the terminal) and bytes that are not UTF-8
// become C escapes (\n, \t, \033), a backslash becomes \\, and everything else stays.
std::string PrintableName(const std::string& name);
