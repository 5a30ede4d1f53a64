#pragma once

// Turning layout files into controls through the kit's BuildContext.

#include <memory>
#include <string_view>
#include <vector>

#include "skin/build_interface.h"
#include "skin/result.h"

namespace skin {

class GlobalResources;

struct BuildReport {
  Status status;                // not ok: the build failed as a whole
  std::vector<Error> problems;  // parts left out (an included file that cannot be built); the rest stands
  // Attributes of built-in elements that no class of the element takes, and values their syntax
  // refuses, at the element that set them. They change nothing in the build: such an attribute is
  // ignored or read leniently, as always.
  std::vector<Error> warnings;
};

struct BuildResult {
  Result<std::unique_ptr<SkinControl>> root;  // never a null control
  std::vector<Error> problems;                // as in BuildReport, also when the build failed
  std::vector<Error> warnings;                // as in BuildReport
};

// Limits that keep a hostile or broken skin from hanging the program or exhausting its memory. Going
// past one stops that part with an error record, as a parse error does.
inline constexpr int kMaxIncludeCount = 10000;       // `count` of one Include
inline constexpr int kMaxIncludeNesting = 32;        // files including files
inline constexpr size_t kMaxBuildItems = 100000;     // controls and event reactions of one build

// Builds a window's layout: `path` is relative to the theme root (skin folder + "/" + skin file). The
// root element's attributes and classes go to the window through `context` (`Window`) or to the global
// tables (`Global`); the first control element under the root becomes the result.
BuildResult BuildLayout(GlobalResources& globals, std::string_view path, BuildContext& context);

// The same from text already in memory (tests, fuzzing, tools); `path` only labels errors and anchors
// the cycle check of includes.
BuildResult BuildLayoutFromText(GlobalResources& globals, std::string_view path, std::string_view text,
                                BuildContext& context);

// Fills a child box from its `xmlfile` (relative to the theme root). The file is read and parsed once
// per process; later boxes with the same file build from the parsed copy. Only built-in elements are
// made and classes come from the global table; the file's root attributes and classes are not read.
// A file whose child boxes lead back to itself, or whose boxes would expand past kMaxBuildItems, is
// refused, so filling boxes as they are placed always ends. On error the box stays empty.
BuildReport BuildChildBox(GlobalResources& globals, std::string_view xmlfile, BuildContext& context,
                          SkinControl& box);

}  // namespace skin
