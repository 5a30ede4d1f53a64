#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "native/cairo_ptr.h"
#include "skin/result.h"

namespace ui {

// Images come from skins, which anyone can change, so a decoded image is bounded before it is
// decoded (from the sizes its header gives) and again as animation frames are collected.
// A side of 8192 px is twice a 4K screen's longer side: no skin image needs more.
constexpr int kMaxImageSide = 8192;
// 64 Mi pixels, 256 MiB as ARGB, for all the frames of one image together: the largest single image
// fits eight times over, and a long animation of small frames keeps every frame.
constexpr long long kMaxImagePixels = 64ll * 1024 * 1024;
// A file larger than this is no skin image; it is not read into memory at all.
constexpr size_t kMaxImageFileSize = 32u * 1024 * 1024;

// A decoded image file: one frame, or the frames of an animation with their delays.
class ImageData {
 public:
  ImageData(int width, int height);
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  // Size in skin pixels: the file's pixels divided by its scale.
  int width() const { return width_ / scale_; }
  int height() const { return height_ / scale_; }
  // Device pixels per skin pixel: 2 for an image made for desktops scaled to 200 %.
  int scale() const { return scale_; }
  // Makes the frames `scale` pixels per skin pixel (their Cairo device scale), so they draw at their
  // size in skin pixels and, on a surface of the same scale, pixel for pixel. The sides must divide.
  void SetScale(int scale);
  int frame_count() const { return static_cast<int>(frames_.size()); }
  bool IsAnimated() const { return frames_.size() > 1; }
  cairo_surface_t* frame(int index) const { return frames_[static_cast<size_t>(index)].get(); }
  // Milliseconds the frame stays; at least 20 (the common floor of GIF players).
  int delay(int index) const { return delays_[static_cast<size_t>(index)]; }

  void AddFrame(native::CairoPtr<cairo_surface_t> surface, int delay_ms);

  // Reads a regular file (bounded in size, never blocking) and decodes it: PNG with alpha, JPEG, BMP,
  // GIF with all its frames. An error says why it cannot be read or decoded, or which bound it is over.
  static skin::Result<std::unique_ptr<ImageData>> Decode(const std::string& path);
  // The same for the bytes of a file already in memory; the error names no file.
  static skin::Result<std::unique_ptr<ImageData>> DecodeBytes(std::string_view bytes);

 private:
  int width_;
  int height_;
  int scale_ = 1;
  std::vector<native::CairoPtr<cairo_surface_t>> frames_;
  std::vector<int> delays_;
};

}  // namespace ui
