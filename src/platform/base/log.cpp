#include "base/log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace base {
namespace {

std::mutex sink_mutex;

// Held by a shared pointer so that a record being written while another thread replaces the sink
// finishes with the sink it started with.
std::shared_ptr<const LogSink>& Sink() {
  static auto* sink = new std::shared_ptr<const LogSink>();
  return *sink;
}

}  // namespace

void SetLogSink(LogSink sink) {
  std::shared_ptr<const LogSink> installed = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(sink_mutex);
  Sink() = std::move(installed);
}

void Log(const LogRecord& record) {
  std::shared_ptr<const LogSink> sink;
  {
    std::lock_guard lock(sink_mutex);
    sink = Sink();
  }
  if (sink) {
    (*sink)(record);
  } else if (record.level == LogLevel::kError) {
    WriteErrorToStandardError(record.text);
  }
}

void WriteErrorToStandardError(std::string_view text) {
  std::fprintf(stderr, "vorl: %.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace base
