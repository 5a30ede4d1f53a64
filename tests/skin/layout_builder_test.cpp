/*
 * Tests for building control trees from layout files with `BuildLayout` and `BuildChildBox`. The
 * fixture writes theme files into a temporary folder, reloads `GlobalResources` from it, and
 * builds into a `RecordingContext`, pointing the context at each new root so that names and event
 * receivers resolve against the latest tree. `Outline` renders a tree as element:name with
 * children in brackets, and `Find` looks up a named descendant. The cases check window attributes
 * and classes, warnings, includes, child box files, limits on size and depth, event reactions, and
 * the record of files asked for.
 */
#include "skin/layout_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "skin/global_resources.h"
#include "skin/recording_control.h"
#include "support/files.h"

namespace skin {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// "VBox:root[Label:a HBox[Button:b]]"
std::string Outline(const RecordingControl& control) {
  std::string out = control.element();
  if (!control.GetName().empty()) out += ":" + control.GetName();
  if (!control.children().empty()) {
    out += "[";
    // Children are separated by single spaces, with none before the first, so the expected strings
    // must match that spacing exactly.
    for (size_t i = 0; i < control.children().size(); ++i) out += (i ? " " : "") + Outline(*control.children()[i]);
    out += "]";
  }
  return out;
}

// On a miss a failure is recorded and the root is returned, so the test goes on instead of
// dereferencing null.
RecordingControl& Find(RecordingControl& root, std::string_view name) {
  auto* found = static_cast<RecordingControl*>(root.FindDescendant(name));
  EXPECT_TRUE(found) << name;
  return found ? *found : root;
}

class LayoutBuilderTest : public testing::Test {
 protected:
  // Writes the global resource file and starts as the kit does.
  void LoadGlobals(std::string_view global_xml = "") {
    // With no text, the folder is reloaded as it stands, which in `SetUp` means there is no
    // global.xml at all.
    if (!global_xml.empty()) theme.Write("global.xml", global_xml);
    globals.LoadFrom(theme.path(), "");
  }
  void SetUp() override { LoadGlobals(); }

  BuildResult Build(std::string_view path) {
    BuildResult result = BuildLayout(globals, path, context);
    // A failed build clears the root, so lookups never reach a tree from an earlier build.
    context.set_root(result.root.ok() ? result.root.value().get() : nullptr);
    return result;
  }
  // `result.root` must be ok before this is called.
  static RecordingControl& Root(BuildResult& result) {
    return *static_cast<RecordingControl*>(result.root.value().get());
  }

