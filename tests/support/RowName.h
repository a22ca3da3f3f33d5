#pragma once

#include <string>

#include <gtest/gtest.h>

// Names every row of a parameterised test after the row's own name field.
struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};
