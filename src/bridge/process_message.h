#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace bridge {

// One argument of a bridge message. Strings are UTF-8.
using MessageArgument = std::variant<int32_t, bool, std::string>;

// A message between a page's web process and the client: a name and its arguments in order.
struct ProcessMessage {
  std::string name;
  std::vector<MessageArgument> arguments;

  bool operator==(const ProcessMessage&) const = default;
};

}  // namespace bridge