  test_support::TempFolder theme{"vorl-skin"};
  GlobalResources globals;
  RecordingContext context;
};

TEST_F(LayoutBuilderTest, WindowLayoutGivesItsAttributesClassesAndFirstControl) {
  theme.Write("cef/main.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="800,600" shadowattached="false" textid="title">
  <Font id="local" name="Ignored"/>
  <TextColor name="local" value="#FF000000"/>
  <Class name="row" value="height=&quot;30&quot;"/>
  <VBox name="root">
    text is ignored
    <Label name="a" class="row late" text="x"/>
    <Unknown name="skipped"><Label name="inside_unknown"/></Unknown>
    <CefControl name="cef_control"/>
    <HBox name="h"><Button name="b"/></HBox>
  </VBox>
  <Label name="second_root"/>
  <Class name="late" value="width=&quot;5&quot;"/>
</Window>)");
  // CefControl is not a built-in element; without this registration it would be skipped like
  // Unknown.
  context.AddFactoryElement("CefControl");
  BuildResult result = Build("cef/main.xml");
  ASSERT_TRUE(result.root.ok()) << result.root.error().Describe();
  EXPECT_TRUE(result.problems.empty());
  EXPECT_EQ(context.window_attributes(),
            (Items{{"size", "800,600"}, {"shadowattached", "false"}, {"textid", "title"}}));
  // Both Class elements count, including "late", which comes after the controls.
  EXPECT_EQ(context.window_classes().entries().size(), 2u);
  // Font and TextColor inside a window file do not reach the global tables.
  EXPECT_TRUE(globals.fonts().empty());
  EXPECT_TRUE(globals.colors().empty());

  // Text, the Unknown element with its children, and every control root after the first are all
  // left out.
  EXPECT_EQ(Outline(Root(result)), "VBox:root[Label:a CefControl:cef_control HBox:h[Button:b]]");
  // The name comes first, then the class items row and late in class order, then text; late
  // applies although it is declared after the Label.
  EXPECT_EQ(Find(Root(result), "a").attributes(), (Items{{"name", "a"}, {"height", "30"}, {"width", "5"}, {"text", "x"}}));
  EXPECT_EQ(context.FindControl("second_root"), nullptr);
}

TEST_F(LayoutBuilderTest, GlobalClassesComeFirstAndLaterAttributesOverride) {
  LoadGlobals(R"(<Global><Class name="shared" value="text=&quot;global&quot;"/><Class name="hollow" value=""/></Global>)");
  theme.Write("w.xml", R"(<Window>
  <Class name="shared" value="text=&quot;window&quot;"/>
  <Class name="hollow" value="text=&quot;window&quot;"/>
  <Label width="1" class="shared hollow" width="3"/>
</Window>)");
  BuildResult result = Build("w.xml");
  ASSERT_TRUE(result.root.ok());
  // Traced: the global "shared" wins over the window's, the blank global "hollow" falls through to
  // the window's, and both width items stay in their written order.
  EXPECT_EQ(Root(result).attributes(), (Items{{"width", "1"}, {"text", "global"}, {"text", "window"}, {"width", "3"}}));
}

TEST_F(LayoutBuilderTest, AttributesAnElementDoesNotTakeAreWarnedAtTheElementAndStillApplied) {
  LoadGlobals(R"(<Global><Class name="wide" value="columns=&quot;3&quot; width=&quot;9&quot;"/></Global>)");
  theme.Write("w.xml", R"(<Window size="800" colour="red">
  <VBox padding="1,2,3" class="wide">
    <Label text="a" width="wide"/>
    <CefControl anything="goes"/>
    <TileBox columns="0" nofocus="false"/>
  </VBox>
</Window>)");
  context.AddFactoryElement("CefControl");
  BuildResult result = Build("w.xml");
  ASSERT_TRUE(result.root.ok());
  std::vector<std::string> warnings;
  // Warnings carry the line and column of the element's start tag, including those for attributes
  // that came from a class.
  for (const Error& warning : result.warnings) {
    warnings.push_back(std::to_string(warning.line) + ":" + std::to_string(warning.column) + " " + warning.text);
  }
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          R"(1:1 "size" wants two numbers separated by a comma, not "800")",
                          R"(1:1 Window takes no attribute "colour")",
                          R"(2:3 "padding" wants four numbers separated by commas, not "1,2,3")",
                          R"(2:3 VBox takes no attribute "columns")",  // from the class
                          R"(3:5 "width" wants a length, stretch or auto, not "wide")",
                          // Values that do nothing, or say the opposite of what they do.
                          R"(5:5 "columns" wants a whole number of 1 or more, not "0")",
                          R"(5:5 "nofocus" wants a value that does not say no (it acts whatever its value), )"
                          R"(not "false")",
                      }));
  // The build itself is as it was: the control got every attribute, the failure list is empty.
  EXPECT_TRUE(result.problems.empty());
  // The root is the VBox, and its class attributes follow padding even though columns drew a
  // warning.
  EXPECT_EQ(Root(result).attributes(), (Items{{"padding", "1,2,3"}, {"columns", "3"}, {"width", "9"}}));
  // Window attributes are recorded as written, the misnamed one included.
  EXPECT_EQ(context.window_attributes(), (Items{{"size", "800"}, {"colour", "red"}}));
}

TEST_F(LayoutBuilderTest, AControlThatHoldsNoChildrenStopsReadingItsElement) {
  theme.Write("w.xml", R"(<Window><VBox>
  <Label name="l">
    <Event type="mouseenter" receiver="l" applyattribute="a=&quot;1&quot;"/>
    <Control name="x"/>
    <Event type="mouseleave" receiver="l" applyattribute="a=&quot;2&quot;"/>
  </Label>
  <Control name="after"/>
</VBox></Window>)");
  BuildResult result = Build("w.xml");
  ASSERT_TRUE(result.root.ok());
  // Control x ends the reading of the Label, so the second Event is dropped, while the VBox goes
  // on to build "after".
  EXPECT_EQ(Outline(Root(result)), "VBox[Label:l Control:after]");
  EXPECT_EQ(Find(Root(result), "l").reactions().size(), 1u);
}

