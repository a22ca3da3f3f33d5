/* Layer III's Huffman decoding and dequantisation of one granule of one channel, in place of the
   decoder's own in layer3.c: the spectral values into xr, scaled by the granule's gains and scale
   factors. Returns 1, as the decoder's does, when the granule took more bits than it holds. */
#ifndef VELORIN_MPEG_DEQUANTISE_H
#define VELORIN_MPEG_DEQUANTISE_H

#ifdef __cplusplus
extern "C" {
#endif

#include "common.h"

int III_dequantize_sample(PMPSTR mp, real xr[SBLIMIT][SSLIMIT], int* scf,
                          struct gr_info_s* gr_infos, int sfreq, int part2bits);

#ifdef __cplusplus
}
#endif

#endif
