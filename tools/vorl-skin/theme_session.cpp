/*
 * Builds layouts with the reader the way the program's windows would. The program's factory
 * elements are registered on the context before the main build. Afterwards, every child box with a
 * non-empty xmlfile is filled in breadth-first order, and each fill can add more boxes. Problems
 * and warnings from all fills collect on the BuiltLayout. It also normalizes the theme-root
 * argument and turns a file path inside the theme into a theme-relative one.
 */
#include "theme_session.h"

#include <deque>
#include <filesystem>

#include "skin/element_table.h"

namespace vorl_skin {
namespace {

// The element names the program's own windows make through their control factory.
constexpr std::string_view kProgramFactoryElements[] = {"CefControl"};

// Guards the tool against a window full of boxes that each expand to the limit.
constexpr size_t kMaxChildBoxFills = 10000;

skin::BuildResult BuildWithProgramElements(skin::GlobalResources& globals, std::string_view path,
                                           skin::RecordingContext& context) {
  for (std::string_view element : kProgramFactoryElements) context.AddFactoryElement(std::string(element));
  return skin::BuildLayout(globals, path, context);
}

}  // namespace

std::string ThemeRootArgument(std::string_view argument) {
  // Made absolute and normalized, always ending in one '/': "themes/dark" run from /work becomes
  // "/work/themes/dark/".
  std::string root = std::filesystem::absolute(std::filesystem::path(argument)).lexically_normal().string();
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

std::string ThemeRelativePath(const std::string& theme_root, const std::string& file) {
  std::error_code error;
  std::filesystem::path path(file);
  // Only an existing regular file is rewritten, and an error from the check counts as no. With
  // root "/t/", "/t/main/win.xml" becomes "main/win.xml", while a path whose relative form starts
  // with ".." is returned unchanged.
  if (std::filesystem::is_regular_file(path, error)) {
    std::filesystem::path relative =
        std::filesystem::absolute(path).lexically_normal().lexically_relative(std::filesystem::path(theme_root));
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return file;
}

BuiltLayout::BuiltLayout(skin::GlobalResources& globals, std::string_view path)
    : result(BuildWithProgramElements(globals, path, context)), problems(result.problems), warnings(result.warnings) {}

std::unique_ptr<BuiltLayout> BuildLayout(skin::GlobalResources& globals, std::string_view path) {
  auto layout = std::make_unique<BuiltLayout>(globals, path);
  // The context gets the root even when it is null, and a null root returns with no fills.
  layout->context.set_root(layout->root());
  if (!layout->root()) return layout;

  // Breadth first, as boxes are placed: each filled box may hold more boxes.
  std::deque<skin::RecordingControl*> pending{layout->root()};
  size_t fills = 0;
  while (!pending.empty()) {
    skin::RecordingControl* control = pending.front();
    pending.pop_front();
    const std::string* xmlfile = control->LastAttribute("xmlfile");
    if (control->info() && skin::InheritsFrom(*control->info()->control_class, skin::attributes::kChildBox) && xmlfile &&
        !xmlfile->empty()) {
      // The limit counts fills, not controls visited; past 10000 the loop stops and the remaining
      // boxes stay empty, with no problem recorded.
      if (++fills > kMaxChildBoxFills) break;
      skin::BuildReport report = skin::BuildChildBox(globals, *xmlfile, layout->context, *control);
      // A failed fill adds its status error as a problem, ahead of the problems the report itself
      // lists.
      if (!report.status.ok()) layout->problems.push_back(report.status.error());
      layout->problems.insert(layout->problems.end(), report.problems.begin(), report.problems.end());
      layout->warnings.insert(layout->warnings.end(), report.warnings.begin(), report.warnings.end());
    }
    // Children are queued after the fill, so boxes the fill just added are visited as well.
    for (const auto& child : control->children()) pending.push_back(child.get());
  }
  return layout;
}

}  // namespace vorl_skin
