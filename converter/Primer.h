#pragma once

#include <span>
#include <vector>

// Silent Layer III frames in a stream's own format (version, sample rate, mono or not), to feed a
// fresh decoder before a part of that stream. Each moves the decoder's synthesis ring as a real
// frame does; the last one ends in `reservoir`, the main data the stream's next frame reaches back
// for. header: the four header bytes of one of the stream's frames. Empty when the reservoir does
// not fit in a frame, which no valid stream asks.
std::vector<unsigned char> MakePrimer(const unsigned char* header, int frames,
                                      std::span<const unsigned char> reservoir);
