#include "font_cache.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "global_manager.h"
#include "native/desktop.h"
#include "skin/global_resources.h"
#include "ui_types.h"

namespace ui {
namespace {

constexpr int kFallbackFontSize = 12;
// A face with CJK glyphs that the desktop packages install; the player's texts are Chinese.
constexpr std::string_view kCjkFamily = "Noto Sans CJK SC";

bool IsSystemFace(std::string_view face) {
  // "微软雅黑" and "新宋体" are what skins made for the old platform name for the UI font.
  return face == "system" || face == "微软雅黑" || face == "新宋体" || face == "Microsoft YaHei";
}

}  // namespace

FontCache::FontCache() = default;

FontCache::~FontCache() { Clear(); }

std::string FontCache::FamilyFor(std::string_view face) {
  if (!IsSystemFace(face)) return std::string(face) + "," + std::string(kCjkFamily);
  std::string family = native::DesktopUiFontFamily();
  if (family.empty()) family = "Sans";
  return family + "," + std::string(kCjkFamily);
}

FontCache::Font FontCache::Make(std::string_view face, int size, bool bold, bool italic, bool underline) {
  Font font;
  font.description = pango_font_description_new();
  pango_font_description_set_family(font.description, FamilyFor(face).c_str());
  // The size is the character height in pixels (the em square), not the line height.
  pango_font_description_set_absolute_size(font.description, std::max(1, size) * PANGO_SCALE);
  // Bold is the bold face; the heaviest weight a family offers is not what skins mean by it.
  pango_font_description_set_weight(font.description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  font.underline = underline;
  return font;
}

const FontCache::Font& FontCache::Get(const skin::GlobalResources& resources, std::string_view font_id) {
  std::string_view id = font_id.empty() ? std::string_view(resources.default_font_id()) : font_id;
  auto found = fonts_.find(id);
  if (found != fonts_.end()) return found->second;
  const skin::Font* font = resources.FindFont(id);
  if (!font && !font_id.empty()) font = resources.FindFont("");
  if (!font) {
    if (!fallback_.description) fallback_ = Make("system", kFallbackFontSize, false, false, false);
    return fallback_;
  }
  return fonts_.emplace(std::string(id), Make(font->face, font->size, font->bold, font->italic, font->underline))
      .first->second;
}

PangoContext* FontCache::context() {
  if (!context_) {
    context_.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    if (const cairo_font_options_t* options = native::DesktopFontOptions()) {
      pango_cairo_context_set_font_options(context_.get(), options);
    }
  }
  return context_.get();
}

void FontCache::Clear() {
  for (auto& [id, font] : fonts_) pango_font_description_free(font.description);
  fonts_.clear();
  if (fallback_.description) pango_font_description_free(fallback_.description);
  fallback_ = Font{};
  context_.reset();
}

base::GObjectPtr<PangoLayout> NewLayoutInFont(std::string_view font_id) {
  FontCache& fonts = GlobalManager::Fonts();
  base::GObjectPtr<PangoLayout> layout(pango_layout_new(fonts.context()));
  const FontCache::Font& font = fonts.Get(GlobalManager::Resources(), font_id);
  pango_layout_set_font_description(layout.get(), font.description);
  if (font.underline) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
  }
  return layout;
}

void SetLayoutAlignment(PangoLayout* layout, unsigned style) {
  // Horizontal centring wins over right alignment when a style has both.
  PangoAlignment alignment = PANGO_ALIGN_LEFT;
  if (style & text_style::kCenter) {
    alignment = PANGO_ALIGN_CENTER;
  } else if (style & text_style::kRight) {
    alignment = PANGO_ALIGN_RIGHT;
  }
  pango_layout_set_alignment(layout, alignment);
}

}  // namespace ui
