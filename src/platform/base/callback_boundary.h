#pragma once

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace base {

// Runs `body` where C code (GLib, GTK, the engine) called in: an exception must not unwind through C
// frames. One that escapes `body` (std::bad_alloc from a huge message included) ends here: `report`
// gets "<where>: <what>", and the call answers `fallback`.
template <typename Body, typename Report, typename Result = std::invoke_result_t<Body>>
Result CatchAtBoundary(const char* where, Report&& report, Result fallback, Body&& body) noexcept {
  try {
    try {
      return std::forward<Body>(body)();
    } catch (const std::exception& error) {
      report(std::string(where) + ": " + error.what());
    } catch (...) {
      report(std::string(where) + ": unknown exception");
    }
  } catch (...) {
    // The report itself failed (out of memory again); nothing more can be said.
  }
  return fallback;
}

template <typename Body, typename Report>
void CatchAtBoundary(const char* where, Report&& report, Body&& body) noexcept {
  CatchAtBoundary(where, std::forward<Report>(report), true, [&] {
    std::forward<Body>(body)();
    return true;
  });
}

}  // namespace base
