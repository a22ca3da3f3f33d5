#pragma once

#include <ostream>

#include "platform/win32/ResourceId.h"

// Failures show an id as #ordinal or "text" instead of its bytes.
inline void PrintTo(const ResourceId& id, std::ostream* os) {
    if (id.isOrdinal)
        *os << '#' << id.ordinal;
    else
        *os << '"' << id.text << '"';
}
