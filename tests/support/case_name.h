#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

// A table case's description as a test name: its words capitalised and run together, anything but
// letters and digits left out ("a hidden child takes no room" is "AHiddenChildTakesNoRoom").
inline std::string CaseName(std::string_view what) {
  std::string name;
  bool word_start = true;
  for (unsigned char c : what) {
    if (!std::isalnum(c)) {
      word_start = true;
      continue;
    }
    name += static_cast<char>(word_start ? std::toupper(c) : c);
    word_start = false;
  }
  return name;
}

// Names each case of a parameterised suite by its `what`.
struct NameByWhat {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param.what);
  }
};

}  // namespace test_support
