#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "image_cache.h"
#include "image_data.h"
#include "nine_patch.h"
#include "skin/image_description.h"

namespace ui {

// One image attribute of a control (background, a state image...): its description, the decoded image
// once it is first needed, and the place of its animation.
class Image {
 public:
  explicit Image(std::string_view description);

  const skin::ImageDescription& description() const { return description_; }
  // Resolves the file against the theme root and the window's skin folder and fetches it from the
  // cache for a surface of `device_scale` (its "@2x" version from 2 up); nullptr when it cannot, and
  // from then on (the attribute is forgotten). A `device_scale` of 0 takes the version already
  // loaded, or the plain one: enough for the image's size in skin pixels, which both share.
  const ImageData* Load(std::string_view theme_root, std::string_view skin_folder, ImageCache& cache,
                        int device_scale = 0);
  // The current frame, cut by the description's source and corner; nullptr before a successful Load.
  NinePatch* Patch();
  // True when the current frame, drawn over the whole area (no `dest`) at full strength, covers it
  // with opaque pixels.
  bool IsOpaque();
  bool failed() const { return failed_; }
  const ImageData* data() const { return data_.get(); }

  // Animation: the frame drawn now; Advance moves to the next and answers whether the animation
  // goes on (a positive `playcount` stops it after that many full cycles).
  int current_frame() const { return frame_; }
  bool Advance();
  void ResetAnimation();

 private:
  skin::ImageDescription description_;
  std::shared_ptr<const ImageData> data_;
  int loaded_scale_ = 0;
  bool failed_ = false;
  int frame_ = 0;
  int cycles_ = 0;
  std::vector<std::unique_ptr<NinePatch>> patches_;  // per frame, made when first drawn
};

}  // namespace ui
