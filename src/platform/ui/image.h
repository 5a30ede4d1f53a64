#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image_data.h"
#include "native/cairo_ptr.h"
#include "skin/image_description.h"
#include "ui_types.h"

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

// An image cut into nine pieces by its corner strips, ready to be drawn at any size.
// Source and corner are in the surface's units, skin pixels: a surface of device scale 2 (an "@2x"
// image) is cut at twice those numbers in its pixels.
class NinePatch {
 public:
  NinePatch(cairo_surface_t* surface, const Rect& source, const Rect& corner);
  NinePatch(const NinePatch&) = delete;
  NinePatch& operator=(const NinePatch&) = delete;

  // Draws into `dest`: the corners unscaled, the edges stretched along their edge, the middle
  // stretched or, where `xtiled` / `ytiled` say so, repeated. `alpha` is 0..1.
  void Paint(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const;
  // True when every pixel of the source is opaque, so the patch covers whatever it is drawn over.
  bool IsOpaque() const { return opaque_; }

 private:
  // Draws the nine pieces into `dest` (origin and size) of `cr`.
  void PaintPieces(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const;

  int scale_ = 1;  // the pieces' pixels per unit
  std::array<int, 4> columns_{};
  std::array<int, 4> rows_{};
  std::array<native::CairoPtr<cairo_surface_t>, 9> pieces_;
  bool opaque_ = false;
  // The image last drawn scaled, kept at that size in the target's device pixels: scaling is the
  // costly part of a frame, and a control is drawn at the same size frame after frame.
  mutable native::CairoPtr<cairo_surface_t> scaled_;
  mutable Size scaled_size_;
  mutable int scaled_device_scale_ = 0;
  mutable bool scaled_tiles_[2] = {false, false};
};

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

// Fills `rect` with an ARGB colour (nothing for alpha 0), at `alpha` 0..1 on top.
void FillRect(cairo_t* cr, const Rect& rect, std::uint32_t argb, double alpha = 1.0);
void SetSourceArgb(cairo_t* cr, std::uint32_t argb, double alpha = 1.0);
// Adds an ARGB colour stop to a gradient.
void AddColorStop(cairo_pattern_t* gradient, double offset, std::uint32_t argb);

}  // namespace ui
