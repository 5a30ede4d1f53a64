#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace components {

// The engine's command line: switches in the order they were given, the program's own first. A
// switch given twice keeps both entries for the record; the later value is the one that counts.
class EngineCommandLine {
 public:
  struct Switch {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const Switch&) const = default;
  };

  // Takes the "--name" and "--name=value" words of a process's arguments (argv[0] excluded);
  // other words are not switches and are left alone.
  void AppendArguments(const std::vector<std::string>& arguments);
  void AppendSwitch(std::string name);
  void AppendSwitchWithValue(std::string name, std::string value);

  bool HasSwitch(const std::string& name) const;
  // The value of the last occurrence; nullopt when absent, "" for a plain switch.
  std::optional<std::string> GetSwitchValue(const std::string& name) const;

  const std::vector<Switch>& switches() const { return switches_; }
  // "--a --b=1" form, for the log.
  std::string ToString() const;

 private:
  std::vector<Switch> switches_;
};

// What the engine's switches ask of this engine, in its own terms.
struct EngineOptions {
  bool enable_webgl = false;
  // A page pixel is a skin pixel: the page is never zoomed on its own.
  double page_zoom = 1.0;
  enum class Acceleration { kOnDemand, kAlways, kNever } acceleration = Acceleration::kOnDemand;
  // One web process per page rather than one shared by all browsers.
  bool process_per_page = false;
};

EngineOptions TranslateSwitches(const EngineCommandLine& command_line);

}  // namespace components
