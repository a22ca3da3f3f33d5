#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// Names every row of a parameterised test after the row's own name field.
struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

namespace velorin_test {

// Failures name the row instead of dumping its bytes. GoogleTest finds PrintTo by
// argument-dependent lookup, so a file brings this in with `using velorin_test::PrintTo;` in the
// namespace its rows are declared in: a using-declaration is seen there, a using-directive not.
template <class Row>
requires requires(const Row& row) {
    *static_cast<std::ostream*>(nullptr) << row.name;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

} // namespace velorin_test
