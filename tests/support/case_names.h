#pragma once
// Readable names for the cases of a parameterised table: a failing case says which one it is.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace grim::testing {

// A case's description as a test name: what gtest does not take in a name becomes '_'.
inline std::string case_name(std::string_view what) {
    std::string s(what);
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

// The name generator for a table whose cases describe themselves in a `what` field.
struct named_by_what {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return case_name(info.param.what);
    }
};

}  // namespace grim::testing
