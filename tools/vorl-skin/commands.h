#pragma once

// The commands of vorl-skin. Each is one entry of the table in commands.cpp: a name, its arguments for
// the usage text, a one-line summary and the function that runs it.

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

}  // namespace vorl_skin
