#include "components/engine/engine_command_line.h"

#include <cstdlib>

namespace components {

void EngineCommandLine::AppendArguments(const std::vector<std::string>& arguments) {
  for (const std::string& word : arguments) {
    if (word.size() <= 2 || word.compare(0, 2, "--") != 0) continue;
    auto equals = word.find('=');
    if (equals == std::string::npos) {
      AppendSwitch(word.substr(2));
    } else if (equals > 2) {
      AppendSwitchWithValue(word.substr(2, equals - 2), word.substr(equals + 1));
    }
  }
}

void EngineCommandLine::AppendSwitch(std::string name) { switches_.push_back({std::move(name), std::nullopt}); }

void EngineCommandLine::AppendSwitchWithValue(std::string name, std::string value) {
  switches_.push_back({std::move(name), std::move(value)});
}

bool EngineCommandLine::HasSwitch(const std::string& name) const { return GetSwitchValue(name).has_value(); }

std::optional<std::string> EngineCommandLine::GetSwitchValue(const std::string& name) const {
  for (auto it = switches_.rbegin(); it != switches_.rend(); ++it) {
    if (it->name == name) return it->value.value_or(std::string());
  }
  return std::nullopt;
}

std::string EngineCommandLine::ToString() const {
  std::string text;
  for (const Switch& entry : switches_) {
    if (!text.empty()) text += ' ';
    text += "--" + entry.name;
    if (entry.value) text += "=" + *entry.value;
  }
  return text;
}

namespace {
// A switch that takes "0"/"1" (or nothing, meaning on), as the engine's own boolean switches do.
std::optional<bool> BooleanSwitch(const EngineCommandLine& command_line, const std::string& name) {
  auto value = command_line.GetSwitchValue(name);
  if (!value) return std::nullopt;
  return *value != "0" && *value != "false";
}
}  // namespace

EngineOptions TranslateSwitches(const EngineCommandLine& command_line) {
  EngineOptions options;
  options.enable_webgl = BooleanSwitch(command_line, "enable-webgl").value_or(false);
  // Ignoring the GPU block list means: composite on the GPU even where the driver is doubted.
  if (BooleanSwitch(command_line, "ignore-gpu-blacklist").value_or(false)) {
    options.acceleration = EngineOptions::Acceleration::kAlways;
  }
  // With high-DPI support on, the toolkit already scales pages and kit alike; the forced factor
  // then only pins the page's own zoom.
  if (auto factor = command_line.GetSwitchValue("force-device-scale-factor")) {
    char* end = nullptr;
    double value = std::strtod(factor->c_str(), &end);
    if (end != factor->c_str() && *end == '\0' && value > 0) options.page_zoom = value;
  }
  options.process_per_page = command_line.HasSwitch("process-per-site");
  // "ppapi-flash-version" and "ppapi-flash-path" name a plug-in this engine cannot load (it has no
  // plug-ins at all); they stay on the record and change nothing.
  return options;
}

}  // namespace components
