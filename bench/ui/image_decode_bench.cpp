// Refusing hostile images from memory: a PNG whose header is over the side bound (its pixels would
// take 256 MiB) and a tiny GIF of 3000 frames of 1000x1000, against decoding a small PNG. Refusal
// should cost about what a small image costs, not what the file asks for; the GIF stops at the pixel
// bound. Peak memory of the whole run is printed at the end.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "base/gobject_ptr.h"
#include "ratio_reporter.h"
#include "ui/image_data.h"

namespace {

std::string Encode(int width, int height) {
  base::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  gdk_pixbuf_fill(pixbuf.get(), 0x336699FF);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr);
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

std::string Le16(int value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }

std::string GifBomb() {
  std::string gif = "GIF89a" + Le16(1000) + Le16(1000) + std::string("\xF0\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9);
  for (int i = 0; i < 3000; ++i) {
    gif += std::string("\x21\xF9\x04\x00", 4) + Le16(2 + i) + std::string("\x00\x00", 2);
    gif += "\x2C" + Le16(i % 1000) + Le16(0) + Le16(1) + Le16(1) + std::string("\x00\x02\x02\x44\x01\x00", 6);
  }
  return gif + "\x3B";
}

void Decode(benchmark::State& state, const std::string& bytes, bool accepted) {
  for (auto _ : state) {
    auto image = ui::ImageData::DecodeBytes(bytes);
    if (image.ok() != accepted) state.SkipWithError("unexpected outcome");
    benchmark::DoNotOptimize(image);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(Decode, SmallPng, Encode(64, 64), true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Decode, OversizePng, Encode(ui::kMaxImageSide + 1, 8192), false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Decode, GifBomb, GifBomb(), false)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  int code = bench::RunWithRatios(argc, argv,
                                  {{"Oversize PNG refused / small PNG decoded", "Decode/OversizePng", "Decode/SmallPng"},
                                   {"3000-frame GIF refused / small PNG decoded", "Decode/GifBomb", "Decode/SmallPng"}});
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %ld MiB (the oversize PNG's encoder input alone is 256 MiB)\n",
              usage.ru_maxrss / 1024);
  return code;
}
