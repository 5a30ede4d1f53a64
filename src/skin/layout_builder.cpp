/*
 * Builds controls from parsed skin XML. Window layouts, child-box files and the global resource
 * file all go through one Builder, which acts differently by Mode. BuildFile reads the root
 * (window attributes and classes, or global fonts, colours and classes), then walks the children
 * recursively, following Include elements into other files and attaching Event reactions. Hard
 * limits set stopped_ and the status error; lesser problems and attribute warnings are collected
 * in the BuildReport. ChildBoxFiles caches child-box files by path, and probes and expands each
 * one before it is built, to find cycles and total size.
 */
#include "skin/layout_builder.h"

#include <algorithm>
#include <functional>

#include "base/string_convert.h"
#include "skin/attribute_list.h"
#include "skin/child_box_files.h"
#include "skin/control_attributes.h"
#include "skin/element_table.h"
#include "skin/global_resources.h"
#include "skin/recording_control.h"
#include "skin/skin_path.h"
#include "skin/value_syntax.h"
#include "skin/xml_document.h"

namespace skin {
namespace {

constexpr size_t kMaxIncludeValueUnits = 499;
constexpr size_t kMaxFaceNameUnits = 31;

constexpr const char* kOutsideTheme = "Path leads out of the theme folder";
constexpr const char* kNoControl = "Layout has no control element";
constexpr const char* kTooManyItems = "Layout builds too many controls";
constexpr const char* kNestedTooDeeply = "Elements nested too deeply";
constexpr const char* kIncludeCycle = "Included file includes itself";
constexpr const char* kIncludeCount = "Include count too large";
constexpr const char* kIncludesTooDeep = "Includes nested too deeply";
constexpr const char* kClassCut = "Class expansion cut short";
constexpr const char* kChildBoxCycle = "Child boxes lead back to a file they are in";

bool IsResourceElement(std::string_view name) {
  return name == "Font" || name == "TextColor" || name == "Class" || name == "Image";
}

// At most `units` UTF-16 units of `value`.
std::string CutUtf16(std::string_view value, size_t units) {
  if (value.size() <= units) return std::string(value);  // never more units than bytes
  return base::Utf16ToUtf8(base::TruncateUtf16(base::Utf8ToUtf16Lossy(value), units));
}

// Space-separated words; runs of spaces give no empty words.
template <typename F>
void ForEachWord(std::string_view text, F&& f) {
  size_t p = 0;
  while (p < text.size()) {
    // find gives npos past the last space, so it is clamped to the size to take the last word. For
    // example, "a  b" gives "a" and "b".
    size_t space = std::min(text.find(' ', p), text.size());
    if (space > p) f(text.substr(p, space - p));
    p = space + 1;
  }
}

// Passes attributes on to a control, class expansions included, and names each one its control
// class does not take or whose value the attribute's syntax refuses.
class AttributeJudge : public SkinControl {
 public:
  using Report = std::function<void(std::string text)>;
  // Keeps references to the control and the class, and a view of the element name, so the judge
  // must not outlive any of them.
  AttributeJudge(SkinControl& control, std::string_view element, const ControlClass& control_class, Report report)
      : control_(control), element_(element), class_(control_class), report_(std::move(report)) {}

  // Each attribute is judged and then passed on, even when it draws a warning. Warnings never
  // change what the control receives.
  void SetAttribute(std::string_view name, std::string_view value) override {
    Judge(element_, class_, name, value, report_);
    control_.SetAttribute(name, value);
  }
  bool IsContainer() const override { return control_.IsContainer(); }
  bool AddChild(std::unique_ptr<SkinControl> child) override { return control_.AddChild(std::move(child)); }
  const std::string& GetName() const override { return control_.GetName(); }
  SkinControl* FindDescendant(std::string_view name) override { return control_.FindDescendant(name); }
  void AttachEventReaction(EventType type, bool bubbled, std::function<void()> reaction) override {
    control_.AttachEventReaction(type, bubbled, std::move(reaction));
  }

  static void Judge(std::string_view element, const ControlClass& control_class, std::string_view name,
                    std::string_view value, const Report& report) {
    // An undeclared name warns. A declared one warns only when its value does not fit the declared
    // syntax.
    const AttributeDeclaration* declared = FindAttribute(control_class, name);
    if (!declared) {
      report(std::string(element) + " takes no attribute \"" + std::string(name) + "\"");
    } else if (!ValueFits(declared->syntax, value)) {
      report("\"" + std::string(name) + "\" wants " + std::string(DescribeSyntax(declared->syntax)) + ", not \"" +
             std::string(value) + "\"");
    }
  }

