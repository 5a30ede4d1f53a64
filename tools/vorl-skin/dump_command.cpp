/*
 * Implements the dump command: it reads the theme's global resources, builds one layout with the
 * reader and writes both as a single pretty-printed JSON document to out. With --size, the same
 * layout is also laid out by the kit through LayoutRects. Those rectangles are paired with the
 * reader's controls purely by position, since both sides list controls in document order. RunDump
 * checks that the counts agree before WriteControl hands out one rectangle per control through a
 * RectCursor. Bad arguments exit with 2; load, build and layout failures exit with 1 and a message
 * on err.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "json_writer.h"
#include "skin/value_syntax.h"
#include "theme_session.h"

namespace vorl_skin {
namespace {

// Each attribute becomes a two-element one-line array such as ["name", "ok"] rather than an object
// member, which keeps the layout's order and any repeated names.
void WriteAttributes(JsonWriter& json, const std::vector<std::pair<std::string, std::string>>& attributes) {
  json.BeginArray();
  for (const auto& [name, value] : attributes) {
    json.BeginArray(/*one_line=*/true);
    json.String(name);
    json.String(value);
    json.EndArray();
  }
  json.EndArray();
}

void WriteGlobals(JsonWriter& json, const skin::GlobalResources& globals, bool with_language) {
  json.BeginObject();
  json.Member("default_font", globals.default_font_id());
  json.Member("default_text_color", globals.default_text_color());
  json.Member("default_disabled_text_color", globals.default_disabled_text_color());
  json.Key("fonts");
  json.BeginArray();
  for (const skin::Font& font : globals.fonts()) {
    json.BeginObject();
    json.Member("id", font.id);
    json.Member("face", font.face);
    json.Member("size", font.size);
    json.MemberBool("bold", font.bold);
    json.MemberBool("underline", font.underline);
    json.MemberBool("italic", font.italic);
    json.EndObject();
  }
  json.EndArray();
  json.Key("colors");
  json.BeginObject();
  for (const auto& [name, argb] : globals.colors()) {
    char text[16];
    // Eight uppercase hex digits, alpha first: 0xFF336699 is written as "#FF336699".
    std::snprintf(text, sizeof text, "#%08X", argb);
    json.Member(name, text);
  }
  json.EndObject();
  json.Key("classes");
  json.BeginObject();
  for (const auto& [name, list] : globals.classes().entries()) json.Member(name, list);
  json.EndObject();
  if (with_language) {
    // The language table is gathered and sorted by key, so the output order does not depend on the
    // order ForEach visits entries in.
    std::vector<std::pair<std::string_view, std::string_view>> texts;
    globals.language().ForEach([&](const std::string& key, const std::string& text) { texts.emplace_back(key, text); });
    std::sort(texts.begin(), texts.end());
    json.Key("language");
    json.BeginObject();
    for (const auto& [key, text] : texts) json.Member(key, text);
    json.EndObject();
  }
  json.EndObject();
}

// Laid-out rectangles in document order, handed out as the tree is written.
struct RectCursor {
  // Null when there is no --size, and then WriteControl writes no "rect" key; next is the index of
  // the rectangle the next control takes.
  const std::vector<std::array<int, 4>>* rects = nullptr;
  size_t next = 0;
};

// Counts the control and every descendant, the same set WriteControl visits, so the result must
// equal the number of laid-out rectangles.
size_t CountControls(const skin::RecordingControl& control) {
  size_t count = 1;
  for (const auto& child : control.children()) count += CountControls(*child);
  return count;
}

