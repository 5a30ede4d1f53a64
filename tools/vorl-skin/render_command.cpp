/*
 * Implements render: it parses the options, builds the layout in an offscreen kit window and
 * forces named controls into the hot or pushed state. It then paints the client area onto a cairo
 * image surface and writes it as a PNG. Bad arguments exit with 2 and the usage; build, lookup,
 * size, surface and write failures exit with 1 and a message on err. On success it prints the
 * output path and the image's pixel size.
 */
#include <cairo.h>

#include "commands.h"
#include "kit_window.h"
#include "native/cairo_ptr.h"
#include "theme_session.h"

namespace vorl_skin {

int RunRender(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  constexpr const char* kUsage =
      "usage: vorl-skin render THEME_ROOT SKIN_FOLDER FILE [--size WxH] [--scale 1|2] -o OUT.png\n"
      "                        [--lang STRINGS_FILE] [--state NAME=hot|pushed]...\n";
  std::vector<std::string> positional;
  std::string output;
  std::string size_text;
  std::string language_file;
  int scale = 1;
  std::vector<std::pair<std::string, ui::ControlState>> states;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An option given as the last word has no value and is taken as positional, which then fails
    // the count check.
    bool has_value = i + 1 < arguments.size();
    if (argument == "-o" && has_value) {
      output = arguments[++i];
    } else if (argument == "--lang" && has_value) {
      language_file = arguments[++i];
    } else if (argument == "--size" && has_value) {
      size_text = arguments[++i];
    } else if (argument == "--scale" && has_value) {
      // The scales the kit has images for: "@2x" versions, or none.
      const std::string& value = arguments[++i];
      if (value != "1" && value != "2") {
        err << kUsage;
        return 2;
      }
      scale = value == "2" ? 2 : 1;
    } else if (argument == "--state" && has_value) {
      std::string state = arguments[++i];
      size_t equals = state.find('=');
      // Everything after the first '=' is the value: "ok=hot" gives control "ok" in kHot, while
      // "ok" with no '=' and "a=b=hot" are rejected.
      std::string value = equals == std::string::npos ? "" : state.substr(equals + 1);
      if (value != "hot" && value != "pushed") {
        err << kUsage;
        return 2;
      }
      states.emplace_back(state.substr(0, equals), value == "hot" ? ui::ControlState::kHot : ui::ControlState::kPushed);
    } else {
      positional.push_back(argument);
    }
  }
  // No --size gives an empty Size, which BuildKitWindow takes as the skin's own size; a malformed
  // --size gives nullopt and the usage.
  std::optional<ui::Size> size = size_text.empty() ? std::optional<ui::Size>(ui::Size{}) : ParseSizeArgument(size_text);
  if (positional.size() != 3 || output.empty() || !size) {
    err << kUsage;
    return 2;
  }
  // The session outlives the window declared after it, so the window goes before the kit shuts
  // down.
  KitSession session(ThemeRootArgument(positional[0]), language_file);
  std::string error;
  std::unique_ptr<ui::WindowImplBase> window = BuildKitWindow(positional[1], positional[2], *size, error);
  if (!window) {
    err << error << "\n";
    return 1;
  }
  // States are applied in command-line order, so a name given twice ends in its last state.
  for (const auto& [name, state] : states) {
    ui::Control* control = window->FindControl(name);
    if (!control) {
      err << "no control named " << name << "\n";
      return 1;
    }
    control->SetState(state);
  }
  ui::Rect client = window->GetClientRect();
  // An empty client area comes from a skin that sets no size when no --size was given.
  if (client.IsEmpty()) {
    err << "the layout has no size; give --size WxH\n";
    return 1;
  }
  // As a window on a desktop of that scale paints: in skin pixels, onto `scale` device pixels each.
  native::CairoPtr<cairo_surface_t> surface =
      native::NewImageSurface(CAIRO_FORMAT_ARGB32, client.Width(), client.Height(), scale);
  if (!surface) {
    err << "cannot make a " << client.Width() * scale << "x" << client.Height() * scale << " image\n";
    return 1;
  }
  // The cairo context is a temporary and is released right after Paint, before the surface is
  // written.
  window->Paint(native::CairoPtr<cairo_t>(cairo_create(surface.get())).get(), client);
  cairo_status_t status = cairo_surface_write_to_png(surface.get(), output.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    err << output << ": " << cairo_status_to_string(status) << "\n";
    return 1;
  }
  out << output << ": " << client.Width() * scale << "x" << client.Height() * scale << "\n";
  return 0;
}

}  // namespace vorl_skin
