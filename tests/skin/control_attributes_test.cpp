/*
 * Tests for the attribute tables of each control class: which names an element accepts along its
 * class chain, how a "*" in a table name matches a whole state word, and that only ChildBox
 * derives from `kChildBox`. `ClassOf` maps an element name to its class through `FindElement`, and
 * the cases then query `FindAttribute` and `MatchAttribute` on that class.
 */
#include "skin/control_attributes.h"

#include <gtest/gtest.h>

#include "skin/element_table.h"

namespace skin {
namespace {

// If the element is missing, a failure is recorded and Control's class is returned instead, so the
// remaining cases still run without dereferencing null.
const ControlClass& ClassOf(std::string_view element) {
  const ElementInfo* info = FindElement(element);
  EXPECT_TRUE(info) << element;
  return *(info ? info : FindElement("Control"))->control_class;
}

// Which class chain an element gets decides which names it takes: the layout strategy's, the
// label's over a box, a derived class's over its base's, and state names only where a "*" stands.
TEST(ControlAttributes, AnElementTakesTheAttributesOfEveryClassAlongItsChain) {
  struct {
    std::string_view element, attribute;
    bool known;
  } cases[] = {
      {"Control", "bkimage", true},
      {"Control", "hotimage", true},
      {"Control", "foredisabledimage", true},
      {"Control", "warmimage", false},
      {"Control", "padding", false},
      {"VBox", "padding", true},
      {"VBox", "columns", false},
      {"TileBox", "columns", true},
      {"TileListBox", "columns", true},
      {"VListBox", "columns", false},
      {"VListBox", "vscrollbar", true},
      {"TreeView", "vscrollbarstyle", true},
      {"RichEdit", "vscrollbar", true},
      {"RichEdit", "vscrollbarstyle", false},  // a box, not a scroll container
      {"Label", "text", true},
      {"Label", "childmargin", false},
      {"ButtonBox", "childmargin", true},
      {"ButtonBox", "pushedtextcolor", true},
      {"OptionBox", "group", true},
      {"CheckBox", "group", false},
      {"CheckBox", "selectedhotimage", true},
      {"CheckBox", "selectedforepushedimage", true},
      {"ScrollBar", "bkhotimage", true},
      {"ScrollBar", "bkimage", true},
      {"Slider", "thumbhotimage", true},
      {"Slider", "textpadding", true},
      {"Progress", "thumbhotimage", false},
      {"ChildBox", "xmlfile", true},
      {"Box", "xmlfile", false},
  };
  // Only whether a match exists is compared, not which table entry matched.
  for (const auto& c : cases) {
    EXPECT_EQ(FindAttribute(ClassOf(c.element), c.attribute) != nullptr, c.known) << c.element << " " << c.attribute;
  }
}

TEST(ControlAttributes, AStateInANameIsMatchedWholeAndReported) {
  // "selecteddisabledcolor" matches the entry "selected*color", with "disabled" filling the star
  // and reported as the state.
  auto match = MatchAttribute(attributes::kCheckBox, "selecteddisabledcolor");
  ASSERT_TRUE(match);
  EXPECT_EQ(attributes::kCheckBox.attributes[match->index].name, "selected*color");
  EXPECT_EQ(match->state, ControlState::kDisabled);

  // The near misses are no state word, a trailing extra letter, a state in the wrong case, and two
  // state words in a row; each must fail to match.
  for (std::string_view near_miss : {"selectedcolor", "selectedhotcolors", "selectedHOTcolor", "selectedhothotcolor"}) {
    EXPECT_FALSE(MatchAttribute(attributes::kCheckBox, near_miss)) << near_miss;
  }
}

TEST(ControlAttributes, OnlyChildBoxesReadAFile) {
  // Every registered element is checked, so a new element that wrongly inherits file reading fails
  // here.
  for (const ElementInfo& info : Elements()) {
    EXPECT_EQ(InheritsFrom(*info.control_class, attributes::kChildBox), info.element == "ChildBox") << info.element;
  }
}

}  // namespace
}  // namespace skin
