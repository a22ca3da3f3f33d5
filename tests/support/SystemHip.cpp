/*
 * Builds the hip call table against the system's installed LAME header.
 */
#include <lame/lame.h>

#include "tests/support/HipAdapter.inc"

HipApi SystemHip() {
    return MakeHipApi();
}
