#include "ui/image_data.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/gobject_ptr.h"
#include "support/files.h"

namespace ui {
namespace {

// A real file of the given size and format, made in memory. Long thin images are small files, so the
// sides' bounds are tried with images that would really decode.
std::string Encode(int width, int height, const char* format) {
  base::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
  gdk_pixbuf_fill(pixbuf.get(), 0x336699FF);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, format, nullptr, nullptr));
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

// `bytes` with `part` written over them at `at`.
std::string Patched(std::string bytes, size_t at, std::string_view part) {
  bytes.replace(at, part.size(), part);
  return bytes;
}

std::string Le16(int value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }

// A GIF of `frames` frames on a `side` x `side` screen; each frame claims `frame_side` square pixels
// but carries one, and each has its own delay, so no two frames look alike and all of them are
// collected. Tiny on disk, large once drawn.
std::string Animation(int side, int frames, int frame_side = 1) {
  std::string gif = "GIF89a" + Le16(side) + Le16(side) + std::string("\xF0\x00\x00", 3);
  gif += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);  // two colours
  for (int i = 0; i < frames; ++i) {
    gif += std::string("\x21\xF9\x04\x00", 4) + Le16(2 + i) + std::string("\x00\x00", 2);
    gif += "\x2C" + Le16(i % side) + Le16(0) + Le16(frame_side) + Le16(frame_side) + std::string("\x00", 1);
    gif += std::string("\x02\x02\x44\x01\x00", 5);
  }
  return gif + "\x3B";
}

TEST(ImageData, DecodesTheFormatsSkinsUse) {
  for (const char* format : {"png", "bmp", "jpeg"}) {
    auto image = ImageData::DecodeBytes(Encode(7, 5, format));
    ASSERT_TRUE(image.ok()) << format << ": " << image.error().text;
    EXPECT_EQ(image.value()->width(), 7);
    EXPECT_EQ(image.value()->height(), 5);
    EXPECT_EQ(cairo_surface_status(image.value()->frame(0)), CAIRO_STATUS_SUCCESS);
  }
  auto animation = ImageData::DecodeBytes(Animation(16, 4));
  ASSERT_TRUE(animation.ok());
  ASSERT_GE(animation.value()->frame_count(), 4);
  EXPECT_EQ(animation.value()->delay(3), 50);  // the fourth frame's own delay: 5 centiseconds
}

TEST(ImageData, RefusesImagesOverTheBoundsOrUnreadable) {
  const std::string png = Encode(4, 4, "png");
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;  // the start of the reason given
  } cases[] = {
      {"too wide", Encode(kMaxImageSide + 1, 1, "png"), "image too large: 8193x1 px, each side at most 8192"},
      {"far too wide", Encode(40000, 1, "png"), "image too large: 40000x1 px"},
      {"too tall", Encode(1, kMaxImageSide + 1, "bmp"), "image too large: 1x8193 px"},
      {"animation too wide", Animation(20000, 2), "image too large: 20000x20000 px"},
      {"frames too many pixels together", Animation(1000, 80), "animation too large: more than 67 frames"},
      // The decoder makes each frame's buffer at the frame's own size, before any frame reaches us.
      {"a frame far larger than its screen", Animation(8, 1, 20000), "image too large: 20000x20000 px"},
      {"frames larger than their screen, too many pixels together", Animation(8, 80, 1000),
       "animation too large: frames of more than"},
      {"truncated", png.substr(0, png.size() / 2), "cannot be decoded"},
      // The BMP decoder sizes a buffer from these fields before checking them.
      {"BMP header claiming gigabytes", Patched(Encode(4, 4, "bmp"), 14, "\x39\x01\x75\x61"),
       "cannot be decoded: BMP header of"},
      {"BMP pixels past the end", Patched(Encode(4, 4, "bmp"), 10, std::string("\0\0\0\x21", 4)),
       "cannot be decoded: BMP pixels start past"},
      {"not an image", "<svg xmlns='http://www.w3.org/2000/svg'/>", "not a PNG, JPEG, GIF or BMP image"},
      {"empty", "", "not a PNG"},
  };
  for (const auto& c : cases) {
    auto image = ImageData::DecodeBytes(c.bytes);
    ASSERT_FALSE(image.ok()) << c.name;
    EXPECT_TRUE(image.error().text.starts_with(c.problem)) << c.name << ": " << image.error().text;
  }
  // The widest image allowed still decodes.
  EXPECT_TRUE(ImageData::DecodeBytes(Encode(kMaxImageSide, 1, "png")).ok());
}

TEST(ImageData, FilesAreReadOnlyWhenRegular) {
  test_support::TempFolder folder("vorl-image");
  const std::string fifo = folder.path() + "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto from_fifo = ImageData::Decode(fifo);  // returns at once: no writer ever comes
  ASSERT_FALSE(from_fifo.ok());
  EXPECT_EQ(from_fifo.error().text, "no regular file to read");
  EXPECT_EQ(from_fifo.error().file, fifo);
  EXPECT_FALSE(ImageData::Decode(folder.path()).ok());
  EXPECT_FALSE(ImageData::Decode("/dev/zero").ok());
}

}  // namespace
}  // namespace ui
