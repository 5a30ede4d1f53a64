#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace skin {

// A theme root in a fresh temporary folder, removed with the object; files are written as the test needs
// them, so each test shows the skin it reads.
class TempTheme {
 public:
  TempTheme() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorl-skin-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    root_ += '/';
  }
  ~TempTheme() { std::filesystem::remove_all(root_); }
  TempTheme(const TempTheme&) = delete;
  TempTheme& operator=(const TempTheme&) = delete;

  const std::string& root() const { return root_; }

  void Write(std::string_view relative, std::string_view content) const {
    std::filesystem::path path = root_ + std::string(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

 private:
  std::string root_;
};

}  // namespace skin