TEST_F(LayoutBuilderTest, IncludesAddTheirControlsToTheContainerCountTimes) {
  theme.Write("parts/row.xml", R"(<Window caption="0,0,0,30">
  <Class name="inc" value="x=&quot;1&quot;"/>
  <Label name="r"/>
  <Button name="r2" class="inc"/>
</Window>)");
  theme.Write("cef/main.xml", R"(<Window>
  <VBox name="list">
    <Label name="first"/>
    <Include source="parts\row.xml" count="3"/>
    <Include count="2"/>
    <Include source="parts/row.xml" count="0"/>
    <Label name="last"/>
  </VBox>
  <Include source="parts/row.xml"/>
</Window>)");
  BuildResult result = Build("cef/main.xml");
  ASSERT_TRUE(result.root.ok());
  EXPECT_TRUE(result.problems.empty());
  // The backslash path works, an Include without a source or with count 0 adds nothing, and count
  // 3 inserts three copies in place.
  EXPECT_EQ(Outline(Root(result)),
            "VBox:list[Label:first Label:r Button:r2 Label:r Button:r2 Label:r Button:r2 Label:last]");
  // Each copy applies the included window attributes again; the root-level include builds and drops.
  EXPECT_EQ(context.window_attributes().size(), 4u);
  EXPECT_TRUE(context.window_classes().Find("inc"));
  // Index 2 is the first copy's Button, whose class comes from the included file's own Class
  // element.
  EXPECT_EQ(Root(result).children()[2]->attributes(), (Items{{"name", "r2"}, {"x", "1"}}));
}

TEST_F(LayoutBuilderTest, AnIncludeThatCannotBeBuiltIsLeftOutWithARecord) {
  theme.Write("self.xml", R"(<Window><VBox><Include source="self.xml"/></VBox></Window>)");
  theme.Write("a.xml", R"(<Window><VBox><Include source="b.xml"/></VBox></Window>)");
  theme.Write("b.xml", "<Window>\n  <Include source=\"a.xml\"/><Label/>\n</Window>");
  theme.Write("count.xml", R"(<Window><VBox><Include source="a.xml" count="10001"/></VBox></Window>)");
  theme.Write("missing.xml", R"(<Window><VBox><Include source="nowhere.xml"/></VBox></Window>)");
  theme.Write("outside.xml", R"(<Window><VBox><Include source="../x.xml"/></VBox></Window>)");
  theme.Write("broken.xml", R"(<Window><VBox><Include source="bad.xml"/></VBox></Window>)");
  theme.Write("bad.xml", "<Window><Label name='x'/></Window>");
  struct {
    std::string file;
    std::string error;
    std::string error_file;
    int line;
  } cases[] = {
      {"self.xml", "Included file includes itself", "self.xml", 1},
      {"a.xml", "Included file includes itself", "b.xml", 2},
      {"count.xml", "Include count too large", "count.xml", 1},
      {"missing.xml", "Error opening file", "nowhere.xml", 0},
      {"outside.xml", "Path leads out of the theme folder", "outside.xml", 1},
      {"broken.xml", "Expected attribute value", "bad.xml", 1},
  };
  for (const auto& c : cases) {
    BuildResult result = Build(c.file);
    // A failed include does not fail the build; it is left out and recorded as exactly one
    // problem.
    EXPECT_TRUE(result.root.ok()) << c.file;
    ASSERT_EQ(result.problems.size(), 1u) << c.file;
    const Error& problem = result.problems[0];
    EXPECT_EQ(problem.text, c.error) << c.file;
    // The problem names the file where it arose: b.xml for the a-b loop, and the missing target
    // itself for nowhere.xml, whose line is 0.
    EXPECT_EQ(problem.file, theme.path() + c.error_file) << c.file;
    EXPECT_EQ(problem.line, c.line) << c.file;
  }
}

