// vorl-skin: checks and dumps skins for skin authors, without a display.
#include <iostream>

#include "base/log.h"
#include "commands.h"

int main(int argc, char** argv) {
  // A skin's author wants to hear of every image that could not be drawn, not only of errors.
  base::SetLogSink([](const base::LogRecord& record) { std::cerr << record.text << '\n'; });
  return vorl_skin::RunTool(vorl_skin::Arguments(argv + 1, argv + argc), std::cout, std::cerr);
}