 private:
  SkinControl& control_;
  std::string_view element_;
  const ControlClass& class_;
  Report report_;
};

enum class Mode {
  kWindow,     // a window's layout: root attributes and classes are read
  kChildBox,   // a child-box file: built-in elements and global classes only
  kResources,  // the global resource file: tables only, no controls
};

class Builder {
 public:
  // Window classes are in scope only for a window layout built with a context; the other modes see
  // only the global classes.
  Builder(GlobalResources& globals, BuildContext* context, Mode mode) : globals_(globals), context_(context), mode_(mode) {
    scope_.global = &globals_.classes();
    if (mode_ == Mode::kWindow && context_) scope_.window = context_->WindowClasses();
  }

  // Reads a file's root and builds the controls under it into `container`, or, without a container,
  // returns the first of them.
  std::unique_ptr<SkinControl> BuildFile(const XmlDocument& doc, const std::string& path, SkinControl* container,
                                         int depth) {
    // files_ is the stack of files being read. ErrorAt uses it to name the current file, and
    // Include uses it to find cycles. It is pushed and popped around each file.
    files_.push_back({&doc, &path});
    XmlElement root = doc.root();
    // A child-box file's root is not read, so its root attributes and classes have no effect.
    if (mode_ != Mode::kChildBox) ReadRoot(root);
    std::unique_ptr<SkinControl> first = BuildChildren(root, container, nullptr, depth);
    files_.pop_back();
    return first;
  }

  BuildReport& report() { return report_; }
  size_t items() const { return items_; }

  // An error about the current file at element `at`.
  Error ErrorAt(XmlElement at, const char* text) const {
    Error error;
    error.file = *files_.back().path;
    error.text = text;
    const XmlDocument& doc = *files_.back().doc;
    Locate(error, doc.text(), at.offset(), doc.text_start());
    return error;
  }

 private:
  struct File {
    const XmlDocument* doc;
    const std::string* path;
  };

  void ReadRoot(XmlElement root) {
    // Any other root contributes nothing here, but its children are still built.
    if (root.name() == "Global") {
      ReadGlobalRoot(root);
    } else if (root.name() == "Window" && context_ && mode_ == Mode::kWindow) {
      // Root attributes are judged against the window attribute declarations alone.
      static const ControlClass kWindowClass{&attributes::kWindow, nullptr};
      for (const XmlAttribute& attribute : root.attributes()) {
        AttributeJudge::Judge(root.name(), kWindowClass, attribute.name, attribute.value, WarnAt(root));
        // Each attribute is applied even when it warns.
        context_->ApplyWindowAttribute(attribute.name, attribute.value);
      }
      // Classes go into the window's table only when the context provides one. ReadRoot runs
      // before BuildChildren, so they exist before any control uses them.
      if (ClassTable* classes = context_->WindowClasses()) {
        for (XmlElement e = root.first_child(); e; e = e.next_sibling()) {
          if (e.name() == "Class") ReadClass(e, *classes);
        }
      }
    }
  }

  void ReadGlobalRoot(XmlElement root) {
    for (const XmlAttribute& attribute : root.attributes()) {
      if (attribute.name == "defaultfontcolor") globals_.set_default_text_color(attribute.value);
      if (attribute.name == "disabledfontcolor") globals_.set_default_disabled_text_color(attribute.value);
    }
    for (XmlElement e = root.first_child(); e; e = e.next_sibling()) {
      if (e.name() == "Font") {
        ReadFont(e);
      } else if (e.name() == "TextColor") {
        std::string_view name, value;
        for (const XmlAttribute& attribute : e.attributes()) {
          if (attribute.name == "name") name = attribute.value;
          if (attribute.name == "value") value = attribute.value;
        }
        // A TextColor without a name is dropped. A repeated name replaces the earlier value.
        if (!name.empty()) globals_.SetColor(std::string(name), ParseTextColorValue(value));
      } else if (e.name() == "Class") {
        ReadClass(e, globals_.classes());
      }
    }
  }

