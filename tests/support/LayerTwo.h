#pragma once

#include "tests/support/FileBytes.h"

// frames back-to-back MPEG-1 Layer II frames at 48 kHz, stereo, 192 kbit/s, without CRC: 576
// bytes each, every one decoding to 1152 samples per channel of a steady tone, 375 Hz on the
// left and 250 Hz on the right. libmp3lame only encodes Layer III, so these are built by hand.
Bytes LayerTwoToneStream(int frames);
