// Image file bytes, decoded as a skin's image would be.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/image_data.h"

// Any byte string may fail to decode; a decoded image must stay within the size bounds, and
// __builtin_trap makes the fuzzer report a crash when it does not.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto decoded = ui::ImageData::DecodeBytes(bytes);
  if (!decoded.ok()) return 0;
  const auto& image = decoded.value();
  // Each side is bounded by kMaxImageSide and an image needs at least one frame.
  if (image->width() > ui::kMaxImageSide || image->height() > ui::kMaxImageSide || image->frame_count() < 1) {
    __builtin_trap();
  }
  // Summed in long long so width times height over many frames cannot overflow int.
  long long pixels = 0;
  for (int i = 0; i < image->frame_count(); ++i) {
    cairo_surface_t* frame = image->frame(i);
    if (cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) __builtin_trap();
    pixels += static_cast<long long>(cairo_image_surface_get_width(frame)) * cairo_image_surface_get_height(frame);
  }
  // The bound is on all frames together, not on each frame.
  if (pixels > ui::kMaxImagePixels) __builtin_trap();
  return 0;
}