void WriteControl(JsonWriter& json, const skin::RecordingControl& control, RectCursor& rects) {
  json.BeginObject();
  json.Member("element", control.element());
  // A control with no info, an element the reader does not know, reports its element name as its
  // class.
  json.Member("class", control.info() ? control.info()->kit_class : std::string_view(control.element()));
  json.Member("name", control.GetName());
  if (rects.rects) {
    // Preorder: a control takes its rectangle before its children take theirs, which matches
    // document order; the count check in RunDump keeps next within the vector.
    const std::array<int, 4>& rect = (*rects.rects)[rects.next++];
    json.Key("rect");
    json.BeginArray(/*one_line=*/true);
    for (int value : rect) json.Number(value);
    json.EndArray();
  }
  json.Key("attributes");
  WriteAttributes(json, control.attributes());
  if (!control.reactions().empty()) {
    json.Key("events");
    json.BeginArray();
    for (const auto& reaction : control.reactions()) {
      json.BeginObject();
      std::string_view type = skin::EventTypeName(reaction.type);
      // An event type with no name is written as "(none)".
      json.Member("type", type.empty() ? "(none)" : type);
      json.MemberBool("bubbled", reaction.bubbled);
      json.EndObject();
    }
    json.EndArray();
  }
  if (!control.children().empty()) {
    json.Key("children");
    json.BeginArray();
    for (const auto& child : control.children()) WriteControl(json, *child, rects);
    json.EndArray();
  }
  json.EndObject();
}

}  // namespace

int RunDump(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::string language_file;
  std::string size;
  // Options may appear anywhere among the positional words. "--lang" or "--size" as the last word
  // has no value, so it is kept as a positional argument and the count check then rejects the
  // command line.
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--lang" && i + 1 < arguments.size()) {
      language_file = arguments[++i];
    } else if (arguments[i] == "--size" && i + 1 < arguments.size()) {
      size = arguments[++i];
    } else {
      positional.push_back(arguments[i]);
    }
  }
  if (positional.size() != 3) {
    err << "usage: vorl-skin dump THEME_ROOT SKIN_FOLDER FILE [--lang STRINGS_FILE] [--size WxH]\n";
    return 2;
  }
  skin::GlobalResources globals;
  skin::LoadReport loaded = globals.LoadFrom(ThemeRootArgument(positional[0]), language_file);
  // A strings file that was asked for but not loaded is fatal; without --lang, whatever LoadFrom
  // reports about the language is ignored.
  if (!language_file.empty() && !loaded.language_loaded) {
    err << language_file << ": Error opening file\n";
    return 1;
  }
  // The path a window composes from its skin folder and skin file.
  std::string path = positional[1];
  // Adds one separator unless the folder already ends in '/' or '\'; "main" and "win.xml" give
  // "main/win.xml", and an empty folder leaves the file name alone.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += positional[2];
  std::unique_ptr<BuiltLayout> layout = BuildLayout(globals, path);
  // Only a failure to build the root is fatal; lesser problems are listed under "problems" at the
  // end of the output.
  if (!layout->result.root.ok()) {
    err << layout->result.root.error().Describe() << "\n";
    return 1;
  }
  RectCursor rects;
  std::optional<std::vector<std::array<int, 4>>> laid_out;
  if (!size.empty()) {
    // The kit reads the theme afresh from the normalized root held by globals and gets the folder
    // and the file separately.
    laid_out = LayoutRects(globals.theme_root(), language_file, positional[1], positional[2], size, err);
    if (!laid_out) return 1;
    // With unequal counts the two lists cannot be paired by position, so no rectangles are written
    // at all.
    if (laid_out->size() != CountControls(*layout->root())) {
      err << "the kit built " << laid_out->size() << " controls where the reader built "
          << CountControls(*layout->root()) << "\n";
      return 1;
    }
    rects.rects = &*laid_out;
  }

  JsonWriter json(out);
  json.BeginObject();
  json.Member("theme_root", globals.theme_root());
  json.Member("layout", path);
  json.Key("globals");
  WriteGlobals(json, globals, !language_file.empty());
  json.Key("window");
  json.BeginObject();
  json.Key("attributes");
  WriteAttributes(json, layout->context.window_attributes());
  json.Key("classes");
  json.BeginObject();
  for (const auto& [name, list] : layout->context.window_classes().entries()) json.Member(name, list);
  json.EndObject();
  json.EndObject();
  json.Key("root");
  // The same cursor is threaded through the whole tree, so rectangles are consumed in one preorder
  // pass.
  WriteControl(json, *layout->root(), rects);
  json.Key("problems");
  json.BeginArray();
  for (const skin::Error& problem : layout->problems) json.String(problem.Describe());
  json.EndArray();
  json.EndObject();
  return 0;
}

}  // namespace vorl_skin
