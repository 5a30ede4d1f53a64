#include "image_data.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>

#include "base/gobject_ptr.h"
#include "base/regular_file.h"

namespace ui {
namespace {

// Frames of an animation are stepped through by their delays until the sequence repeats; a file
// with more frames than this is shown with its first ones only.
constexpr int kMaxFrames = 512;
constexpr int kMinFrameDelayMs = 20;

std::string SizeText(long long width, long long height) {
  return std::to_string(width) + "x" + std::to_string(height) + " px";
}

// Why an image of this size is refused, or "" when it is not.
std::string SizeProblem(long long width, long long height) {
  if (width <= 0 || height <= 0) return "image has no pixels (" + SizeText(width, height) + ")";
  if (width > kMaxImageSide || height > kMaxImageSide) {
    return "image too large: " + SizeText(width, height) + ", each side at most " + std::to_string(kMaxImageSide);
  }
  if (width * height > kMaxImagePixels) {
    return "image too large: " + SizeText(width, height) + ", at most " + std::to_string(kMaxImagePixels) +
           " pixels";
  }
  return {};
}

// The loader for the file's format, told by its first bytes. Only the formats a skin uses are
// decoded: the other loaders gdk-pixbuf may have installed (vector, icon and legacy formats) are
// code no skin needs and that outside files should not reach.
const char* FormatOf(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "jpeg";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "gif";
  if (bytes.starts_with("BM")) return "bmp";
  return nullptr;
}

// The GIF decoder makes a buffer of each frame's own size before a single frame reaches us, and a
// frame may claim far more than its screen (a 127-byte file asked for 20617x18254). So the frame
// descriptors are read first and held to the same bounds; damage past them is left to the decoder.
std::string GifFrameProblem(std::string_view gif) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(gif[at]); };
  auto le16 = [&](size_t at) { return static_cast<long long>(byte(at) | (byte(at + 1) << 8)); };
  auto colour_table = [&](unsigned char flags) { return (flags & 0x80) ? size_t{3} << ((flags & 7) + 1) : 0; };
  auto skip_sub_blocks = [&](size_t at) {
    while (at < gif.size() && byte(at) != 0) at += 1 + byte(at);
    return at + 1;
  };
  if (gif.size() < 13) return {};
  long long pixels = 0;
  for (size_t at = 13 + colour_table(byte(10)); at < gif.size();) {
    switch (byte(at)) {
      case 0x21:  // extension: introducer, label, sub-blocks
        at = skip_sub_blocks(at + 2);
        break;
      case 0x2C: {  // frame: descriptor, its own colours, code size, sub-blocks
        if (at + 10 > gif.size()) return {};
        const long long width = le16(at + 5), height = le16(at + 7);
        if (std::string problem = SizeProblem(width, height); !problem.empty()) return problem;
        pixels += width * height;
        if (pixels > kMaxImagePixels) {
          return "animation too large: frames of more than " + std::to_string(kMaxImagePixels) + " pixels in all";
        }
        at = skip_sub_blocks(at + 10 + colour_table(byte(at + 9)) + 1);
        break;
      }
      default:  // the trailer, or damage the decoder will report
        return {};
    }
  }
  return {};
}

// The BMP decoder sizes its header buffer from the header's own length field and the pixel offset
// before it checks either, so a few bytes could make it ask for gigabytes. A real file has one of the
// known header lengths and its pixels inside the file.
std::string BmpHeaderProblem(std::string_view bmp) {
  if (bmp.size() < 18) return {};
  auto le32 = [&](size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + i])) << (8 * i);
    return value;
  };
  const std::uint32_t header = le32(14);
  constexpr std::uint32_t kKnownHeaders[] = {12, 16, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(kKnownHeaders), std::end(kKnownHeaders), header) == std::end(kKnownHeaders)) {
    return "cannot be decoded: BMP header of " + std::to_string(header) + " bytes";
  }
  if (le32(10) > bmp.size()) return "cannot be decoded: BMP pixels start past the end of the file";
  return {};
}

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

