// A key typed into a text box holding 32,767 characters, from the key event to the painted frame
// (the repaint of what the key invalidated), against the same key in a box of a hundred characters
// and against a plain Cairo fill of the window, the floor of any frame. The big text comes as lines
// of a chat log, and as one paragraph without a line break, wrapped in a box of several lines and
// unwrapped in a single-line box. Keys alternate between a character and Backspace, so the big
// boxes stay at their limit's edge. No display is needed.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "bench_kit.h"
#include "ratio_reporter.h"
#include "ui/key.h"
#include "ui/rich_edit.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Lines of a chat log, Chinese and ASCII mixed, up to `characters` characters; without `breaks` the
// lines run on as one paragraph.
std::string ChatText(size_t characters, bool breaks = true) {
  const std::string line = std::string("[12:00] 玩家: 今天的副本什么时候开? let's meet at the gate at eight o'clock sharp.") +
                           (breaks ? "\n" : " ");
  std::string text;
  size_t count = 0;
  while (count < characters) {
    for (size_t i = 0; i < line.size() && count < characters; ++count) {
      size_t length = (static_cast<unsigned char>(line[i]) >= 0xE0) ? 3 : 1;
      text += line.substr(i, length);
      i += length;
    }
  }
  return text;
}

struct Fixture {
  bench::BenchTheme theme{R"(<Global>
      <Font id="text" name="system" size="13" default="true"/>
      <TextColor name="textdefaultcolor" value="#FF1A1A1A"/>
      <TextColor name="textdefaultdisablecolor" value="#FF808080"/>
      <TextColor name="paper" value="#FFFAFAF5"/>
    </Global>)"};
  bench::BenchWindow window{"main.xml"};
  bench::FrameSurface surface{kWidth, kHeight};

  Fixture() {
    theme.AddLayout("main.xml", R"(<Window size="800,600" shadowattached="false">
      <HBox bkcolor="paper" childmargin="8">
        <RichEdit name="big" vscrollbar="true" autovscroll="true" padding="6,6,6,6"/>
        <RichEdit name="small" vscrollbar="true" autovscroll="true" padding="6,6,6,6"/>
        <RichEdit name="paragraph" vscrollbar="true" autovscroll="true" padding="6,6,6,6"/>
        <RichEdit name="line" multiline="false" height="30" padding="6,6,6,6"/>
      </HBox></Window>)");
    window.Build();
    Edit("big")->SetText(ChatText(32766));
    Edit("small")->SetText(ChatText(100));
    Edit("paragraph")->SetText(ChatText(32766, false));
    Edit("line")->SetText(ChatText(32766, false));
  }

  ui::RichEdit* Edit(const char* name) { return dynamic_cast<ui::RichEdit*>(window.FindControl(name)); }
};

void CairoFill(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  ui::Rect client = f.window.GetClientRect();
  for (auto _ : state) f.surface.Fill(client, 0.98, 0.98, 0.96);
}

// Typing in the middle of the box's text, where an edit moves everything after it.
void KeyToFrame(benchmark::State& state, const char* name) {
  Fixture& f = bench::Shared<Fixture>();
  ui::RichEdit* edit = f.Edit(name);
  edit->SetFocus();
  size_t middle = edit->GetText().size() / 2;
  while (middle > 0 && (static_cast<unsigned char>(edit->GetText()[middle]) & 0xC0) == 0x80) --middle;
  edit->SetSelection(middle, middle);
  f.window.Invalidate(f.window.GetClientRect());
  f.surface.PaintInvalid(f.window);
  bool type = true;
  for (auto _ : state) {
    native::KeyEvent key;
    key.key = type ? ui::Key::kX : ui::Key::kBackSpace;
    key.text = type ? "x" : "";
    type = !type;
    f.window.OnNativeKey(key);
    f.surface.PaintInvalid(f.window);
  }
  state.counters["units"] = static_cast<double>(edit->GetTextLength());
}

void KeyToFrameFullBox(benchmark::State& state) { KeyToFrame(state, "big"); }
void KeyToFrameSmallBox(benchmark::State& state) { KeyToFrame(state, "small"); }
void KeyToFrameOneParagraph(benchmark::State& state) { KeyToFrame(state, "paragraph"); }
void KeyToFrameOneLine(benchmark::State& state) { KeyToFrame(state, "line"); }

BENCHMARK(CairoFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyToFrameFullBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyToFrameSmallBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyToFrameOneParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyToFrameOneLine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"key to painted frame in a 32,767-character box / cairo fill of the window", "KeyToFrameFullBox", "CairoFill", "under 2000 us"},
       {"key to painted frame, 32,767 characters / 100 characters", "KeyToFrameFullBox", "KeyToFrameSmallBox"},
       {"key to painted frame in one wrapped paragraph of 32,767 characters / cairo fill", "KeyToFrameOneParagraph", "CairoFill", "under 2000 us"},
       {"key to painted frame in one unwrapped line of 32,767 characters / cairo fill", "KeyToFrameOneLine", "CairoFill", "under 2000 us"}});
}
