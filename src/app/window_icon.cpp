#include "app/window_icon.h"

#include <memory>

#include "base/log.h"
#include "native/desktop_identity.h"
#include "ui/image_data.h"

namespace {
// Window managers show icons of at most a few hundred pixels, and every window carries its icon in an
// X property of four bytes a pixel: a larger one is no icon of ours.
constexpr int kLargestIconSide = 1024;
}  // namespace

void UseProductIcon(const std::string& icon_file, const std::string& app_id) {
  auto decoded = ui::ImageData::Decode(icon_file);
  std::string why;
  if (!decoded.ok()) {
    why = decoded.error().text;
  } else if (decoded.value()->width() > kLargestIconSide || decoded.value()->height() > kLargestIconSide) {
    why = "larger than " + std::to_string(kLargestIconSide) + " pixels a side";
  } else {
    native::SetDefaultWindowIcon(decoded.value()->frame(0));
    return;
  }
  base::LogWarning("the product icon " + icon_file + " cannot be used (" + why + "); the windows show the icon " +
                   "theme's " + app_id);
  native::SetDefaultWindowIconName(app_id);
}
