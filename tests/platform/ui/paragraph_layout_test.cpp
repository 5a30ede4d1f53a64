// The editor's layout in pieces: edited again and again, a long paragraph lays out as it does when
// laid out afresh.
#include "ui/paragraph_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "ui/font_cache.h"

namespace {

// A paragraph of chat lines run together, Chinese and ASCII mixed.
std::string LongParagraph(size_t bytes) {
  const std::string line = "[12:00] \xE7\x8E\xA9\xE5\xAE\xB6: \xE4\xBB\x8A\xE5\xA4\xA9\xE7\x9A\x84 let's meet at the gate at eight. ";
  std::string text;
  while (text.size() < bytes) text += line;
  return text;
}

// Where a character boundary shows, and which wrapped line holds it.
struct Place {
  size_t index;
  ui::Rect caret;
  std::pair<size_t, size_t> line;
};

std::vector<Place> Places(ui::ParagraphLayout& layout) {
  std::vector<Place> places;
  const std::string& text = layout.text();
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    places.push_back({i, layout.CaretRect(i), layout.VisualLineAt(i)});
  }
  return places;
}

TEST(ParagraphLayoutTest, EditsAnywhereInALongParagraphLayOutAsTheWholeTextWould) {
  kit_test::ScopedTheme theme;
  struct Case {
    const char* what;
    int wrap_width;
    int tolerance;  // unwrapped pieces stand side by side on whole pixels
  } cases[] = {{"wrapped", 150, 0}, {"unwrapped", -1, 6}};
  for (const Case& c : cases) {
    std::string text = LongParagraph(1800) + "\n" + LongParagraph(600);
    ui::ParagraphLayout edited;
    edited.Set(text, "", c.wrap_width, 150, 0);
    // Edits that reflow the lines after them: a long word, a deletion, a line break made and undone.
    const std::string insertions[] = {"Supercalifragilistic ", "x", "\n", "\xE4\xB8\xAD"};
    size_t step = 0;
    for (size_t at = 3; at < text.size(); at += 131, ++step) {
      while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
      const std::string& insertion = insertions[step % 4];
      text.insert(at, insertion);
      if (step % 3 == 2) text.erase(at > 40 ? at - 40 : 0, 20);
      while (!text.empty() && (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80) text.erase(0, 1);
      edited.Set(text, "", c.wrap_width, 150, 0);
      ui::ParagraphLayout fresh;
      fresh.Set(text, "", c.wrap_width, 150, 0);
      std::vector<Place> got = Places(edited);
      std::vector<Place> want = Places(fresh);
      ASSERT_EQ(edited.GetSize().cy, fresh.GetSize().cy) << c.what << " after an edit at " << at;
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].line, want[i].line) << c.what << " after an edit at " << at << ", at " << got[i].index;
        ASSERT_EQ(got[i].caret.top, want[i].caret.top) << c.what << " after an edit at " << at << ", at " << got[i].index;
        ASSERT_NEAR(got[i].caret.left, want[i].caret.left, c.tolerance)
            << c.what << " after an edit at " << at << ", at " << got[i].index;
      }
    }
  }
}

}  // namespace
