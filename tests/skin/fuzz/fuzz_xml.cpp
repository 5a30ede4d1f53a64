// The XML subset and everything built on it: parse, build a layout into recording controls (Global
// roots fill the tables, Window roots the window), then fire every event the layout reacts to.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/global_resources.h"
#include "skin/layout_builder.h"
#include "skin/recording_control.h"
#include "skin/xml_document.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckError(const skin::Error& error) {
  Check(!error.text.empty() && error.text.size() <= 99);
  Check(error.line == 0 || (error.line >= 1 && error.column >= 1));
  Check(error.excerpt.size() <= 49 * 4);
}

void FireAll(skin::RecordingControl& control) {
  for (const auto& child : control.children()) FireAll(*child);
  for (int type = static_cast<int>(skin::EventType::kAll); type <= static_cast<int>(skin::EventType::kWindowClose); ++type) {
    control.Fire(static_cast<skin::EventType>(type));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  skin::Result<skin::XmlDocument> parsed = skin::ParseSkinBytes(bytes, "fuzz.xml");
  if (!parsed.ok()) {
    CheckError(parsed.error());
    Check(parsed.error().offset <= size);
    return 0;
  }
  Check(!parsed->root().name().empty());

  // No theme on disk: includes and child boxes fail fast, and are checked for what they record.
  skin::GlobalResources globals;
  globals.LoadFrom("/nonexistent-vorl-fuzz-theme/", "");
  skin::RecordingContext context;
  skin::BuildResult result = skin::BuildLayoutFromText(globals, "fuzz.xml", bytes, context);
  for (const skin::Error& problem : result.problems) CheckError(problem);
  if (!result.root.ok()) {
    CheckError(result.root.error());
    return 0;
  }
  Check(result.root.value() != nullptr);
  context.set_root(result.root.value().get());
  FireAll(*static_cast<skin::RecordingControl*>(result.root.value().get()));
  return 0;
}
