/*
 * Opens a LAME decoder and, when it opens, sends its error, debug and message reports to a
 * function that drops them.
 */
#include "converter/Decoder.h"

#include <cstdarg>

namespace {

void Quiet(const char*, va_list) {}

} // namespace

Decoder QuietDecoder() {
    Decoder decoder(hip_decode_init());
    if (decoder) {
        hip_set_errorf(decoder.get(), Quiet);
        hip_set_debugf(decoder.get(), Quiet);
        hip_set_msgf(decoder.get(), Quiet);
    }
    return decoder;
}
