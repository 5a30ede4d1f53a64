/*
 * Dispatches a command line to one entry of a fixed table of commands, each holding a name, an
 * argument synopsis, a summary and the function that runs it. RunTool matches the first word
 * against the table's names and hands the remaining words to that entry. Anything else falls
 * through to the usage text on err. The render and preview entries exist only when
 * VORL_SKIN_TOOL_KIT is defined, so the table and the usage text shrink together.
 */
#include "commands.h"

namespace vorl_skin {
namespace {

// Table order is both the order of the usage text and the order RunTool searches; the first entry
// whose name matches wins.
const Command kCommands[] = {
    {"check", "THEME_ROOT FILE...",
     "read layouts (and global resource or .ini strings files); print ok or FILE:LINE:COL: error near \"...\"",
     RunCheck},
    {"dump", "THEME_ROOT SKIN_FOLDER FILE [--lang STRINGS_FILE] [--size WxH]",
     "print the global tables and the layout's control tree as JSON (with --size: each control's rectangle)",
     RunDump},
#ifdef VORL_SKIN_TOOL_KIT
    {"render",
     "THEME_ROOT SKIN_FOLDER FILE [--size WxH] [--scale 1|2] -o OUT.png [--lang STRINGS_FILE] "
     "[--state NAME=hot|pushed]...",
     "paint the layout as a window of that size (on a desktop of that scale) into a PNG file", RunRender},
    {"preview", "THEME_ROOT FILE [--lang STRINGS_FILE]",
     "open the layout's window on the display and rebuild it whenever a file it was built from changes",
     RunPreview},
#endif
};

void PrintUsage(std::ostream& err) {
  err << "usage:\n";
  for (const Command& command : kCommands) {
    err << "  vorl-skin " << command.name << " " << command.arguments << "\n      " << command.summary << "\n";
  }
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

int RunTool(const Arguments& command_line, std::ostream& out, std::ostream& err) {
  // An empty command line skips the search and the unknown-command line and goes straight to the
  // usage.
  if (!command_line.empty()) {
    for (const Command& command : kCommands) {
      if (command.name == command_line[0]) {
        return command.run(Arguments(command_line.begin() + 1, command_line.end()), out, err);
      }
    }
    // "help" and "--help" are not table entries: they reach the usage without the unknown-command
    // line but still exit with 2.
    if (command_line[0] != "help" && command_line[0] != "--help") err << "unknown command: " << command_line[0] << "\n";
  }
  PrintUsage(err);
  return 2;
}

}  // namespace vorl_skin
