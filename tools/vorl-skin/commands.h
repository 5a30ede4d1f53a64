#pragma once

// The commands of vorl-skin. Each is one entry of the table in commands.cpp: a name, its arguments for
// the usage text, a one-line summary and the function that runs it.

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorl_skin {

using Arguments = std::vector<std::string>;

struct Command {
  std::string_view name;
  std::string_view arguments;
  std::string_view summary;
  // Gets the arguments after the command's name; returns the exit code.
  int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

std::span<const Command> Commands();

// The whole command line after the program name.
int RunTool(const Arguments& command_line, std::ostream& out, std::ostream& err);

int RunCheck(const Arguments& arguments, std::ostream& out, std::ostream& err);
int RunDump(const Arguments& arguments, std::ostream& out, std::ostream& err);
// Need the kit: only in the desktop build; preview needs a display too.
int RunRender(const Arguments& arguments, std::ostream& out, std::ostream& err);
int RunPreview(const Arguments& arguments, std::ostream& out, std::ostream& err);

// The rectangle (left, top, right, bottom) the kit lays each control of SKIN_FOLDER/FILE out at, in
// document order, in a window of `size` ("WxH"); nullopt with the reason written to `err`, also in a
// build without the desktop half.
std::optional<std::vector<std::array<int, 4>>> LayoutRects(const std::string& theme_root,
                                                           const std::string& language_file,
                                                           const std::string& skin_folder, const std::string& file,
                                                           const std::string& size, std::ostream& err);

}  // namespace vorl_skin
