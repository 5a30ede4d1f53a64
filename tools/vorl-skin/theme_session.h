#pragma once

// What the commands share: a theme's global tables read as kit start-up reads them, and layouts built
// into recording controls with their child boxes filled the way the kit fills them once placed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skin/global_resources.h"
#include "skin/layout_builder.h"
#include "skin/recording_control.h"

namespace vorl_skin {

// THEME_ROOT as given on the command line, made absolute and ending in "/".
std::string ThemeRootArgument(std::string_view argument);

// A file named on the command line: as a path relative to the theme root, also when it was given as a
// path to a file inside the theme.
std::string ThemeRelativePath(const std::string& theme_root, const std::string& file);

struct BuiltLayout {
  BuiltLayout(skin::GlobalResources& globals, std::string_view path);

  skin::RecordingContext context;  // reactions point at it: the layout is never moved
  skin::BuildResult result;        // built into `context`, so made after it
  std::vector<skin::Error> problems;  // of the layout and of its child boxes
  std::vector<skin::Error> warnings;  // attributes of both that their elements do not take
  skin::RecordingControl* root() const {
    return result.root.ok() ? static_cast<skin::RecordingControl*>(result.root.value().get()) : nullptr;
  }
};

std::unique_ptr<BuiltLayout> BuildLayout(skin::GlobalResources& globals, std::string_view path);

}  // namespace vorl_skin
