#pragma once

#include <functional>
#include <string_view>

namespace base {

// The client's one log. Every part of it writes here; what becomes of a record is the sink's choice,
// and the program installs the sink once it knows where its log file is (the engine manager's log).
// Records may come from any thread.
enum class LogLevel {
  kInfo,     // what the client did and why: a refused request, a window that could not be placed
  kWarning,  // something went wrong that the client worked around
  kError,    // something the player will notice went wrong; also shown on standard error
};

// Who made the record happen. Pages can cause records without end (a frame that fails a thousand
// loads), so a sink may limit those; the client's own records are always kept.
enum class LogOrigin { kClient, kPage };

struct LogRecord {
  LogLevel level = LogLevel::kInfo;
  LogOrigin origin = LogOrigin::kClient;
  std::string_view text;
};

using LogSink = std::function<void(const LogRecord&)>;

// Replaces the sink; an empty one restores the default: errors on standard error, the rest dropped,
// so that nothing is printed in normal operation.
void SetLogSink(LogSink sink);

void Log(const LogRecord& record);
inline void LogInfo(std::string_view text) { Log({LogLevel::kInfo, LogOrigin::kClient, text}); }
inline void LogWarning(std::string_view text) { Log({LogLevel::kWarning, LogOrigin::kClient, text}); }
inline void LogError(std::string_view text) { Log({LogLevel::kError, LogOrigin::kClient, text}); }
// A record a page caused: a refused request, window or message, a failed load.
inline void LogPageEvent(std::string_view text) { Log({LogLevel::kInfo, LogOrigin::kPage, text}); }

// What the default sink does with an error, for sinks that keep that part of it.
void WriteErrorToStandardError(std::string_view text);

}  // namespace base
