#include "converter/Lame.h"
#include "tests/support/HipAdapter.inc"

HipApi OurHip() {
    return MakeHipApi();
}

#ifdef VELORIN_LAME_FROM_SOURCE
extern "C" const char* velorin_synthesis_width();

std::string OurSynthesisWidth() {
    return velorin_synthesis_width();
}
#else
// Built without lame's source, "ours" is the system's library, which has no widths to choose.
std::string OurSynthesisWidth() {
    return "";
}
#endif