  void ReadFont(XmlElement e) {
    Font font;
    bool make_default = false;
    for (const XmlAttribute& attribute : e.attributes()) {
      std::string_view name = attribute.name, value = attribute.value;
      if (name == "id") font.id = value;
      else if (name == "name") font.face = value;
      else if (name == "size") font.size = ParseInt(value);
      else if (name == "bold") font.bold = ParseBool(value);
      else if (name == "underline") font.underline = ParseBool(value);
      else if (name == "italic") font.italic = ParseBool(value);
      else if (name == "default") make_default = ParseBool(value);
    }
    // A font without a face is left out entirely, even when it has an id or the default flag.
    if (font.face.empty()) return;
    // For example, a 40-character face keeps only its first 31 UTF-16 units.
    font.face = CutUtf16(font.face, kMaxFaceNameUnits);
    globals_.AddFont(std::move(font), make_default);
  }

  static void ReadClass(XmlElement e, ClassTable& table) {
    std::string name, list;
    for (const XmlAttribute& attribute : e.attributes()) {
      if (attribute.name == "name") {
        name = attribute.value;
      } else if (attribute.name == "value") {
        list += attribute.value;  // itself an attribute list, glued on as written
      } else {
        std::string_view item_name = attribute.name == "_value" ? std::string_view("value") : attribute.name;
        // Other attributes become name="value" items appended after a space. "_value" names an
        // item called value, because "value" itself carries the raw list. For example, name="btn"
        // value="a='1'" width="5" gives the list a='1' width="5".
        list.append(" ").append(item_name).append("=\"").append(attribute.value).append("\"");
      }
    }
    if (name.empty()) return;
    size_t start = 0;
    while (start < list.size() && (list[start] == ' ' || static_cast<unsigned char>(list[start]) <= 0x1D)) ++start;
    table.Set(std::move(name), list.substr(start));
  }

  // The children of `parent` as controls: added to `container` when there is one, else the first is
  // returned and the others dropped. `parent_control` is the control `parent` made, if any, for events.
  std::unique_ptr<SkinControl> BuildChildren(XmlElement parent, SkinControl* container, SkinControl* parent_control,
                                             int depth) {
    std::unique_ptr<SkinControl> first;
    // Once stopped_ is set, every level stops and the whole call chain returns nullptr.
    for (XmlElement e = parent.first_child(); e && !stopped_; e = e.next_sibling()) {
      std::string_view name = e.name();
      // Resource elements are read only by ReadRoot at the root; anywhere else they are skipped.
      if (IsResourceElement(name)) continue;
      if (name == "Include") {
        Include(e, container, depth);
        continue;
      }
      if (name == "Event" || name == "BubbledEvent") {
        // An event with no control to own it, such as one directly under the root, is dropped.
        if (parent_control) AttachEvents(e, *parent_control, name == "BubbledEvent");
        continue;
      }
      // Without a context (resource mode), no controls are made, though includes are still
      // followed.
      if (!context_) continue;
      // A child-box file builds only known elements, while a window layout passes unknown names to
      // the context.
      if (mode_ == Mode::kChildBox && !FindElement(name)) continue;
      // Depth is checked before an item is spent. An element nested too deep stops the whole
      // build.
      if (depth > kMaxNestingDepth) {
        Fail(e, kNestedTooDeeply);
        break;
      }
      // Each element counts toward kMaxBuildItems, even when CreateControl then returns nothing.
      if (!Spend(e)) break;
      std::unique_ptr<SkinControl> control = context_->CreateControl(name);
      if (!control) continue;
      // Known elements have their attributes judged against their control class; unknown ones
      // receive them unjudged.
      if (const ElementInfo* info = FindElement(name)) {
        AttributeJudge judged(*control, name, *info->control_class, WarnAt(e));
        ApplyAttributes(judged, e);
      } else {
        ApplyAttributes(*control, e);
      }
      // Children are built into the new control before the control itself is added to its
      // container.
      if (e.has_children()) BuildChildren(e, control.get(), control.get(), depth + 1);
      if (stopped_) break;
      if (container) {
        // A control that holds no children ends the reading of its element's children here.
        if (!container->IsContainer()) break;
        container->AddChild(std::move(control));
      } else if (!first) {
        first = std::move(control);
      }
    }
    if (stopped_) return nullptr;
    return first;
  }

  AttributeJudge::Report WarnAt(XmlElement e) {
    // The lambda holds `this` and a copy of the element handle, so it is only valid while the
    // builder and the document live.
    return [this, e](std::string text) {
      Error warning = ErrorAt(e, "");
      warning.text = std::move(text);
      report_.warnings.push_back(std::move(warning));
    };
  }

