/*
 * Tests for splitting attribute lists into name/value items and for applying them to a control
 * with class expansion. `Read` collects every pair that `ForEachAttributeListItem` reports, so
 * each case can compare a whole list at once. The class tests fill a global and a window
 * `ClassTable`, pass both through a `ClassScope`, and check the exact order in which a
 * `RecordingControl` records attributes. They also check how expansion stops on classes that refer
 * to themselves and on a cap per application.
 */
#include "skin/attribute_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "skin/recording_control.h"

namespace skin {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

Items Read(std::string_view list) {
  Items items;
  // Items are appended in the order the callback reports them, so the order of the cases' expected
  // vectors matters.
  ForEachAttributeListItem(list, [&](std::string_view n, std::string_view v) { items.emplace_back(n, v); });
  return items;
}

TEST(AttributeList, ItemsFollowExactlyOneSpaceAndABreakEndsTheList) {
  struct {
    std::string_view list;
    Items items;
  } cases[] = {
      {R"(a="1" b="2")", {{"a", "1"}, {"b", "2"}}},
      {R"(a="x y" b="")", {{"a", "x y"}, {"b", ""}}},
      {R"(a="1"  b="2")", {{"a", "1"}}},
      {R"(a="1"b="2")", {{"a", "1"}}},
      {R"(a="1" )", {{"a", "1"}}},
      {R"( a="1")", {{" a", "1"}}},  // the name is everything before "="
      {R"(a b="1")", {{"a b", "1"}}},
      {R"(a=1 b="2")", {}},
      {R"(a="1)", {}},
      {R"(a="1" b)", {{"a", "1"}}},
      {"", {}},
  };
  // Streaming the raw list into the failure message shows which case failed.
  for (const auto& c : cases) EXPECT_EQ(Read(c.list), c.items) << c.list;
}

TEST(AttributeList, ClassesExpandInPlaceGlobalTableFirst) {
  ClassTable global, window;
  global.Set("size", R"(width="80" height="24")");
  global.Set("shared", R"(text="global")");
  global.Set("empty", "");
  window.Set("shared", R"(text="window")");
  window.Set("empty", R"(text="from window")");
  window.Set("outer", R"(class="size" bkcolor="blue")");
  ClassScope scope{&global, &window};

  RecordingControl control("Label", nullptr);
  // Traced: width="1" is kept, then size gives 80 and 24 and shared gives the global text. The
  // window's shared is not used, missing adds nothing, and empty, blank in the global table, falls
  // through to the window's text. Outer's nested class expands size again before bkcolor, and the
  // double space inside the class value does not stop the names.
  EXPECT_TRUE(ApplyAttributeList(control, R"(width="1" class="size shared  missing empty outer" text="last")", scope));
  EXPECT_EQ(control.attributes(), (Items{{"width", "1"},
                                         {"width", "80"},
                                         {"height", "24"},
                                         {"text", "global"},
                                         {"text", "from window"},
                                         {"width", "80"},
                                         {"height", "24"},
                                         {"bkcolor", "blue"},
                                         {"text", "last"}}));

  RecordingControl no_window("Label", nullptr);
  // With no window table, a class that is blank in the global table adds nothing at all.
  ApplyAttribute(no_window, "class", "empty shared", ClassScope{&global, nullptr});
  EXPECT_EQ(no_window.attributes(), (Items{{"text", "global"}}));
}

TEST(AttributeList, SelfReferringAndRunawayClassesStop) {
  ClassTable global;
  global.Set("loop", R"(a="1" class="other")");
  global.Set("other", R"(class="loop" b="2")");
  RecordingControl control("Label", nullptr);
  // loop names other, which names loop again; each list is applied once, so a then b, and the
  // result is false.
  EXPECT_FALSE(ApplyAttribute(control, "class", "loop", {&global, nullptr}));
  EXPECT_EQ(control.attributes(), (Items{{"a", "1"}, {"b", "2"}}));

  // Ten classes each naming the next one ten times would set 10^10 attributes.
  for (int i = 0; i < 10; ++i) {
    // Each of c0 to c9 holds ten class items naming the next class, joined by single spaces,
    // because two spaces would end the list after the first item.
    std::string item = R"(class="c)" + std::to_string(i + 1) + R"(")";
    std::string list = item;
    for (int k = 1; k < 10; ++k) list.append(" ").append(item);
    global.Set(std::string("c").append(std::to_string(i)), list);
  }
  global.Set("c10", R"(x="1")");
  RecordingControl flooded("Label", nullptr);
  EXPECT_FALSE(ApplyAttribute(flooded, "class", "c0", {&global, nullptr}));
  // The expansion stops at exactly the cap and reports false, instead of running through all 10^10
  // attributes.
  EXPECT_EQ(flooded.attributes().size(), static_cast<size_t>(kMaxAttributesPerApplication));
}

}  // namespace
}  // namespace skin
