/*
 * Checks EscapeHtml: markup and both quote characters become entities, an existing entity is
 * escaped again, and other text passes through unchanged.
 */
#include "base/html_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeHtml, LeavesNoMarkupAndNoWayOutOfAQuotedAttribute) {
  EXPECT_EQ(base::EscapeHtml("<script>alert('x')</script>"), "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
  EXPECT_EQ(base::EscapeHtml("\" onload=\"x"), "&quot; onload=&quot;x");
  EXPECT_EQ(base::EscapeHtml("&amp; 中文"), "&amp;amp; 中文");
  EXPECT_EQ(base::EscapeHtml(""), "");
}

}  // namespace
