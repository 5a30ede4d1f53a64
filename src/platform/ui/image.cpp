#include "image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "native/cairo_paths.h"
#include "base/gobject_ptr.h"
#include "skin/skin_path.h"

namespace ui {
namespace {

// Frames of an animation are stepped through by their delays until the sequence repeats; a file
// with more frames than this is shown with its first ones only.
constexpr int kMaxFrames = 512;
constexpr int kMinFrameDelayMs = 20;

std::uint64_t FrameHash(GdkPixbuf* pixbuf) {
  // FNV-1a over the pixel rows: tells frames apart cheaply while looking for the cycle.
  std::uint64_t hash = 1469598103934665603ull;
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  int row_bytes = gdk_pixbuf_get_width(pixbuf) * gdk_pixbuf_get_n_channels(pixbuf);
  for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
    const guchar* row = pixels + static_cast<ptrdiff_t>(y) * rowstride;
    for (int x = 0; x < row_bytes; ++x) hash = (hash ^ row[x]) * 1099511628211ull;
  }
  return hash;
}

// A premultiplied ARGB surface of a pixbuf. GDK has one, but it asks the display for a similar
// surface, and images are also painted where there is no display (skin tools, tests).
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  int width = gdk_pixbuf_get_width(pixbuf);
  int height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  int source_stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  if (alpha) {
    // An image whose every pixel is opaque is kept without alpha: drawing it is then a copy, not a blend.
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
      const guchar* in = source + static_cast<ptrdiff_t>(y) * source_stride;
      for (int x = 0; x < width; ++x) {
        if (in[x * channels + 3] != 255) {
          opaque = false;
          break;
        }
      }
    }
    alpha = !opaque;
  }
  cairo_surface_t* surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  unsigned char* target = cairo_image_surface_get_data(surface);
  int target_stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + static_cast<ptrdiff_t>(y) * source_stride;
    auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<ptrdiff_t>(y) * target_stride);
    for (int x = 0; x < width; ++x, in += channels) {
      std::uint32_t a = channels == 4 ? in[3] : 255;
      // Premultiplied, rounded: (c * a + 127) / 255.
      auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out[x] = (a << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) | premultiply(in[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

struct FrameRecord {
  cairo_surface_t* surface;
  int delay;  // -1: the animation ends on this frame
  std::uint64_t hash;
};

// The smallest period p such that the recorded frames repeat with it over at least one whole period.
int FindPeriod(const std::vector<FrameRecord>& frames) {
  int n = static_cast<int>(frames.size());
  for (int p = 1; p * 2 <= n; ++p) {
    bool repeats = true;
    for (int i = p; i < n && repeats; ++i) {
      repeats = frames[static_cast<size_t>(i)].hash == frames[static_cast<size_t>(i - p)].hash &&
                frames[static_cast<size_t>(i)].delay == frames[static_cast<size_t>(i - p)].delay;
    }
    if (repeats) return p;
  }
  return 0;
}

}  // namespace

ImageData::ImageData(int width, int height) : width_(width), height_(height) {}

ImageData::~ImageData() {
  for (cairo_surface_t* surface : frames_) cairo_surface_destroy(surface);
}

void ImageData::AddFrame(cairo_surface_t* surface, int delay_ms) {
  frames_.push_back(surface);
  delays_.push_back(std::max(kMinFrameDelayMs, delay_ms));
}

std::unique_ptr<ImageData> ImageData::Decode(const std::string& path) {
  base::GObjectPtr<GdkPixbufAnimation> animation(gdk_pixbuf_animation_new_from_file(path.c_str(), nullptr));
  if (!animation) return nullptr;
  int width = gdk_pixbuf_animation_get_width(animation.get());
  int height = gdk_pixbuf_animation_get_height(animation.get());
  if (width <= 0 || height <= 0) return nullptr;
  auto data = std::make_unique<ImageData>(width, height);

  if (gdk_pixbuf_animation_is_static_image(animation.get())) {
    GdkPixbuf* pixbuf = gdk_pixbuf_animation_get_static_image(animation.get());
    if (!pixbuf) return nullptr;
    data->AddFrame(SurfaceFromPixbuf(pixbuf), 0);
    return data;
  }

  // The iterator shows one composited frame at a time (always in the same pixbuf), so the frames are
  // collected by stepping through their delays until the sequence is seen to repeat. The iterator's
  // API still takes the deprecated GTimeVal.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal time{0, 0};
  base::GObjectPtr<GdkPixbufAnimationIter> iter(gdk_pixbuf_animation_get_iter(animation.get(), &time));
  std::vector<FrameRecord> frames;
  int period = 0;
  while (static_cast<int>(frames.size()) < kMaxFrames * 2) {
    GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter.get());
    if (!pixbuf) break;
    int delay = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
    frames.push_back({SurfaceFromPixbuf(pixbuf), delay, FrameHash(pixbuf)});
    if (delay < 0) break;  // the file's own loop count has run out: this is the last frame
    period = FindPeriod(frames);
    if (period > 0 && static_cast<int>(frames.size()) >= 2 * period) break;
    g_time_val_add(&time, static_cast<glong>(std::max(delay, 1)) * 1000);
    gdk_pixbuf_animation_iter_advance(iter.get(), &time);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  int keep = period > 0 ? period : std::min(static_cast<int>(frames.size()), kMaxFrames);
  for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
    auto& frame = frames[static_cast<size_t>(i)];
    if (i < keep) {
      data->AddFrame(frame.surface, frame.delay);
    } else {
      cairo_surface_destroy(frame.surface);
    }
  }
  if (data->frame_count() == 0) return nullptr;
  return data;
}

ImageCache::ImageCache() = default;
ImageCache::~ImageCache() = default;

std::shared_ptr<const ImageData> ImageCache::Get(const std::string& path) {
  auto found = images_.find(path);
  if (found != images_.end()) return found->second;
  std::shared_ptr<const ImageData> data = ImageData::Decode(path);
  images_.emplace(path, data);
  return data;
}

void ImageCache::Clear() { images_.clear(); }

Image::Image(std::string_view description) : description_(skin::ParseImageDescription(description)) {}

const ImageData* Image::Load(std::string_view theme_root, std::string_view skin_folder, ImageCache& cache) {
  if (data_ || failed_) return data_.get();
  std::optional<std::string> path = skin::ResolveSkinPath(theme_root, skin_folder, description_.file);
  if (path) data_ = cache.Get(*path);
  if (!data_) failed_ = true;
  return data_.get();
}

NinePatch* Image::Patch() {
  if (!data_) return nullptr;
  if (patches_.size() != static_cast<size_t>(data_->frame_count())) patches_.resize(static_cast<size_t>(data_->frame_count()));
  auto& patch = patches_[static_cast<size_t>(frame_)];
  if (!patch) {
    Rect source = description_.HasSource() ? ToRect(description_.source) : Rect{0, 0, data_->width(), data_->height()};
    patch = std::make_unique<NinePatch>(data_->frame(frame_), source, ToRect(description_.corner));
  }
  return patch.get();
}

bool Image::Advance() {
  if (!data_ || !data_->IsAnimated()) return false;
  ++frame_;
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

NinePatch::NinePatch(cairo_surface_t* surface, const Rect& source, const Rect& corner) {
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  Rect src = source.Intersect(Rect{0, 0, width, height});
  if (src.IsEmpty()) return;
  // Corner strips wider than the source leave no middle; they are cut to fit.
  int l = std::clamp(corner.left, 0, src.Width());
  int r = std::clamp(corner.right, 0, src.Width() - l);
  int t = std::clamp(corner.top, 0, src.Height());
  int b = std::clamp(corner.bottom, 0, src.Height() - t);
  columns_ = {src.left, src.left + l, src.right - r, src.right};
  rows_ = {src.top, src.top + t, src.bottom - b, src.bottom};
  bool whole = src == Rect{0, 0, width, height};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      int w = columns_[static_cast<size_t>(i + 1)] - columns_[static_cast<size_t>(i)];
      int h = rows_[static_cast<size_t>(j + 1)] - rows_[static_cast<size_t>(j)];
      if (w <= 0 || h <= 0) continue;
      cairo_surface_t* piece;
      if (whole && w == width && h == height) {
        piece = cairo_surface_reference(surface);
      } else {
        // Each piece is a surface of its own, so stretching it never samples its neighbours and
        // drawing needs no sub-surface copies.
        piece = cairo_image_surface_create(cairo_image_surface_get_format(surface), w, h);
        cairo_t* cr = cairo_create(piece);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, -columns_[static_cast<size_t>(i)], -rows_[static_cast<size_t>(j)]);
        cairo_paint(cr);
        cairo_destroy(cr);
      }
      pieces_[static_cast<size_t>(j * 3 + i)] = piece;
    }
  }
}

