#pragma once
// A name for each case of a parameterised test, made from the case as its PrintTo prints it:
// the case's index, then the printed text with letters and digits kept and every run of other
// characters turned into one "_". The index keeps two cases that print alike apart.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

struct PrintedParamName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    std::string name = std::to_string(info.index);
    bool gap = true;
    for (const char ch : ::testing::PrintToString(info.param)) {
      if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
        if (gap) name += '_';
        name += ch;
        gap = false;
      } else {
        gap = true;
      }
    }
    return name;
  }
};

}  // namespace testsupport
