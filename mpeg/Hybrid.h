/* The hybrid filterbank's second half: the inverse MDCT of each subband of a granule, windowed
   and overlapped with the granule before, giving the time samples the synthesis window reads.
   Ours takes the place of the decoder's own in the library built from lame's source. */
#ifndef VELORIN_MPEG_HYBRID_H
#define VELORIN_MPEG_HYBRID_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

void III_hybrid(PMPSTR mp, real fsIn[SBLIMIT][SSLIMIT], real tsOut[SSLIMIT][SBLIMIT], int ch,
                struct gr_info_s* gr_infos);

#ifdef __cplusplus
}
#endif

#endif
