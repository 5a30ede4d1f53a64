/*
 * Builds Pango font descriptions from skin font entries, caches them by id with one shared Pango
 * context, and keeps one layout per text in TextLayout. Set records text, font id and style and
 * marks the layout stale; Layout rebuilds it lazily; Configure applies width, height, wrapping and
 * ellipsis only when the box changed. Measure and Draw both go through Configure, so a draw after
 * a measure reconfigures for the real box. width_, height_ and measured_width_ use -2 for nothing
 * applied yet, since -1 means unbounded.
 */
#include "text.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "argb_paint.h"
#include "global_manager.h"
#include "image.h"
#include "native/desktop.h"
#include "skin/global_resources.h"
#include "ui_types.h"

namespace ui {
namespace {

// Size used when neither the named nor the default skin font is found.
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
  // The CJK face is listed second so Pango falls back to it for glyphs the first family lacks.
  if (!IsSystemFace(face)) return std::string(face) + "," + std::string(kCjkFamily);
  std::string family = native::DesktopUiFontFamily();
  // An empty answer from the desktop falls back to the generic Sans alias.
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
  // An empty id means the skin's default font; the cache is keyed by the resolved id, so the
  // default has one entry.
  std::string_view id = font_id.empty() ? std::string_view(resources.default_font_id()) : font_id;
  auto found = fonts_.find(id);
  if (found != fonts_.end()) return found->second;
  const skin::Font* font = resources.FindFont(id);
  // A named font that is not found is looked up again with an empty id before the built-in
  // fallback is used.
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
    // Made on first use from the default Pango-Cairo font map, with the desktop's font options
    // when it supplies any.
    context_.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    if (const cairo_font_options_t* options = native::DesktopFontOptions()) {
      pango_cairo_context_set_font_options(context_.get(), options);
    }
  }
  return context_.get();
}

void FontCache::Clear() {
  // Every cached description and the fallback are freed here, so a Font reference returned by Get
  // must not be used after the next Clear.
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
  // A description carries no underline, so it is added as an attribute over the whole text.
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

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

void TextLayout::Set(std::string_view text, std::string_view font_id, unsigned style, bool line_limit) {
  // Nothing changes when every input matches and a layout exists; a new font id drops the layout
  // so Layout builds one in the new font.
  if (text == text_ && font_id == font_id_ && style == style_ && line_limit == line_limit_ && layout_) return;
  if (font_id != font_id_) layout_.reset();
  text_ = text;
  font_id_ = font_id;
  style_ = style;
  line_limit_ = line_limit;
  dirty_ = true;
  measured_width_ = -2;
}

PangoLayout* TextLayout::Layout() {
  if (!layout_) {
    layout_ = NewLayoutInFont(font_id_);
    dirty_ = true;
    // A new layout has had no width applied, so the stored box is cleared to force Configure.
    width_ = height_ = -2;
  }
  if (dirty_) {
    pango_layout_set_text(layout_.get(), text_.data(), static_cast<int>(text_.size()));
    dirty_ = false;
    width_ = height_ = -2;
  }
  return layout_.get();
}

void TextLayout::Configure(int width, int height) {
  PangoLayout* layout = Layout();
  // Layout runs first so a text or font change has reset width_ and height_ and this check fails.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  bool single_line = style_ & text_style::kSingleLine;
  bool ellipsis = style_ & text_style::kEndEllipsis;
  if (width < 0) {
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  } else if (single_line) {
    // Explicit line breaks still break; nothing else does. Without the ellipsis a long line simply
    // runs on and is cut by the box; with it, each line ends in "…" where it no longer fits.
    if (ellipsis) {
      pango_layout_set_width(layout, width * PANGO_SCALE);
      pango_layout_set_height(layout, -1);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      pango_layout_set_width(layout, -1);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
  } else {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Ellipsis on wrapped text needs a height, which Measure never gives (-1), so measuring sees
    // the full wrapped text.
    if (ellipsis && height >= 0) {
      pango_layout_set_height(layout, height * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
  }
  SetLayoutAlignment(layout, style_);
}

Size TextLayout::Measure(int max_width) {
  if (text_.empty()) return Size{};
  bool single_line = style_ & text_style::kSingleLine;
  int layout_width = single_line ? -1 : max_width;
  if (layout_width != measured_width_ || !layout_) {
    Configure(layout_width, -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(Layout(), nullptr, &logical);
    measured_width_ = layout_width;
    measured_ = Size{logical.width, logical.height};
  }
  Size size = measured_;
  // Single-line text is measured unbounded once and cut here: text 300 pixels wide with max_width
  // 120 reports 120.
  if (max_width >= 0) size.cx = std::min(size.cx, max_width);
  return size;
}

void TextLayout::Draw(cairo_t* cr, const Rect& rect, std::uint32_t argb, double alpha) {
  if (text_.empty() || rect.IsEmpty() || (argb >> 24) == 0 || alpha <= 0) return;
  Configure(rect.Width(), rect.Height());
  PangoLayout* layout = Layout();
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);

  int visible_height = rect.Height();
  if (line_limit_ && !(style_ & text_style::kSingleLine)) {
    // Only whole lines: the text stops at the last line that ends inside the box.
    int fitted = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoRectangle line;
      pango_layout_iter_get_line_extents(iter, nullptr, &line);
      int bottom = PANGO_PIXELS(line.y + line.height);
      if (bottom > rect.Height()) break;
      fitted = bottom;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    visible_height = fitted;
  }
  // Vertical placement uses the visible part, so clipped text centres on what is drawn.
  int text_height = std::min(logical.height, visible_height);
  int y = rect.top;
  if (style_ & text_style::kVCenter) {
    y = rect.top + (rect.Height() - text_height) / 2;
  } else if (style_ & text_style::kBottom) {
    y = rect.bottom - text_height;
  }
  int x = rect.left;
  // Pango aligns a layout with a width inside it; -1 is the unbounded layout of single-line text
  // without ellipsis.
  if (pango_layout_get_width(layout) < 0) {
    // An unwrapped layout has no box to align in; place it by hand.
    if (style_ & text_style::kCenter) {
      x = rect.left + (rect.Width() - logical.width) / 2;
    } else if (style_ & text_style::kRight) {
      x = rect.right - logical.width;
    }
    x -= logical.x;
  }
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), visible_height);
  cairo_clip(cr);
  SetSourceArgb(cr, argb, alpha);
  // Logical extents can start off the origin; subtracting logical.y, like logical.x above, puts
  // the text's logical box at x, y.
  cairo_move_to(cr, x, y - logical.y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

}  // namespace ui
