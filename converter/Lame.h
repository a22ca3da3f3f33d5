#pragma once

// LAME's API for the engine. The library built from lame's source exports it under names of
// its own, so that a program may hold the system's libmp3lame too: the renaming header maps
// every name of the API onto ours before lame.h declares them.
#ifdef VELORIN_LAME_FROM_SOURCE
#include <velorin-lame-names.h>
#endif
#include <lame/lame.h>
