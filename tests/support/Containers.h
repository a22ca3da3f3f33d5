#pragma once

#include "tests/support/FileBytes.h"

// Media containers that carry an MP3 stream, each well-formed enough for ffmpeg to find the
// stream and take the MP3 back out unchanged. mp3 must begin with a Layer III frame (as
// EncodeMp3 writes them): it is cut into pieces of whole frames, about 2 KiB each, whose
// timestamps come from the frames' sample counts. Each is empty when mp3 does not begin so.

// An MPEG-1 program stream: a pack header before every PES packet of stream 0xC0, a system
// header in the first pack, and the end code.
Bytes MpegProgramStreamWithMp3(const Bytes& mp3);

// An AVI file with one audio stream of format tag 0x0055: the header list, a "movi" list of
// "00wb" chunks and an "idx1" index of them.
Bytes AviWithMp3(const Bytes& mp3);

// An MPEG transport stream: a PAT, a PMT naming one MPEG audio stream, then PES packets of
// stream 0xC0 spread over 188-byte packets, with the program clock in the first packet of each.
Bytes TransportStreamWithMp3(const Bytes& mp3);
