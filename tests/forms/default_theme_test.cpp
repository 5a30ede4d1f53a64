// The default theme as the program reads it: every layout builds, the controls the windows look up
// are there with the right kind, and every font, colour, image and language key the layouts name
// exists. A typo in a skin otherwise shows only as a window that silently lacks a button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/global_resources.h"
#include "skin/image_description.h"
#include "skin/layout_builder.h"
#include "skin/recording_control.h"
#include "skin/skin_path.h"

namespace {

const std::string kResources = VORL_RESOURCES_DIR "/";

struct Layout {
  const char* path;
  const char* folder;
  // When true, Build registers "CefControl" with the context before building, so the layout's
  // element of that kind can be made.
  bool browser;  // the window's factory makes "CefControl"
};

// The order is relied on: the tests below take kLayouts[2] as the game layout and kLayouts[4] as
// the toast.
const Layout kLayouts[] = {
    {"cef/basic.xml", "cef", false}, {"cef/cef.xml", "cef", true},   {"cef/game.xml", "cef", true},
    {"shadow/shadow.xml", "shadow", false}, {"toast/toast.xml", "toast", false},
    {"cef/page_hang.xml", "cef", false},
};

// Width and height from a PNG file's header; 0, 0 when it is none.
std::pair<int, int> PngSize(const std::string& path) {
  // After the eight-byte PNG signature come the IHDR chunk's length and type, so the width is at
  // byte 16 and the height at byte 20, each a big-endian 32-bit value; a short or non-PNG file
  // gives {0, 0}.
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof(header)) ||
      std::string_view(reinterpret_cast<char*>(header), 8) != "\x89PNG\r\n\x1a\n") {
    return {0, 0};
  }
  // For example, bytes 00 00 01 E0 at offset 16 give a width of 480.
  auto big_endian = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  return {big_endian(16), big_endian(20)};
}

class DefaultTheme : public testing::Test {
 protected:
  void SetUp() override {
    // Every test needs the default theme and the zh_CN language; a failure here stops the test
    // before any layout is built.
    skin::LoadReport report = globals_.Load(kResources, "themes/default", "lang/zh_CN");
    ASSERT_TRUE(report.global.ok()) << report.global.error().Describe();
    ASSERT_TRUE(report.language_loaded);
  }

  // Build returns this on the heap, so `context`, which `result` was built into, keeps one address
  // for as long as the pointers in `named` and `all` are used.
  struct Built {
    skin::RecordingContext context;
    std::optional<skin::BuildResult> result;  // built into `context`
    std::map<std::string, const skin::RecordingControl*> named;
    std::vector<const skin::RecordingControl*> all;
  };

  std::unique_ptr<Built> Build(const Layout& layout) {
    auto built = std::make_unique<Built>();
    // This has to happen before BuildLayout, which is what sees the factory element.
    if (layout.browser) built->context.AddFactoryElement("CefControl");
    built->result.emplace(skin::BuildLayout(globals_, layout.path, built->context));
    if (built->result->root.ok()) {
      // The tree is walked only when a root was built, so a failed build leaves `named` and `all`
      // empty.
      Collect(*built, static_cast<const skin::RecordingControl&>(*built->result->root.value()));
    }
    return built;
  }

  // Walks the tree depth-first, parent before children. Every control goes into `all`, but only
  // named ones go into `named`, and when two controls share a name emplace keeps the first one
  // seen.
  static void Collect(Built& built, const skin::RecordingControl& control) {
    built.all.push_back(&control);
    if (!control.GetName().empty()) built.named.emplace(control.GetName(), &control);
    for (const auto& child : control.children()) Collect(built, *child);
  }

  skin::GlobalResources globals_;
};

TEST_F(DefaultTheme, GlobalsDefineTheDefaultFontAndTextColours) {
  ASSERT_NE(globals_.FindFont(""), nullptr) << "no default font";
  // Only the top byte of each colour value is checked, and it must not be zero.
  EXPECT_NE(globals_.Color(globals_.default_text_color()) >> 24, 0u);
  EXPECT_NE(globals_.Color(globals_.default_disabled_text_color()) >> 24, 0u);
}

TEST_F(DefaultTheme, EveryLayoutBuildsWhole) {
  for (const Layout& layout : kLayouts) {
    auto built = Build(layout);
    ASSERT_TRUE(built->result->root.ok()) << built->result->root.error().Describe();
    // A layout can build a root and still report problems, so both the root and an empty problem
    // list are required.
    EXPECT_TRUE(built->result->problems.empty()) << layout.path;
  }
}

TEST_F(DefaultTheme, ShadowSettingsComeBeforeTheSizesTheyChange) {
  // The window's size takes the shadow frame as it stands when `size` is read.
  for (const Layout& layout : kLayouts) {
    auto built = Build(layout);
    const auto& attributes = built->context.window_attributes();
    // Gives the index of the first attribute with that name, or -1. A pair is compared only when
    // both attributes are present: `size` at index 2 with `shadowcorner` at index 5 fails.
    auto position = [&](std::string_view name) {
      for (size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].first == name) return static_cast<int>(i);
      }
      return -1;
    };
    for (const char* shadow : {"shadowattached", "shadowcorner"}) {
      for (const char* size : {"size", "mininfo", "maxinfo"}) {
        if (position(shadow) >= 0 && position(size) >= 0) {
          EXPECT_LT(position(shadow), position(size)) << layout.path << ": " << shadow << " after " << size;
        }
      }
    }
  }
}

