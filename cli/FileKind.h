#pragma once

#include <cstddef>
#include <string>

// Names the kind of file that starts with head (up to its first 600 bytes) as a noun phrase with
// its article, to follow "it is": "an Ogg Vorbis file", "a PDF document". Empty when the bytes
// don't tell. An ID3v2 tag names no kind: what follows it decides, and the head can't show that.
std::string DescribeFileKind(const unsigned char* head, std::size_t size);

// Why the file at path yielded no audio, for its failure line: "not MPEG audio (it is an Ogg
// file)" when its first bytes tell what it is, else that it holds no MPEG audio that decodes.
std::string NoAudioReason(const std::string& path);