TEST_F(LayoutBuilderTest, RunawayLayoutsStopWithAnError) {
  std::string labels;
  for (int i = 0; i < 20; ++i) labels += "<Label/>";
  theme.Write("twenty.xml", "<Window>" + labels + "</Window>");
  // 10000 copies of 20 labels would build 200000 controls.
  theme.Write("flood.xml", R"(<Window><VBox><Include source="twenty.xml" count="10000"/></VBox></Window>)");

  auto nested = [](int depth, std::string_view inner) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<VBox>";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</VBox>";
    return text;
  };
  // 200 VBoxes here plus 100 in deep2.xml stack the nesting across the include, so the error names
  // deep2.xml.
  theme.Write("deep.xml", "<Window>" + nested(200, "<Include source=\"deep2.xml\"/>") + "</Window>");
  theme.Write("deep2.xml", "<Window>" + nested(100, "") + "</Window>");

  for (int i = 0; i < 40; ++i) {
    theme.Write("chain" + std::to_string(i) + ".xml",
                "<Window><VBox><Include source=\"chain" + std::to_string(i + 1) + ".xml\"/></VBox></Window>");
  }

  BuildResult flood = Build("flood.xml");
  // Too many controls fails the whole build, not only the include.
  EXPECT_FALSE(flood.root.ok());
  EXPECT_EQ(flood.root.error().text, "Layout builds too many controls");

  BuildResult deep = Build("deep.xml");
  EXPECT_FALSE(deep.root.ok());
  EXPECT_EQ(deep.root.error().text, "Elements nested too deeply");
  EXPECT_EQ(deep.root.error().file, theme.path() + "deep2.xml");

  BuildResult chain = Build("chain0.xml");
  // Forty includes deep exceed the include depth; the deepest include is left out with one
  // problem, and the root still builds.
  EXPECT_TRUE(chain.root.ok());
  ASSERT_EQ(chain.problems.size(), 1u);
  EXPECT_EQ(chain.problems[0].text, "Includes nested too deeply");
}

TEST_F(LayoutBuilderTest, EventReactionsFindTheirReceiverWhenTheyFire) {
  LoadGlobals(R"(<Global><Class name="big" value="width=&quot;100&quot;"/></Global>)");
  theme.Write("w.xml", R"(<Window><VBox name="root">
  <Event type="mouseenter  mouseleave" receiver="./inner target" applyattribute="text=&quot;hi&quot; class=&quot;big&quot;"/>
  <HBox name="h">
    <Label name="inner"/>
    <Event type="buttondown" receiver="./target" applyattribute="never=&quot;1&quot;"/>
  </HBox>
  <Label name="target"><BubbledEvent type="all" receiver="root" applyattribute="a=&quot;1&quot;"/></Label>
  <HBox name="bubbler">
    <BubbledEvent type="select" receiver="./deep" applyattribute="selected=&quot;true&quot;"/>
    <Option name="deep"/>
  </HBox>
  <Control name="quiet">
    <Event type="" receiver="x"/>
    <Event type="mouseenter" receiver=""/>
    <Event type="click" receiver="target" applyattribute="b=&quot;2&quot;"/>
  </Control>
</VBox></Window>)");
  BuildResult result = Build("w.xml");
  ASSERT_TRUE(result.root.ok());
  RecordingControl& root = Root(result);
  EXPECT_EQ(root.reactions().size(), 4u);
  EXPECT_TRUE(Find(root, "target").reactions().empty());  // bubbled events need a container
  ASSERT_EQ(Find(root, "quiet").reactions().size(), 1u);   // an unknown name attaches, never fires
  EXPECT_EQ(Find(root, "quiet").reactions()[0].type, EventType::kNone);

  // Receivers are looked up when an event fires, so renaming inner before firing leaves "./inner"
  // with nothing to find.
  Find(root, "inner").SetAttribute("name", "renamed");
  root.Fire(EventType::kMouseLeave);
  // Applied attributes expand classes from the global table, so big adds width 100 after text.
  EXPECT_EQ(Find(root, "target").attributes(), (Items{{"name", "target"}, {"text", "hi"}, {"width", "100"}}));
  // The two attributes are the original name and the rename.
  EXPECT_EQ(Find(root, "renamed").attributes().size(), 2u);  // nothing applied: "./inner" is gone

  // A "./" receiver is looked up under the control that holds the reaction, and target lies
  // outside h.
  Find(root, "h").Fire(EventType::kButtonDown);  // "./target" is not inside h
  EXPECT_FALSE(Find(root, "target").LastAttribute("never"));

  // The HBox's bubbled reaction runs when its child fires select.
  Find(root, "deep").Fire(EventType::kSelect);
  EXPECT_EQ(*Find(root, "deep").LastAttribute("selected"), "true");
}

