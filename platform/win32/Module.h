#pragma once

#include "WinTypes.h"

// With a null name, the handle of the running program: the address its image is mapped at.
// Other modules are not looked up; any other name yields a null handle.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
