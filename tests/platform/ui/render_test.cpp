#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "commands.h"
#include "kit_test_support.h"
#include "native/cairo_ptr.h"
#include "support/files.h"

namespace {

const std::string kTheme = std::string(KIT_FIXTURES) + "/resources/themes/default";
const std::string kReferences = std::string(KIT_FIXTURES) + "/reference/";

struct Difference {
  bool same_size = false;
  double mean = 0;      // mean absolute difference per channel, 0..255
  double far_off = 0;   // share of pixels with a channel off by more than 40
};

// Compares two PNG files as premultiplied ARGB; text antialiasing differs a little between font
// set-ups, so a comparison allows a few pixels to stray.
Difference Compare(const std::string& a_path, const std::string& b_path) {
  native::CairoPtr<cairo_surface_t> a_image(cairo_image_surface_create_from_png(a_path.c_str()));
  native::CairoPtr<cairo_surface_t> b_image(cairo_image_surface_create_from_png(b_path.c_str()));
  cairo_surface_t* a = a_image.get();
  cairo_surface_t* b = b_image.get();
  Difference difference;
  int width = cairo_image_surface_get_width(a);
  int height = cairo_image_surface_get_height(a);
  if (cairo_surface_status(a) == CAIRO_STATUS_SUCCESS && cairo_surface_status(b) == CAIRO_STATUS_SUCCESS &&
      width == cairo_image_surface_get_width(b) && height == cairo_image_surface_get_height(b) && width > 0) {
    difference.same_size = true;
    long long total = 0;
    long long far = 0;
    for (int y = 0; y < height; ++y) {
      auto* row_a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) +
                                                            y * cairo_image_surface_get_stride(a));
      auto* row_b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) +
                                                            y * cairo_image_surface_get_stride(b));
      for (int x = 0; x < width; ++x) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          int d = std::abs(static_cast<int>((row_a[x] >> shift) & 0xFF) - static_cast<int>((row_b[x] >> shift) & 0xFF));
          total += d;
          worst = std::max(worst, d);
        }
        if (worst > 40) ++far;
      }
    }
    difference.mean = static_cast<double>(total) / (static_cast<double>(width) * height * 4);
    difference.far_off = static_cast<double>(far) / (static_cast<double>(width) * height);
  }
  return difference;
}

struct RenderCase {
  const char* reference;
  std::vector<std::string> extra;
};

class RenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, MatchesTheReferenceImage) {
  test_support::TempFolder temp("vorl-render");
  const std::string out = temp.path() + "render.png";
  vorl_skin::Arguments arguments = {"render", kTheme, "render", "panel.xml", "-o", out};
  arguments.insert(arguments.end(), GetParam().extra.begin(), GetParam().extra.end());
  std::ostringstream output;
  std::ostringstream errors;
  ASSERT_EQ(vorl_skin::RunTool(arguments, output, errors), 0) << errors.str();
  EXPECT_EQ(output.str(), out + ": 268x148\n");
  Difference difference = Compare(out, kReferences + GetParam().reference);
  ASSERT_TRUE(difference.same_size);
  EXPECT_LT(difference.mean, 1.5);
  EXPECT_LT(difference.far_off, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Panel, RenderTest,
                         testing::Values(RenderCase{"panel_normal.png", {}},
                                         RenderCase{"panel_hot.png", {"--state", "close=hot"}}));

TEST(RenderToolTest, StatesChangeThePictureAndBadArgumentsAreRefused) {
  EXPECT_GT(Compare(kReferences + "panel_normal.png", kReferences + "panel_hot.png").far_off, 0.005);
  std::ostringstream output;
  std::ostringstream errors;
  EXPECT_EQ(vorl_skin::RunTool({"render", kTheme, "render", "panel.xml"}, output, errors), 2);
  EXPECT_EQ(vorl_skin::RunTool({"render", kTheme, "render", "panel.xml", "-o", "/tmp/x.png", "--size", "10"},
                               output, errors),
            2);
  EXPECT_EQ(vorl_skin::RunTool({"render", kTheme, "render", "panel.xml", "-o", "/tmp/x.png", "--state", "nope=hot"},
                               output, errors),
            1);
  EXPECT_EQ(vorl_skin::RunTool({"render", kTheme, "render", "missing.xml", "-o", "/tmp/x.png"}, output, errors), 1);
}

// The start window of the default theme at scale 2: twice the pixels, and the moon's rim on its
// backdrop a step from one device pixel to the next, as the "@2x" images draw it; a copy of the theme
// without them draws the plain backdrop scaled up, its rim spread over two pixels or more.
TEST(RenderToolTest, ScaleTwoPaintsTwiceThePixelsFromTheAt2xImages) {
  test_support::TempFolder temp("vorl-render");
  std::filesystem::copy(DEFAULT_THEME, temp.path() + "plain", std::filesystem::copy_options::recursive);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path() + "plain")) {
    if (entry.path().filename().string().find("@2x.") != std::string::npos) std::filesystem::remove(entry.path());
  }
  // The moon's centre is at 790,135 of the skin, inside the 14-pixel shadow frame, 34 pixels across.
  const ui::Point centre{2 * (14 + 790), 2 * (14 + 135)};
  auto rim_pixels = [&](const std::string& theme) {
    const std::string out = temp.path() + "start.png";
    std::ostringstream output;
    std::ostringstream errors;
    EXPECT_EQ(vorl_skin::RunTool({"render", theme, "cef", "basic.xml", "--scale", "2", "-o", out}, output, errors), 0)
        << errors.str();
    EXPECT_EQ(output.str(), out + ": 2056x1336\n");
    native::CairoPtr<cairo_surface_t> image(cairo_image_surface_create_from_png(out.c_str()));
    return kit_test::PixelsWithinEdge(
        kit_test::GreenRun(image.get(), {centre.x + 2 * 25, centre.y}, {centre.x + 2 * 45, centre.y}));
  };
  EXPECT_LE(rim_pixels(DEFAULT_THEME), 1);
  EXPECT_GE(rim_pixels(temp.path() + "plain"), 2);

  std::ostringstream output;
  std::ostringstream errors;
  EXPECT_EQ(vorl_skin::RunTool({"render", DEFAULT_THEME, "cef", "basic.xml", "--scale", "3", "-o", "/tmp/x.png"}, output,
                               errors),
            2);
}

