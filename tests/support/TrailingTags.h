#pragma once

#include "tests/support/FileBytes.h"

// An APEv2 tag with one text item, between its header and its footer.
Bytes ApeTag();

// The 128-byte ID3v1 tag: "TAG", title, artist, album, year, comment, genre.
Bytes Id3v1Tag();
