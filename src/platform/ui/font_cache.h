#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/gobject_ptr.h"
#include "ui_types.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace skin {
class GlobalResources;
}

namespace ui {

// The fonts of the font table made into Pango font descriptions, and the one Pango context every
// text of the process is laid out in.
class FontCache {
 public:
  struct Font {
    PangoFontDescription* description = nullptr;
    bool underline = false;
  };

  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font for an id of the font table (empty: the default font). An id the table does not know
  // gets the default font, and without one a 12-pixel UI font, so text always shows.
  const Font& Get(const skin::GlobalResources& resources, std::string_view font_id);
  PangoContext* context();
  void Clear();

  // The Pango family list for a face name of the skin: "system" (and the Windows UI faces skins
  // name for it) becomes the desktop's UI font followed by a face with CJK glyphs.
  static std::string FamilyFor(std::string_view face);

 private:
  Font Make(std::string_view face, int size, bool bold, bool italic, bool underline);

  std::map<std::string, Font, std::less<>> fonts_;
  Font fallback_;
  base::GObjectPtr<PangoContext> context_;
};

// A new layout in the font of the font table's `font_id` (underlined when the font is).
base::GObjectPtr<PangoLayout> NewLayoutInFont(std::string_view font_id);
// Aligns the layout's lines as the kCenter and kRight bits of `style` say; centring wins.
void SetLayoutAlignment(PangoLayout* layout, unsigned style);

}  // namespace ui
