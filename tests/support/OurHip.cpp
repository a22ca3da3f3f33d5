#include "converter/Lame.h"
#include "tests/support/HipAdapter.inc"

HipApi OurHip() {
    return MakeHipApi();
}
