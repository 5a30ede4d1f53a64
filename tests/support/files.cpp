/*
 * Creates a test's own temporary folder with mkdtemp and removes it in the destructor; writes and
 * reads whole files in binary mode, so bytes pass through unchanged.
 */
#include "files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
  // mkdtemp replaces the "XXXXXX" in place, hence the writable buffer from pattern.data().
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // A test without its folder would write somewhere shared: it stops here instead.
  if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), pattern);
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ignored);
}

std::string TempFolder::Write(std::string_view relative, std::string_view content) const {
  fs::path file = fs::path(path_) / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace test_support