TEST(DumpSizeTest, PrintsEachControlsRectangle) {
  std::ostringstream output;
  std::ostringstream errors;
  ASSERT_EQ(vorl_skin::RunTool({"dump", kTheme, "render", "panel.xml", "--size", "400x200"}, output, errors), 0)
      << errors.str();
  std::string json = output.str();
  // The root inside the 14-pixel shadow of a 400 x 200 window; the close button at its top-right.
  EXPECT_NE(json.find("\"rect\": [14, 14, 386, 186]"), std::string::npos) << json.substr(0, 2000);
  EXPECT_NE(json.find("\"rect\": [358, 14, 382, 38]"), std::string::npos);
}

// The gallery skin authors look at: every control of the kit in a cell of its own. Each named control
// must have been laid out with room and painted with more than one colour in its area.
TEST(GalleryTest, EveryControlIsLaidOutAndPainted) {
  const std::string theme = GALLERY_THEME;
  test_support::TempFolder temp("vorl-gallery");
  const std::string out = temp.path() + "gallery.png";
  std::ostringstream output;
  std::ostringstream errors;
  ASSERT_EQ(vorl_skin::RunTool({"check", theme, "gallery/gallery.xml", "global.xml"}, output, errors), 0)
      << output.str();
  EXPECT_EQ(errors.str(), "") << "the gallery uses only attributes the kit takes";
  ASSERT_EQ(vorl_skin::RunTool({"render", theme, "gallery", "gallery.xml", "-o", out}, output, errors), 0)
      << errors.str();
  std::ostringstream dump;
  ASSERT_EQ(vorl_skin::RunTool({"dump", theme, "gallery", "gallery.xml", "--size", "988x508"}, dump, errors), 0)
      << errors.str();
  const std::string json = dump.str();

  native::CairoPtr<cairo_surface_t> image(cairo_image_surface_create_from_png(out.c_str()));
  ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(image.get()), 988);
  ASSERT_EQ(cairo_image_surface_get_height(image.get()), 508);
  for (const char* name : {"label", "wrapped", "button", "check", "option1", "option2", "edit", "prompt", "progress",
                           "slider", "ring", "hbar", "vbar", "list", "combo", "tree", "tabs"}) {
    SCOPED_TRACE(name);
    size_t at = json.find("\"name\": \"" + std::string(name) + "\"");
    ASSERT_NE(at, std::string::npos);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(json.c_str() + json.find("\"rect\": [", at), "\"rect\": [%d, %d, %d, %d]", &left, &top,
                          &right, &bottom),
              4);
    ASSERT_GT(right - left, 8);
    ASSERT_GT(bottom - top, 8);
    ASSERT_LE(right, 988);
    ASSERT_LE(bottom, 508);
    const unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    std::set<std::uint32_t> colours;
    for (int y = top; y < bottom; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      colours.insert(row + left, row + right);
    }
    EXPECT_GT(colours.size(), 1u);
  }
}

}  // namespace
