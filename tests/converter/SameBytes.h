#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/FileBytes.h"

// Compares two byte strings and, unlike EXPECT_EQ on the vectors, reports a mismatch by its
// sizes and first differing offset instead of printing megabytes.
inline testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << (a - actual.begin());
}
