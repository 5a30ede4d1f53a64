#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "commands.h"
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

}  // namespace