  void ApplyAttributes(SkinControl& control, XmlElement e) {
    for (const XmlAttribute& attribute : e.attributes()) {
      if (attribute.name != "class") {
        control.SetAttribute(attribute.name, attribute.value);
      } else if (!ApplyAttribute(control, attribute.name, attribute.value, scope_) && !class_cut_reported_) {
        class_cut_reported_ = true;
        report_.problems.push_back(ErrorAt(e, kClassCut));
      }
    }
  }

  void Include(XmlElement e, SkinControl* container, int depth) {
    // source and count are each cut to 499 UTF-16 units before use.
    std::optional<std::string_view> count_value = e.Attribute("count");
    std::string source = CutUtf16(e.Attribute("source").value_or(""), kMaxIncludeValueUnits);
    if (source.empty()) return;
    // A missing count means one copy. A count of zero or below includes nothing.
    int count = count_value ? ParseInt(CutUtf16(*count_value, kMaxIncludeValueUnits)) : 1;
    if (count <= 0) return;
    if (count > kMaxIncludeCount) return Problem(e, kIncludeCount);
    // A path that leads outside the theme is recorded as a problem, not a failure, and the build
    // goes on.
    std::optional<std::string> path = ResolveSkinPath(globals_.theme_root(), "", source);
    if (!path) return Problem(e, kOutsideTheme);
    // A path already on the stack of open files would include itself again.
    for (const File& open : files_) {
      if (*open.path == *path) return Problem(e, kIncludeCycle);
    }
    // files_ includes the layout itself, so the limit covers the whole chain of open files.
    if (files_.size() >= static_cast<size_t>(kMaxIncludeNesting)) return Problem(e, kIncludesTooDeep);

    // Read once for all `count` copies.
    globals_.NoteFileAsked(*path);
    Result<XmlDocument> parsed = LoadSkinFile(*path);
    if (!parsed.ok()) {
      report_.problems.push_back(parsed.error());
      return;
    }
    // Every copy builds into the same container at the same depth. Outside child-box mode, the
    // included file's root is read again for each copy.
    for (int i = 0; i < count && !stopped_; ++i) BuildFile(parsed.value(), *path, container, depth);
  }

  void AttachEvents(XmlElement e, SkinControl& control, bool bubbled) {
    // Bubbled events attach only to containers; for other controls the element is ignored.
    if (bubbled && !control.IsContainer()) return;
    std::string_view types = e.Attribute("type").value_or("");
    std::string_view receivers = e.Attribute("receiver").value_or("");
    std::string_view list = e.Attribute("applyattribute").value_or("");
    // Each type is paired with each receiver. For example, type="click hover" with two receivers
    // attaches four reactions, and each spends one item.
    ForEachWord(types, [&](std::string_view type) {
      EventType event = ParseEventType(type);
      ForEachWord(receivers, [&](std::string_view receiver) {
        if (stopped_ || !Spend(e)) return;
        control.AttachEventReaction(event, bubbled, MakeReaction(control, receiver, list));
      });
    });
  }

  // The receiver is looked up when the event happens, not now: it may not exist yet, or be replaced.
  std::function<void()> MakeReaction(SkinControl& owner, std::string_view receiver, std::string_view list) {
    // The reaction copies the scope and strings but keeps raw pointers to the owner and the
    // context, which must outlive it.
    return [owner = &owner, context = context_, scope = scope_, receiver = std::string(receiver),
            list = std::string(list)] {
      SkinControl* target = nullptr;
      // A "./" or ".\" prefix searches the owner's descendants for the rest of the name; any other
      // name goes to the context.
      if (receiver.starts_with("./") || receiver.starts_with(".\\")) {
        target = owner->FindDescendant(std::string_view(receiver).substr(2));
      } else {
        target = context->FindControl(receiver);
      }
      if (target) ApplyAttributeList(*target, list, scope);
    };
  }

  bool Spend(XmlElement at) {
    // items_ counts across every file of this build, so the first item past kMaxBuildItems fails.
    if (++items_ <= kMaxBuildItems) return true;
    Fail(at, kTooManyItems);
    return false;
  }

  // stopped_ ends every building loop, and the status holds the error at `at`.
  void Fail(XmlElement at, const char* text) {
    stopped_ = true;
    report_.status = ErrorAt(at, text);
  }

  // Problems are collected and the build goes on.
  void Problem(XmlElement at, const char* text) { report_.problems.push_back(ErrorAt(at, text)); }