TEST_F(LayoutBuilderTest, LayoutsThatGiveNoRootFail) {
  theme.Write("empty_root.xml", R"(<Window size="1,1"><Class name="a" value=""/><Include source="row.xml"/></Window>)");
  theme.Write("row.xml", "<Window><Label/></Window>");
  theme.Write("other_root.xml", R"(<Skin size="1,1"><Label name="l"/></Skin>)");
  struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"empty_root.xml", "Layout has no control element"},
      {"nowhere.xml", "Error opening file"},
      {"../outside.xml", "Path leads out of the theme folder"},
  };
  for (const auto& c : cases) {
    BuildResult result = Build(c.path);
    // Each of these fails with no root: a blank window, where classes and includes do not count as
    // a control, a missing file, and a path outside the theme.
    ASSERT_FALSE(result.root.ok()) << c.path;
    EXPECT_EQ(result.root.error().text, c.error) << c.path;
  }
  // The context is reset so window attributes from the earlier builds do not linger.
  context = RecordingContext();
  BuildResult other = Build("other_root.xml");
  ASSERT_TRUE(other.root.ok());
  EXPECT_EQ(other.root.value()->GetName(), "l");
  // Under a root element other than Window, the first control becomes the root and no window
  // attributes are recorded.
  EXPECT_TRUE(context.window_attributes().empty());
}

TEST_F(LayoutBuilderTest, ChildBoxFilesAreParsedOnceAndKnowOnlyBuiltInElementsAndGlobalClasses) {
  LoadGlobals(R"(<Global><Class name="g" value="text=&quot;global&quot;"/></Global>)");
  theme.Write("box.xml", R"(<Window size="1,1">
  <Class name="w" value="text=&quot;window&quot;"/>
  <Label name="one" class="g w"/>
  <CefControl name="web"/>
  <Button name="two"/>
</Window>)");
  context.AddFactoryElement("CefControl");
  RecordingControl first("ChildBox", FindElement("ChildBox"));
  BuildReport report = BuildChildBox(globals, "box.xml", context, first);
  ASSERT_TRUE(report.status.ok()) << report.status.error().Describe();
  // The factory element is left out, and only built-in elements are built into the given box.
  EXPECT_EQ(Outline(first), "ChildBox[Label:one Button:two]");
  // Only the global class applies; the window-level class "w" is not used in a child box.
  EXPECT_EQ(first.children()[0]->attributes(), (Items{{"name", "one"}, {"text", "global"}}));
  EXPECT_TRUE(context.window_attributes().empty());
  // A child box file records neither window attributes nor window classes in the context.
  EXPECT_TRUE(context.window_classes().empty());

  theme.Write("box.xml", "<Window><Label name=\"changed\"/></Window>");
  RecordingControl second("ChildBox", FindElement("ChildBox"));
  EXPECT_TRUE(BuildChildBox(globals, "box.xml", context, second).status.ok());
  // The rewritten file is not read again, so the second box gets the tree parsed the first time.
  EXPECT_EQ(Outline(second), "ChildBox[Label:one Button:two]");
}

TEST_F(LayoutBuilderTest, RemembersEveryFileItWasAskedForUntilTheTablesAreCleared) {
  theme.Write("cef/main.xml", R"(<Window><VBox><Include source="cef/part.xml"/><Include source="gone.xml"/></VBox></Window>)");
  theme.Write("cef/part.xml", R"(<Window><ChildBox xmlfile="box.xml"/></Window>)");
  theme.Write("box.xml", "<Box/>");
  globals.LoadFrom(theme.path(), theme.path() + "strings.ini");
  BuildResult result = Build("cef/main.xml");
  ASSERT_TRUE(result.root.ok());
  // The VBox's first child is the ChildBox that came from the included part file.
  RecordingControl& box = *static_cast<RecordingControl*>(Root(result).children()[0].get());
  EXPECT_TRUE(BuildChildBox(globals, "box.xml", context, box).status.ok());
  const std::string root = theme.path();
  // The missing ones too: making them changes the build.
  EXPECT_EQ(globals.FilesAsked(), (std::set<std::string>{root + "box.xml", root + "cef/main.xml", root + "cef/part.xml",
                                                         root + "global.xml", root + "gone.xml", root + "strings.ini"}));
  globals.LoadFrom(theme.path(), "");
  // `LoadFrom` starts the record over, asking only for global.xml again.
  EXPECT_EQ(globals.FilesAsked(), std::set<std::string>{root + "global.xml"});
}

