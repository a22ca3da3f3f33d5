#pragma once

#include <string>
#include <vector>

// The Qt name filters for a framework filter string, pairs of a description and patterns
// separated by '|' and ended by "||", such as "mp3 Files (*.mp3)|*.mp3||". Each becomes
// "<description> (<patterns>)" with the patterns separated by blanks; "*.*" becomes "*", which
// is what it means on Windows. The description is kept whole, so a dialog hiding the filter
// details shows it exactly as written. A pair without patterns is dropped.
std::vector<std::string> TranslateFileFilter(const char* filter);
