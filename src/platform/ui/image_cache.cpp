#include "image_cache.h"

#include <glib.h>

#include <string>

#include "base/log.h"
#include "skin/skin_path.h"

namespace ui {

ImageCache::ImageCache() = default;
ImageCache::~ImageCache() = default;

std::shared_ptr<const ImageData> ImageCache::Get(const std::string& path) {
  auto found = images_.find(path);
  if (found != images_.end()) return found->second;
  auto decoded = ImageData::Decode(path);
  std::shared_ptr<const ImageData> data;
  // Once per file: a failure is remembered with the file and not tried again.
  if (decoded.ok()) {
    data = std::move(decoded).value();
  } else {
    base::LogInfo("image " + path + " not shown: " + decoded.error().text);
  }
  images_.emplace(path, data);
  return data;
}

std::shared_ptr<const ImageData> ImageCache::GetDoubleSize(const std::string& path,
                                                           const std::optional<std::string>& double_path) {
  std::shared_ptr<const ImageData> single = Get(path);
  if (!single) return nullptr;
  auto found = double_size_.find(path);
  if (found != double_size_.end()) return found->second;
  std::shared_ptr<const ImageData> chosen = single;
  // Most images of a skin have no "@2x" version: that is no news.
  if (double_path && g_file_test(double_path->c_str(), G_FILE_TEST_EXISTS)) {
    auto decoded = ImageData::Decode(*double_path);
    if (!decoded.ok()) {
      base::LogInfo("image " + *double_path + " not used, " + path + " drawn scaled instead: " + decoded.error().text);
    } else if (decoded.value()->width() != 2 * single->width() || decoded.value()->height() != 2 * single->height()) {
      // Rectangles of image descriptions are written in the plain image's pixels and doubled for this
      // one: any other size would cut it in the wrong places.
      base::LogInfo("image " + *double_path + " not used, " + path + " drawn scaled instead: " +
                    std::to_string(decoded.value()->width()) + "x" + std::to_string(decoded.value()->height()) +
                    " px is not twice " + std::to_string(single->width()) + "x" + std::to_string(single->height()) +
                    " px");
    } else {
      std::unique_ptr<ImageData> doubled = std::move(decoded).value();
      doubled->SetScale(2);
      chosen = std::move(doubled);
    }
  }
  double_size_.emplace(path, chosen);
  return chosen;
}

void ImageCache::Clear() {
  images_.clear();
  double_size_.clear();
}

}  // namespace ui
