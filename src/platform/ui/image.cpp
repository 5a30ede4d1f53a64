/*
 * Keeps one image attribute of a control, from its parsed description to the frame drawn now. Load
 * fetches shared decoded data from the ImageCache for a device scale; Patch, IsOpaque and Advance
 * do nothing useful until a Load has succeeded. A failed Load marks the attribute failed for good.
 * Each frame's NinePatch is cut when first asked for and dropped whenever different data is
 * loaded.
 */
#include "image.h"

#include <glib.h>

#include "skin/skin_path.h"

namespace ui {

Image::Image(std::string_view description) : description_(skin::ParseImageDescription(description)) {}

const ImageData* Image::Load(std::string_view theme_root, std::string_view skin_folder, ImageCache& cache,
                             int device_scale) {
  if (failed_) return nullptr;
  // A `device_scale` of 0 accepts whatever is already loaded: after a Load at scale 2, a call with
  // 0 returns the "@2x" data without asking the cache again.
  if (data_ && (device_scale == 0 || device_scale == loaded_scale_)) return data_.get();
  const int scale = std::max(device_scale, 1);
  std::shared_ptr<const ImageData> data;
  if (std::optional<std::string> path = skin::ResolveSkinPath(theme_root, skin_folder, description_.file)) {
    data = scale >= 2 ? cache.GetDoubleSize(*path, skin::ResolveSkinPath(theme_root, skin_folder,
                                                                         skin::DoubleSizeImageName(description_.file)))
                      : cache.Get(*path);
  }
  if (!data) {
    failed_ = true;
    data_.reset();
    patches_.clear();
    return nullptr;
  }
  // The cache hands out the same shared pointer for a path, so an unchanged pointer means the same
  // data, and the cut patches stay valid.
  if (data != data_) {
    // A window moved to a screen of another scale: the other version's frames, cut anew.
    data_ = std::move(data);
    patches_.clear();
    // Keeps the frame index in range when the new version has fewer frames, e.g. frame 4 of 5
    // becomes frame 2 of 3.
    frame_ = std::min(frame_, data_->frame_count() - 1);
  }
  loaded_scale_ = scale;
  return data_.get();
}

NinePatch* Image::Patch() {
  if (!data_) return nullptr;
  if (patches_.size() != static_cast<size_t>(data_->frame_count())) patches_.resize(static_cast<size_t>(data_->frame_count()));
  auto& patch = patches_[static_cast<size_t>(frame_)];
  if (!patch) {
    // With no source, the whole image in skin pixels is used, which is the file's size divided by
    // its scale.
    Rect source = description_.HasSource() ? description_.source : Rect{0, 0, data_->width(), data_->height()};
    patch = std::make_unique<NinePatch>(data_->frame(frame_), source, description_.corner);
  }
  return patch.get();
}

bool Image::IsOpaque() {
  NinePatch* patch = Patch();
  return patch && patch->IsOpaque() && !description_.HasDest() && description_.fade == 255;
}

bool Image::Advance() {
  if (!data_ || !data_->IsAnimated()) return false;
  ++frame_;
  // With 3 frames and a playcount of 2, the second wrap stops on frame 2 and returns false.
  if (frame_ >= data_->frame_count()) {
    ++cycles_;
    if (description_.playcount > 0 && cycles_ >= description_.playcount) {
      // Stops on the last frame, as a finished animation shows.
      frame_ = data_->frame_count() - 1;
      return false;
    }
    frame_ = 0;
  }
  return true;
}

void Image::ResetAnimation() {
  frame_ = 0;
  cycles_ = 0;
}

}  // namespace ui