TEST_F(LayoutBuilderTest, ChildBoxFilesThatLeadBackToThemselvesOrExplodeAreRefused) {
  LoadGlobals(R"(<Global><Class name="cb" value="xmlfile=&quot;by_class.xml&quot;"/></Global>)");
  theme.Write("self.xml", R"(<Box><ChildBox xmlfile="self.xml"/></Box>)");
  theme.Write("a.xml", R"(<Box><HBox><ChildBox xmlfile="b.xml"/></HBox></Box>)");
  // ".\a.xml" names the same file as a.xml, so the loop is still found.
  theme.Write("b.xml", R"(<Box><ChildBox xmlfile=".\a.xml"/></Box>)");
  theme.Write("by_class.xml", R"(<Box><ChildBox class="cb"/></Box>)");
  theme.Write("leads_to_loop.xml", R"(<Box><ChildBox xmlfile="self.xml"/></Box>)");
  theme.Write("fine.xml", R"(<Box><ChildBox xmlfile="leaf.xml"/><ChildBox xmlfile="leaf.xml"/><ChildBox xmlfile="gone.xml"/></Box>)");
  theme.Write("leaf.xml", R"(<Box><Label/></Box>)");
  std::string twenty_boxes, twenty_labels;
  for (int i = 0; i < 20; ++i) twenty_labels += "<Label/>";
  // Each of fan0 to fan4 holds 20 boxes of the next file, and fan5 holds 20 labels, so fan0 would
  // reach 20^6 labels while fan4 reaches only 400.
  for (int level = 0; level < 5; ++level) {
    std::string boxes;
    for (int i = 0; i < 20; ++i) boxes += "<ChildBox xmlfile=\"fan" + std::to_string(level + 1) + ".xml\"/>";
    theme.Write("fan" + std::to_string(level) + ".xml", "<Box>" + boxes + "</Box>");
  }
  theme.Write("fan5.xml", "<Box>" + twenty_labels + "</Box>");
  std::string deep_open, deep_close;
  for (int i = 0; i < 100; ++i) deep_open += "<VBox>", deep_close += "</VBox>";
  // Each deep file adds 100 VBoxes before its child box, so deep0 stacks 300 levels and deep1 only
  // 200.
  for (int i = 0; i < 3; ++i) {
    theme.Write("deep" + std::to_string(i) + ".xml",
                "<Box>" + deep_open + "<ChildBox xmlfile=\"deep" + std::to_string(i + 1) + ".xml\"/>" + deep_close + "</Box>");
  }
  theme.Write("deep3.xml", "<Box><Label/></Box>");

  struct {
    std::string file;
    std::string error;
  } cases[] = {
      {"self.xml", "Child boxes lead back to a file they are in"},
      {"a.xml", "Child boxes lead back to a file they are in"},
      {"b.xml", "Child boxes lead back to a file they are in"},
      {"by_class.xml", "Child boxes lead back to a file they are in"},
      {"leads_to_loop.xml", "Child boxes lead back to a file they are in"},
      {"fan0.xml", "Layout builds too many controls"},
      {"deep0.xml", "Elements nested too deeply"},
      {"../x.xml", "Path leads out of the theme folder"},
      {"gone.xml", "Error opening file"},
      {"fine.xml", ""},
      {"fan4.xml", ""},
      {"deep1.xml", ""},
  };
  for (const auto& c : cases) {
    RecordingControl box("ChildBox", FindElement("ChildBox"));
    BuildReport report = BuildChildBox(globals, c.file, context, box);
    // fine.xml shows that reusing a file twice is not a loop and that a missing child box file
    // does not fail its parent.
    EXPECT_EQ(report.status.ok() ? "" : report.status.error().text, c.error) << c.file;
    // A refused build leaves the box with no children.
    EXPECT_EQ(box.children().empty(), !c.error.empty()) << c.file;
  }
}

}  // namespace
}  // namespace skin
