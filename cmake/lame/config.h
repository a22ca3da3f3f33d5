/* The build configuration lame's own configure script finds on Debian for x86-64 and gcc,
   limited to what its library reads. The optimisation flags that script would add are not
   here: it does not recognise gcc 10 or later, so Debian's library was built with the
   distribution's plain -O2, as ours is. */
#ifndef VELORIN_LAME_CONFIG_H
#define VELORIN_LAME_CONFIG_H

#define STDC_HEADERS 1
#define HAVE_ERRNO_H 1
#define HAVE_FCNTL_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_MEMCPY 1
#define HAVE_STRCHR 1

/* The decoder is the reason for this library; the encoder decodes on the fly as Debian's does. */
#define HAVE_MPGLIB 1
#define DECODE_ON_THE_FLY 1

#define USE_FAST_LOG 1
#define TAKEHIRO_IEEE754_HACK 1
#if defined(__SSE__) || defined(__x86_64__)
#define HAVE_XMMINTRIN_H 1
#endif

typedef float ieee754_float32_t;
typedef double ieee754_float64_t;
typedef long double ieee854_float80_t;

#define LAME_LIBRARY_BUILD 1
#define PACKAGE "lame"
#define VERSION "3.100"

#endif
