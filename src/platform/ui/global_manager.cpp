/*
 * Keeps the process-wide skin tables, image and font caches, control factory and window list in
 * one static that is built on first use, and makes controls from element names. Startup empties
 * both caches, loads the skin tables from an absolute resource folder and installs the factory.
 * CreateControl tries the built-in table first and the installed factory only after it. Shutdown
 * deletes the listed windows that still have a native window, then frees fonts, images and tables
 * and drops the factory.
 */
#include "global_manager.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/program_folder.h"
#include "box.h"
#include "button.h"
#include "check_box.h"
#include "child_box.h"
#include "circle_progress.h"
#include "combo.h"
#include "image.h"
#include "image_cache.h"
#include "label.h"
#include "list_box.h"
#include "list_container_element.h"
#include "option.h"
#include "progress.h"
#include "rich_edit.h"
#include "scroll_bar.h"
#include "skin/global_resources.h"
#include "slider.h"
#include "tab_box.h"
#include "font_cache.h"
#include "tree_node.h"
#include "tree_view.h"
#include "virtual_list_box.h"
#include "window.h"

namespace ui {
namespace {

// Everything the process shares, in the one place start-up fills and shutdown empties.
struct SharedState {
  skin::GlobalResources resources;
  ImageCache images;
  FontCache fonts;
  GlobalManager::ControlFactory factory;
  bool started = false;
  // Filled and emptied through AddWindow and RemoveWindow; these are plain pointers, and Shutdown
  // deletes through them the windows that still have a native window.
  std::vector<Window*> windows;
};

// A function-local static, so the state is built on first call rather than during static
// initialisation, and every accessor shares this one instance.
SharedState& State() {
  static SharedState state;
  return state;
}

using Maker = std::unique_ptr<Control> (*)();

// Each instantiation is a plain function, so its address fits the Maker pointer type stored in the
// table.
template <typename T>
std::unique_ptr<Control> Make() {
  return std::make_unique<T>();
}

// The list elements all make a ListBox and differ only in the element name passed to it. A
// template argument must be a char array with linkage, hence the named constants below.
template <const char* kElement>
std::unique_ptr<Control> MakeList() {
  return std::make_unique<ListBox>(kElement);
}

constexpr char kListBox[] = "ListBox";
constexpr char kHListBox[] = "HListBox";
constexpr char kVListBox[] = "VListBox";
constexpr char kTileListBox[] = "TileListBox";

const std::map<std::string_view, Maker>& Builtins() {
  static const std::map<std::string_view, Maker> builtins = {
      {"Control", &Make<Control>},
      {"Box", &Make<Box>},
      {"HBox", &Make<HBox>},
      {"VBox", &Make<VBox>},
      {"TileBox", &Make<TileBox>},
      {"TabBox", &Make<TabBox>},
      {"ChildBox", &Make<ChildBox>},
      {"Label", &Make<Label>},
      {"LabelBox", &Make<LabelBox>},
      {"Button", &Make<Button>},
      {"ButtonBox", &Make<ButtonBox>},
      {"CheckBox", &Make<CheckBox>},
      {"CheckBoxBox", &Make<CheckBoxBox>},
      {"Option", &Make<Option>},
      {"OptionBox", &Make<OptionBox>},
      {"ListContainerElement", &Make<ListContainerElement>},
      {"TreeNode", &Make<TreeNode>},
      {"ScrollBar", &Make<ScrollBar>},
      {"RichEdit", &Make<RichEdit>},
      {"Combo", &Make<Combo>},
      {"ListBox", &MakeList<kListBox>},
      {"HListBox", &MakeList<kHListBox>},
      {"VListBox", &MakeList<kVListBox>},
      {"TileListBox", &MakeList<kTileListBox>},
      {"VirtualListBox", &Make<VirtualListBox>},
      {"TreeView", &Make<TreeView>},
      {"Progress", &Make<Progress>},
      {"Slider", &Make<Slider>},
      {"CircleProgress", &Make<CircleProgress>},
  };
  return builtins;
}

}  // namespace

void GlobalManager::Startup(std::string_view resource_folder, ControlFactory factory, std::string_view theme,
                            std::string_view language) {
  SharedState& state = State();
  std::string folder(resource_folder);
  // A folder that does not start with '/' (the empty one included) gets the program folder put in
  // front, so "res/" becomes ProgramFolder() + "res/".
  if (folder.empty() || folder.front() != '/') folder = base::ProgramFolder() + folder;
  // The caches are emptied before the tables are reloaded, so a second Startup drops fonts and
  // images made from the previous skin.
  state.images.Clear();
  state.fonts.Clear();
  state.resources.Load(folder, theme, language);
  state.factory = std::move(factory);
  state.started = true;
}

void GlobalManager::Shutdown() {
  SharedState& state = State();
  // A window the loop did not get to delete (its deferred delete still queued, or never closed: the
  // game window when the start window ends the program) would hold its browser, and with it the
  // engine, past the engine's stop. A window's destruction can end others (its owned windows), so
  // the list is read afresh each time.
  for (;;) {
    // The loop ends only when no listed window has a native window. It relies on each deleted
    // window leaving this list; otherwise the same pointer would be found again.
    auto owned = std::find_if(state.windows.begin(), state.windows.end(),
                              [](Window* window) { return window->GetNativeWindow() != nullptr; });
    if (owned == state.windows.end()) break;
    delete *owned;
  }
  // Freed only after the windows are gone, so no window destroyed above finds its fonts or images
  // already released.
  state.fonts.Clear();
  state.images.Clear();
  state.resources.Clear();
  // With no factory, CreateControl returns null for any element outside the built-in table until
  // the next Startup.
  state.factory = nullptr;
  state.started = false;
}

bool GlobalManager::IsStarted() { return State().started; }

size_t GlobalManager::LiveWindowCount() { return State().windows.size(); }

void GlobalManager::AddWindow(Window* window) { State().windows.push_back(window); }

// Erases every entry equal to the pointer; removing a window that is not in the list does nothing.
void GlobalManager::RemoveWindow(Window* window) { std::erase(State().windows, window); }

const std::string& GlobalManager::GetThemeRoot() { return State().resources.theme_root(); }

std::string GlobalManager::GetLanguageText(std::string_view key) { return State().resources.LanguageText(key); }

std::uint32_t GlobalManager::GetColor(std::string_view name) { return State().resources.Color(name); }

const std::string& GlobalManager::GetDefaultTextColor() { return State().resources.default_text_color(); }

const std::string& GlobalManager::GetDefaultDisabledTextColor() {
  return State().resources.default_disabled_text_color();
}

// Returns null for unknown names. The lookup is case-sensitive, so "hbox" does not match "HBox".
std::unique_ptr<Control> GlobalManager::CreateBuiltinControl(std::string_view element) {
  auto found = Builtins().find(element);
  return found == Builtins().end() ? nullptr : found->second();
}

std::unique_ptr<Control> GlobalManager::CreateControl(std::string_view element) {
  // A built-in name always wins, and the factory is never asked for an element the table knows.
  if (std::unique_ptr<Control> control = CreateBuiltinControl(element)) return control;
  const ControlFactory& factory = State().factory;
  // Null when neither the table nor an installed factory makes the element, for example before
  // Startup or after Shutdown.
  return factory ? factory(element) : nullptr;
}

skin::GlobalResources& GlobalManager::Resources() { return State().resources; }

ImageCache& GlobalManager::Images() { return State().images; }

FontCache& GlobalManager::Fonts() { return State().fonts; }

}  // namespace ui