TEST_F(DefaultTheme, ControlsTheWindowsLookUpExistWithTheirKind) {
  struct Expected {
    const char* path;
    const char* name;
    const char* element;
  };
  const Expected expected[] = {
      {"cef/basic.xml", "btn_close", "Button"},   {"cef/cef.xml", "cef_control", "CefControl"},
      {"cef/cef.xml", "btn_dev_tool", "Button"},  {"cef/cef.xml", "btn_back", "Button"},
      {"cef/cef.xml", "btn_forward", "Button"},   {"cef/cef.xml", "btn_refresh", "Button"},
      {"cef/game.xml", "cef_control", "CefControl"}, {"cef/game.xml", "label_title", "Label"},
      {"cef/game.xml", "size_left", "Control"},   {"cef/game.xml", "size_right", "Control"},
      {"cef/game.xml", "size_bottom", "Control"}, {"cef/game.xml", "maxbtn", "Button"},
      {"cef/game.xml", "restorebtn", "Button"},   {"cef/game.xml", "btn_close", "Button"},
      {"toast/toast.xml", "content", "RichEdit"}, {"toast/toast.xml", "close_btn", "Button"},
      {"cef/page_hang.xml", "btn_wait", "Button"}, {"cef/page_hang.xml", "btn_reload", "Button"},
  };
  // Each expected control is checked only while its own layout is built, and a missing name stops
  // the test.
  for (const Layout& layout : kLayouts) {
    auto built = Build(layout);
    for (const Expected& e : expected) {
      if (std::string(e.path) != layout.path) continue;
      auto found = built->named.find(e.name);
      ASSERT_NE(found, built->named.end()) << e.path << " lacks " << e.name;
      EXPECT_EQ(found->second->element(), e.element) << e.path << " " << e.name;
    }
  }
}

TEST_F(DefaultTheme, GameWindowEdgeStripsHaveTheirThickness) {
  auto built = Build(kLayouts[2]);
  for (const auto& [name, attribute] : {std::pair{"size_left", "width"}, {"size_right", "width"},
                                        {"size_bottom", "height"}}) {
    // Uses the last value set for the attribute, so a later setting overrides an earlier one.
    const std::string* value = built->named.at(name)->LastAttribute(attribute);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(*value, "2") << name;
  }
}

TEST_F(DefaultTheme, ToastShowsPageTextAsPlainText) {
  auto built = Build(kLayouts[4]);
  const std::string* rich = built->named.at("content")->LastAttribute("rich");
  // The attribute must be written out; leaving it absent fails even if the control's default is
  // plain text.
  ASSERT_NE(rich, nullptr) << "a page's text must never be read as markup";
  EXPECT_EQ(*rich, "false");
}

TEST_F(DefaultTheme, EveryNamedFontColourImageAndTextExists) {
  const std::string theme_root = globals_.theme_root();
  auto ends_with = [](const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  for (const Layout& layout : kLayouts) {
    auto built = Build(layout);
    for (const skin::RecordingControl* control : built->all) {
      for (const auto& [name, value] : control->attributes()) {
        const std::string where = std::string(layout.path) + " " + control->element() + " " + name;
        // Attributes are sorted by name: a name ending in "color" or "image" falls under the
        // suffix checks.
        if (name == "font") {
          EXPECT_NE(globals_.FindFont(value), nullptr) << where << "=" << value;
        } else if (name == "textid" || name == "tooltiptextid") {
          EXPECT_FALSE(globals_.LanguageText(value).empty()) << where << "=" << value;
        } else if (ends_with(name, "color")) {
          // A colour that resolves to 0 counts as unknown.
          EXPECT_NE(globals_.Color(value), 0u) << where << "=" << value;
        } else if (ends_with(name, "image")) {
          // Only the file part of an image description is resolved, from the layout's own folder
          // under the theme root; a path that cannot be resolved stops the test.
          auto path = skin::ResolveSkinPath(theme_root, layout.folder, skin::ParseImageDescription(value).file);
          ASSERT_TRUE(path.has_value()) << where << "=" << value;
          EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << where << ": " << *path;
          // Scaled desktops draw the @2x version; the image script draws both.
          const std::pair<int, int> plain = PngSize(*path);
          // The @2x image must be exactly twice the plain one in both sides, so a 24x24 image
          // needs a 48x48 companion.
          EXPECT_EQ(PngSize(skin::DoubleSizeImageName(*path)), std::pair(2 * plain.first, 2 * plain.second))
              << where << ": " << skin::DoubleSizeImageName(*path);
        }
      }
    }
  }
}

}  // namespace
