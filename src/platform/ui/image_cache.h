#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "image_data.h"

namespace ui {

// The process's decoded images by full path: every file is read and decoded once and shared by all
// controls and windows that name it. Files that fail are remembered as failed, and logged once.
class ImageCache {
 public:
  ImageCache();
  ~ImageCache();
  std::shared_ptr<const ImageData> Get(const std::string& path);
  // The image at `path` for a surface of scale 2 or more: the file at `double_path` (its "@2x"
  // version, nothing when that path is refused) at scale 2 when it is there, decodes, and is exactly
  // twice the size of the one at `path`; otherwise the one at `path`, which then draws scaled up.
  std::shared_ptr<const ImageData> GetDoubleSize(const std::string& path, const std::optional<std::string>& double_path);
  void Clear();
  size_t size() const { return images_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const ImageData>, std::less<>> images_;
  // By the path of the image they stand for.
  std::map<std::string, std::shared_ptr<const ImageData>, std::less<>> double_size_;
};

}  // namespace ui
