#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace skin {

// Named attribute lists from `Class` elements: the process-wide table of the global resource file, or
// one window's table. A later definition of a name replaces the earlier one.
class ClassTable {
 public:
  void Set(std::string name, std::string list) { classes_[std::move(name)] = std::move(list); }
  // nullptr when the name is not defined.
  const std::string* Find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
  }
  void Clear() { classes_.clear(); }
  bool empty() const { return classes_.empty(); }
  const std::map<std::string, std::string, std::less<>>& entries() const { return classes_; }

 private:
  std::map<std::string, std::string, std::less<>> classes_;
};

}  // namespace skin
