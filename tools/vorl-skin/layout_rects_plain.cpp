#include "commands.h"

namespace vorl_skin {

// Without the desktop half there is no kit to lay the layout out.
std::optional<std::vector<std::array<int, 4>>> LayoutRects(const std::string&, const std::string&, const std::string&,
                                                           const std::string&, const std::string&, std::ostream& err) {
  err << "--size needs the kit: build with VORL_GUI=ON\n";
  return std::nullopt;
}

}  // namespace vorl_skin
