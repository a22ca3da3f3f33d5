/* The tables of the decoder's layer3.c that our steps of Layer III decoding read: the build
   makes them visible, so that both compute with the very same numbers. Filled by
   hip_init_tables_layer3. */
#ifndef VELORIN_MPEG_LAYER3_TABLES_H
#define VELORIN_MPEG_LAYER3_TABLES_H

#include <config.h> /* before LAME's headers, which read it */

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

extern real ispow[8207];
extern real gainpow2[256 + 118 + 4];
extern int longLimit[9][23];
extern int shortLimit[9][14];
extern int* map[9][3];
extern int* mapend[9][3];
extern real win[4][36];
extern real win1[4][36];
extern real COS9[9];
extern real COS6_1, COS6_2;
extern real tfcos36[9];
extern real tfcos12[3];

#ifdef __cplusplus
}
#endif

#endif