  GlobalResources& globals_;
  BuildContext* context_;
  Mode mode_;
  ClassScope scope_;
  std::vector<File> files_;
  size_t items_ = 0;
  bool stopped_ = false;
  bool class_cut_reported_ = false;
  BuildReport report_;
};

Error FileError(const std::string& file, const char* text) {
  Error error;
  error.file = file;
  error.text = text;
  return error;
}

BuildResult BuildDocument(GlobalResources& globals, const XmlDocument& doc, const std::string& path,
                          BuildContext& context) {
  Builder builder(globals, &context, Mode::kWindow);
  std::unique_ptr<SkinControl> root = builder.BuildFile(doc, path, nullptr, 1);
  BuildReport& report = builder.report();
  // A failed build returns its error along with the problems and warnings gathered so far, and no
  // controls.
  if (!report.status.ok()) return {report.status.error(), std::move(report.problems), std::move(report.warnings)};
  // A layout that builds no control fails, with the error placed at the root element.
  if (!root) {
    Error error;
    error.file = path;
    error.text = kNoControl;
    Locate(error, doc.text(), doc.root().offset(), doc.text_start());
    return {std::move(error), std::move(report.problems), std::move(report.warnings)};
  }
  return {std::move(root), std::move(report.problems), std::move(report.warnings)};
}

}  // namespace

BuildResult BuildLayout(GlobalResources& globals, std::string_view path, BuildContext& context) {
  // A path that leaves the theme fails before any file is noted or read.
  std::optional<std::string> full = ResolveSkinPath(globals.theme_root(), "", path);
  if (!full) return {FileError(std::string(path), kOutsideTheme), {}, {}};
  globals.NoteFileAsked(*full);
  Result<XmlDocument> parsed = LoadSkinFile(*full);
  if (!parsed.ok()) return {parsed.error(), {}, {}};
  return BuildDocument(globals, parsed.value(), *full, context);
}

BuildResult BuildLayoutFromText(GlobalResources& globals, std::string_view path, std::string_view text,
                                BuildContext& context) {
  // Unlike BuildLayout, a path that does not resolve still builds; the path then only names the
  // text in errors.
  std::string label = ResolveSkinPath(globals.theme_root(), "", path).value_or(std::string(path));
  Result<XmlDocument> parsed = ParseSkinBytes(text, label);
  if (!parsed.ok()) return {parsed.error(), {}, {}};
  return BuildDocument(globals, parsed.value(), label, context);
}

BuildReport BuildChildBox(GlobalResources& globals, std::string_view xmlfile, BuildContext& context,
                          SkinControl& box) {
  std::optional<std::string> path = ResolveSkinPath(globals.theme_root(), "", xmlfile);
  if (!path) return {FileError(std::string(xmlfile), kOutsideTheme), {}, {}};
  // Get loads, probes and expands the file once and caches the results. The expanded totals cover
  // every file its boxes name, so a cycle or a total past the limits is refused before any control
  // is built.
  const internal::ChildBoxFile& file = globals.child_box_files().Get(globals, *path);
  if (!file.parsed.ok()) return {file.parsed.error(), {}, {}};
  if (!file.probe.ok()) return {file.probe, {}, {}};
  if (file.leads_to_cycle) return {FileError(*path, kChildBoxCycle), {}, {}};
  if (file.expanded_items > kMaxBuildItems) return {FileError(*path, kTooManyItems), {}, {}};
  if (file.expanded_depth > kMaxNestingDepth) return {FileError(*path, kNestedTooDeeply), {}, {}};

  Builder builder(globals, &context, Mode::kChildBox);
  builder.BuildFile(file.parsed.value(), *path, &box, 1);
  return std::move(builder.report());
}

namespace internal {

std::vector<std::string> ChildBoxFiles::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, file] : files_) paths.push_back(path);
  return paths;
}

ChildBoxFile& ChildBoxFiles::Load(const std::string& path) {
  auto found = files_.find(path);
  // Each path is read and parsed once. Its result, success or error, stays in the cache.
  if (found == files_.end()) found = files_.emplace(path, LoadSkinFile(path)).first;
  return found->second;
}

