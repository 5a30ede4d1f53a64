#pragma once

#include <string>
#include <string_view>

namespace test_support {

// A fresh folder of the test's own under the system's temporary folder, removed with everything in it
// when the object goes. Its path ends in "/".
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "vorl-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` to `relative` under the folder, making the folders on the way; answers the
  // file's whole path.
  std::string Write(std::string_view relative, std::string_view content) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when there is none to read.
std::string ReadFile(const std::string& path);

}  // namespace test_support
