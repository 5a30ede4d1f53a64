// vorl-skin: checks and dumps skins for skin authors, without a display.
#include <iostream>

#include "commands.h"

int main(int argc, char** argv) {
  return vorl_skin::RunTool(vorl_skin::Arguments(argv + 1, argv + argc), std::cout, std::cerr);
}
