#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace components {

// The engine's log file: one time-stamped line per record, flushed at once so a crash loses nothing.
// A file grown past `max_bytes` from earlier runs is started afresh rather than kept growing forever.
class EngineLog {
 public:
  EngineLog() = default;
  EngineLog(const EngineLog&) = delete;
  EngineLog& operator=(const EngineLog&) = delete;
  ~EngineLog() { Close(); }

  bool Open(const std::string& path, long max_bytes = 1 << 20);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  void Write(std::string_view record);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace components
