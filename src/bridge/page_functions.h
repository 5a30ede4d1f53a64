#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace bridge {

// Functions pages offered to native code, each under its name and the frame that registered it.
template <typename Function>
class PageFunctions {
 public:
  // A name a frame registered already keeps its first function.
  bool Add(const std::string& name, uint64_t frame_id, Function function) {
    return functions_.try_emplace({name, frame_id}, std::move(function)).second;
  }

  const Function* Find(const std::string& name, uint64_t frame_id) const {
    auto found = functions_.find({name, frame_id});
    return found == functions_.end() ? nullptr : &found->second;
  }

  void DropFrame(uint64_t frame_id) {
    std::erase_if(functions_, [frame_id](const auto& entry) { return entry.first.second == frame_id; });
  }

 private:
  std::map<std::pair<std::string, uint64_t>, Function> functions_;
};

}  // namespace bridge