// A premultiplied ARGB surface of a pixbuf, or none when Cairo cannot make one. GDK has one, but
// it asks the display for a similar surface, and images are also decoded where there is no display
// (skin tools, tests).
native::CairoPtr<cairo_surface_t> SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  int width = gdk_pixbuf_get_width(pixbuf);
  int height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (!SizeProblem(width, height).empty() || (channels != 3 && channels != 4) ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return nullptr;
  }
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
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
  native::CairoPtr<cairo_surface_t> surface =
      native::NewImageSurface(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  if (!surface) return nullptr;
  unsigned char* target = cairo_image_surface_get_data(surface.get());
  int target_stride = cairo_image_surface_get_stride(surface.get());
  cairo_surface_flush(surface.get());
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
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

struct FrameRecord {
  native::CairoPtr<cairo_surface_t> surface;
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

// Judges the size the file's header gives before the loader allocates anything for it.
void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* problem = static_cast<std::string*>(data);
  *problem = SizeProblem(width, height);
  // A size of zero makes the loader stop before it allocates the image.
  if (!problem->empty()) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The frames of an animation, collected until the sequence repeats, within the pixel bound.
std::unique_ptr<ImageData> CollectFrames(GdkPixbufAnimation* animation, std::string& problem) {
  int width = gdk_pixbuf_animation_get_width(animation);
  int height = gdk_pixbuf_animation_get_height(animation);
  const long long frame_pixels = static_cast<long long>(width) * height;
  // The iterator shows one composited frame at a time (always in the same pixbuf), so the frames are
  // collected by stepping through their delays until the sequence is seen to repeat. The iterator's
  // API still takes the deprecated GTimeVal.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal time{0, 0};
  base::GObjectPtr<GdkPixbufAnimationIter> iter(gdk_pixbuf_animation_get_iter(animation, &time));
  std::vector<FrameRecord> frames;
  int period = 0;
  while (static_cast<int>(frames.size()) < kMaxFrames * 2) {
    if (frame_pixels * static_cast<long long>(frames.size() + 1) > kMaxImagePixels) {
      problem = "animation too large: more than " + std::to_string(frames.size()) + " frames of " +
                SizeText(width, height) + ", at most " + std::to_string(kMaxImagePixels) + " pixels in all";
      return nullptr;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter.get());
    if (!pixbuf) break;
    native::CairoPtr<cairo_surface_t> surface = SurfaceFromPixbuf(pixbuf);
    if (!surface) {
      problem = "frame cannot be stored (" + SizeText(width, height) + ")";
      return nullptr;
    }
    int delay = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
    frames.push_back({std::move(surface), delay, FrameHash(pixbuf)});
    if (delay < 0) break;  // the file's own loop count has run out: this is the last frame
    period = FindPeriod(frames);
    if (period > 0 && static_cast<int>(frames.size()) >= 2 * period) break;
    g_time_val_add(&time, static_cast<glong>(std::max(delay, 1)) * 1000);
    gdk_pixbuf_animation_iter_advance(iter.get(), &time);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  auto data = std::make_unique<ImageData>(width, height);
  int keep = period > 0 ? period : std::min(static_cast<int>(frames.size()), kMaxFrames);
  for (int i = 0; i < keep; ++i) {
    auto& frame = frames[static_cast<size_t>(i)];
    data->AddFrame(std::move(frame.surface), frame.delay);
  }
  if (data->frame_count() == 0) {
    problem = "animation has no frames";
    return nullptr;
  }
  return data;
}

}  // namespace

ImageData::ImageData(int width, int height) : width_(width), height_(height) {}

void ImageData::SetScale(int scale) {
  scale_ = scale;
  for (auto& frame : frames_) cairo_surface_set_device_scale(frame.get(), scale, scale);
}

void ImageData::AddFrame(native::CairoPtr<cairo_surface_t> surface, int delay_ms) {
  frames_.push_back(std::move(surface));
  delays_.push_back(std::max(kMinFrameDelayMs, delay_ms));
}

skin::Result<std::unique_ptr<ImageData>> ImageData::Decode(const std::string& path) {
  std::string bytes;
  skin::Error error;
  error.file = path;
  switch (base::ReadRegularFile(path, kMaxImageFileSize, bytes)) {
    case base::ReadStatus::kOk: {
      auto decoded = DecodeBytes(bytes);
      if (decoded.ok()) return decoded;
      error.text = decoded.error().text;
      return error;
    }
    case base::ReadStatus::kCannotOpen: error.text = "no regular file to read"; break;
    case base::ReadStatus::kEmpty: error.text = "file is empty"; break;
    case base::ReadStatus::kTooLarge:
      error.text = "file larger than " + std::to_string(kMaxImageFileSize) + " bytes";
      break;
    case base::ReadStatus::kShortRead: error.text = "file could not be read"; break;
  }
  return error;
}

skin::Result<std::unique_ptr<ImageData>> ImageData::DecodeBytes(std::string_view bytes) {
  std::string why;
  std::unique_ptr<ImageData> data;
  const char* format = FormatOf(bytes);
  if (!format) {
    why = "not a PNG, JPEG, GIF or BMP image";
  } else if (format == std::string_view("gif")) {
    why = GifFrameProblem(bytes);
  } else if (format == std::string_view("bmp")) {
    why = BmpHeaderProblem(bytes);
  }
  if (why.empty()) {
    base::GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(format, nullptr));
    if (loader) {
      g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &why);
      GError* error = nullptr;
      // Fed in pieces, so that feeding stops once the header's size is refused: a loader told to stop
      // still goes through the rest of what it was given, and compressed pixels may inflate a
      // thousandfold. The pieces start small, where the headers are, and grow.
      size_t piece = 256;
      bool written = true;
      for (size_t at = 0; written && why.empty() && at < bytes.size(); at += piece, piece = std::min<size_t>(piece * 2, 64 * 1024)) {
        written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data() + at),
                                          std::min(piece, bytes.size() - at), &error);
      }
      // Closed in every case: a loader must be closed before it is released.
      bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
      if (why.empty() && (!written || !closed)) why = std::string("cannot be decoded: ") + (error ? error->message : "");
      g_clear_error(&error);
      GdkPixbufAnimation* animation = why.empty() ? gdk_pixbuf_loader_get_animation(loader.get()) : nullptr;
      if (why.empty() && !animation) why = "cannot be decoded";
      if (animation) {
        why = SizeProblem(gdk_pixbuf_animation_get_width(animation), gdk_pixbuf_animation_get_height(animation));
        if (why.empty() && gdk_pixbuf_animation_is_static_image(animation)) {
          GdkPixbuf* pixbuf = gdk_pixbuf_animation_get_static_image(animation);
          native::CairoPtr<cairo_surface_t> surface = pixbuf ? SurfaceFromPixbuf(pixbuf) : nullptr;
          if (surface) {
            data = std::make_unique<ImageData>(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
            data->AddFrame(std::move(surface), 0);
          } else {
            why = "image cannot be stored";
          }
        } else if (why.empty()) {
          data = CollectFrames(animation, why);
        }
      }
    } else {
      why = std::string("no decoder for ") + format;
    }
  }
  if (data) return data;
  skin::Error error;
  error.text = std::move(why);
  return error;
}

}  // namespace ui