NinePatch::~NinePatch() {
  for (cairo_surface_t* piece : pieces_) {
    if (piece) cairo_surface_destroy(piece);
  }
  if (scaled_) cairo_surface_destroy(scaled_);
}

void NinePatch::Paint(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const {
  if (dest.IsEmpty() || alpha <= 0) return;
  bool unscaled = dest.Width() == columns_[3] - columns_[0] && dest.Height() == rows_[3] - rows_[0];
  constexpr long long kMaxCachedPixels = 4 << 20;
  if (unscaled || static_cast<long long>(dest.Width()) * dest.Height() > kMaxCachedPixels || !pieces_[4]) {
    PaintPieces(cr, dest, xtiled, ytiled, alpha);
    return;
  }
  if (!scaled_ || scaled_size_ != dest.GetSize() || scaled_tiles_[0] != xtiled || scaled_tiles_[1] != ytiled) {
    if (scaled_) cairo_surface_destroy(scaled_);
    scaled_ = cairo_image_surface_create(cairo_image_surface_get_format(pieces_[4]), dest.Width(), dest.Height());
    cairo_t* scaled = cairo_create(scaled_);
    PaintPieces(scaled, Rect{0, 0, dest.Width(), dest.Height()}, xtiled, ytiled, 1.0);
    cairo_destroy(scaled);
    scaled_size_ = dest.GetSize();
    scaled_tiles_[0] = xtiled;
    scaled_tiles_[1] = ytiled;
  }
  cairo_set_source_surface(cr, scaled_, dest.left, dest.top);
  cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
  native::FillWithAlpha(cr, alpha);
}

void NinePatch::PaintPieces(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const {
  int l = columns_[1] - columns_[0];
  int r = columns_[3] - columns_[2];
  int t = rows_[1] - rows_[0];
  int b = rows_[3] - rows_[2];
  // A destination narrower than both corners shrinks them alike.
  if (l + r > dest.Width()) {
    int total = l + r;
    l = dest.Width() * l / total;
    r = dest.Width() - l;
  }
  if (t + b > dest.Height()) {
    int total = t + b;
    t = dest.Height() * t / total;
    b = dest.Height() - t;
  }
  const std::array<int, 4> dx = {dest.left, dest.left + l, dest.right - r, dest.right};
  const std::array<int, 4> dy = {dest.top, dest.top + t, dest.bottom - b, dest.bottom};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      cairo_surface_t* piece = pieces_[static_cast<size_t>(j * 3 + i)];
      int w = dx[static_cast<size_t>(i + 1)] - dx[static_cast<size_t>(i)];
      int h = dy[static_cast<size_t>(j + 1)] - dy[static_cast<size_t>(j)];
      if (!piece || w <= 0 || h <= 0) continue;
      int pw = cairo_image_surface_get_width(piece);
      int ph = cairo_image_surface_get_height(piece);
      bool tile_x = xtiled && i == 1;
      bool tile_y = ytiled && j == 1;
      double scale_x = tile_x ? 1.0 : static_cast<double>(pw) / w;
      double scale_y = tile_y ? 1.0 : static_cast<double>(ph) / h;
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
      cairo_matrix_t matrix;
      cairo_matrix_init_scale(&matrix, scale_x, scale_y);
      cairo_matrix_translate(&matrix, -dx[static_cast<size_t>(i)], -dy[static_cast<size_t>(j)]);
      cairo_pattern_set_matrix(pattern, &matrix);
      cairo_pattern_set_extend(pattern, tile_x || tile_y ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(pattern, scale_x == 1.0 && scale_y == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
      cairo_set_source(cr, pattern);
      cairo_rectangle(cr, dx[static_cast<size_t>(i)], dy[static_cast<size_t>(j)], w, h);
      native::FillWithAlpha(cr, alpha);
      cairo_pattern_destroy(pattern);
    }
  }
}

void SetSourceArgb(cairo_t* cr, std::uint32_t argb, double alpha) {
  double a = ((argb >> 24) & 0xFF) / 255.0 * alpha;
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, a);
}

void FillRect(cairo_t* cr, const Rect& rect, std::uint32_t argb, double alpha) {
  if ((argb >> 24) == 0 || alpha <= 0 || rect.IsEmpty()) return;
  SetSourceArgb(cr, argb, alpha);
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr);
}

}  // namespace ui