void ChildBoxFiles::Probe(GlobalResources& globals, const std::string& path, ChildBoxFile& file) {
  // probed is set first, so a file that failed to parse is not probed again.
  file.probed = true;
  if (!file.parsed.ok()) return;
  // Built as the kit will build it, into controls that only record, to learn which files its own
  // boxes will ask for.
  RecordingContext context(/*window_classes=*/false);
  // A recording box stands in for the real child box the file will be built into.
  RecordingControl box("ChildBox", FindElement("ChildBox"));
  Builder builder(globals, &context, Mode::kChildBox);
  builder.BuildFile(file.parsed.value(), path, &box, 1);
  // items counts this file's own items only; Expand adds the totals of the files it names.
  file.items = builder.items();
  file.probe = builder.report().status;

  std::function<void(const RecordingControl&, int)> walk = [&](const RecordingControl& control, int depth) {
    for (const auto& child : control.children()) {
      // depth ends as the deepest level holding a control, with direct children of the box at 1.
      file.depth = std::max(file.depth, depth);
      // Each control whose class derives from ChildBox and has a non-empty xmlfile names another
      // file, recorded with the depth of that control.
      if (child->info() && InheritsFrom(*child->info()->control_class, attributes::kChildBox)) {
        const std::string* xmlfile = child->LastAttribute("xmlfile");
        if (xmlfile && !xmlfile->empty()) {
          // Paths that lead outside the theme are not followed.
          if (auto resolved = ResolveSkinPath(globals.theme_root(), "", *xmlfile)) {
            file.references.push_back({std::move(*resolved), depth});
          }
        }
      }
      walk(*child, depth + 1);
    }
  };
  walk(box, 1);
}

void ChildBoxFiles::Expand(GlobalResources& globals, const std::string& path) {
  // Depth-first over the files child boxes name, without recursion: a chain of files may be long.
  struct Frame {
    ChildBoxFile* file;
    size_t next = 0;
  };
  // enter marks a file as on the current path before probing it, so a reference back to it is seen
  // as a cycle.
  auto enter = [&](const std::string& p) -> ChildBoxFile* {
    ChildBoxFile& file = Load(p);
    file.mark = ChildBoxFile::Mark::kVisiting;
    if (!file.probed) Probe(globals, p, file);
    return &file;
  };
  std::vector<Frame> stack;
  stack.push_back({enter(path)});
  while (!stack.empty()) {
    ChildBoxFile& file = *stack.back().file;
    if (stack.back().next < file.references.size()) {
      const std::string& reference = file.references[stack.back().next++].path;
      ChildBoxFile& next = Load(reference);
      // A reference to a file on the current path is a cycle, and an unvisited one is entered. A
      // finished one is only added in below.
      if (next.mark == ChildBoxFile::Mark::kVisiting) {
        file.leads_to_cycle = true;
      } else if (next.mark == ChildBoxFile::Mark::kUnvisited) {
        stack.push_back({enter(reference)});
      }
      continue;
    }
    // All references are done, so the totals are this file's own plus each named file's, capped
    // one above the limits to stay small yet still show the limit passed. For example, own items 3
    // plus a named file's 5 give 8; a box at depth 2 naming a file of depth 3 gives depth 5.
    file.expanded_items = file.items;
    file.expanded_depth = file.depth;
    for (const ChildBoxFile::Reference& reference : file.references) {
      // This find cannot fail: the loop above called Load for every reference.
      const ChildBoxFile& next = files_.find(reference.path)->second;
      // A cycle anywhere below marks this file as well.
      file.leads_to_cycle |= next.leads_to_cycle;
      // A file that cannot be built leaves its boxes empty: it adds nothing.
      if (!next.parsed.ok() || !next.probe.ok()) continue;
      file.expanded_items = std::min(file.expanded_items + next.expanded_items, kMaxBuildItems + 1);
      file.expanded_depth = std::max(file.expanded_depth,
                                     std::min(reference.box_depth + next.expanded_depth, kMaxNestingDepth + 1));
    }
    file.mark = ChildBoxFile::Mark::kDone;
    stack.pop_back();
  }
}

const ChildBoxFile& ChildBoxFiles::Get(GlobalResources& globals, const std::string& path) {
  ChildBoxFile& file = Load(path);
  // Once a file is done, later calls return its cached totals without expanding again.
  if (file.mark != ChildBoxFile::Mark::kDone) Expand(globals, path);
  return file;
}

BuildReport ReadResourceFile(GlobalResources& globals, const std::string& path) {
  // The resource file path is used as given, and is only checked to stay under the theme root.
  if (!StaysInsideRoot(globals.theme_root(), path)) return {FileError(path, kOutsideTheme), {}, {}};
  globals.NoteFileAsked(path);
  Result<XmlDocument> parsed = LoadSkinFile(path);
  if (!parsed.ok()) return {parsed.error(), {}, {}};
  // Without a context, only the root's tables are read and no controls are made.
  Builder builder(globals, nullptr, Mode::kResources);
  builder.BuildFile(parsed.value(), path, nullptr, 1);
  return std::move(builder.report());
}

}  // namespace internal
}  // namespace skin
