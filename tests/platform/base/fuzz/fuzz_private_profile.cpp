// The launch-settings reader over any file: whatever the bytes, a value is well-formed UTF-8 of at
// most the asked-for number of UTF-16 units, and asking twice gives the same answer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/private_profile.h"
#include "base/string_convert.h"

namespace {

void Check(const std::string& path, std::string_view section, std::string_view key, size_t max_units) {
  std::string value = base::ReadPrivateProfileString(path, section, key, max_units);
  std::optional<std::u16string> units = base::Utf8ToUtf16(value);
  if (!units || units->size() > max_units) __builtin_trap();
  if (base::ReadPrivateProfileString(path, section, key, max_units) != value) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file in memory, reached by path as the reader reaches config.ini.
  static const int fd = memfd_create("config.ini", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  for (const char* key : {"uid", "filename", "token"}) Check(path, "vorl", key, 255);
  Check(path, "VORL", "Token", 8);
  return 0;
}
