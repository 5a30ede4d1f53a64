// Painting a 1920 x 1080 window of a realistic skin (nine-part images, text, about 200 controls):
// layout and a full frame, a redraw after every control changed, and the repaint after the mouse
// moves from one button to the next, each against a plain Cairo fill of the same surface, the floor
// of any frame. No display is needed.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "native/cairo_ptr.h"
#include "bench_kit.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

// The surface is a whole 1920 x 1080 frame, while the layout asks for a 1892 x 1052 window, which
// is why the fixture prints the client size it actually got.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Each card adds five controls (its box, two labels, a spacer and a button); at eight columns the
// 48 cards fill six rows.
constexpr int kCards = 48;

// Draws through `draw` on a new ARGB32 image surface of the given size, then saves that surface as
// a PNG at `path`.
void WritePng(const fs::path& path, int width, int height, void (*draw)(cairo_t*, int, int)) {
  native::CairoPtr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // The context is a temporary, released at the end of this statement, so all drawing is finished
  // before the surface is written out.
  draw(native::CairoPtr<cairo_t>(cairo_create(surface.get())).get(), width, height);
  cairo_surface_write_to_png(surface.get(), path.c_str());
}

// The layout refers to the "title" font and the colours "window_bk", "dark" and "muted" by these
// names.
constexpr char kGlobal[] = R"(<Global>
      <Font id="text" name="system" size="13" default="true"/>
      <Font id="title" name="system" size="16" bold="true"/>
      <TextColor name="textdefaultcolor" value="#FFE8ECF4"/>
      <TextColor name="textdefaultdisablecolor" value="#FF5C6780"/>
      <TextColor name="window_bk" value="#FF0F1624"/>
      <TextColor name="dark" value="#FF101010"/>
      <TextColor name="muted" value="#FF9AA7BF"/>
    </Global>)";

// A theme like the program's: a framed card image, a button image, a shadow, fonts with CJK text.
void WriteTheme(const bench::BenchTheme& bench_theme) {
  // All images go under public/ in the theme's folder, and the layout reaches them through paths
  // that begin with ../public/.
  fs::path theme = bench_theme.folder();
  fs::create_directories(theme / "public" / "bk");
  // A radial fade from half-opaque black at radius 5 around the centre to fully transparent at
  // radius 30, the image's edge.
  WritePng(theme / "public" / "bk" / "bk_shadow.png", 60, 60, [](cairo_t* cr, int w, int h) {
    native::CairoPtr<cairo_pattern_t> p(cairo_pattern_create_radial(w / 2.0, h / 2.0, 5, w / 2.0, h / 2.0, w / 2.0));
    cairo_pattern_add_color_stop_rgba(p.get(), 0, 0, 0, 0, 0.5);
    cairo_pattern_add_color_stop_rgba(p.get(), 1, 0, 0, 0, 0);
    cairo_set_source(cr, p.get());
    cairo_paint(cr);
  });
  // A 2-pixel frame stroked on a rectangle inset by 1 covers exactly the outer two pixels; the
  // layout's corner='8,8,8,8' stretches this 48 x 48 image as a nine-part image.
  WritePng(theme / "public" / "card.png", 48, 48, [](cairo_t* cr, int w, int h) {
    cairo_set_source_rgba(cr, 0.1, 0.14, 0.22, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.45);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
  });
  for (const char* name : {"button_normal.png", "button_hot.png"}) {
    bool hot = std::string(name) == "button_hot.png";
    // The unary + turns each captureless lambda into a plain function pointer, so both branches of
    // the conditional share one type and match WritePng's parameter.
    WritePng(theme / "public" / name, 24, 24, hot ? +[](cairo_t* cr, int, int) {
      cairo_set_source_rgb(cr, 0.95, 0.75, 0.35);
      cairo_paint(cr);
    } : +[](cairo_t* cr, int, int) {
      cairo_set_source_rgb(cr, 0.9, 0.69, 0.29);
      cairo_paint(cr);
    });
  }
  std::ostringstream layout;
  layout << R"(<Window size="1892,1052" caption="0,0,0,40" sizebox="4,4,4,4">
    <VBox bkcolor="window_bk">
      <HBox height="40" padding="12,0,12,0" childmargin="8">
        <Label text="Vorl 游戏客户端 — benchmark" font="title" valign="center"/><Control/>
        <Button name="minbtn" width="40" height="40" normalimage="../public/button_normal.png" hotimage="../public/button_hot.png"/>
        <Button name="closebtn" width="40" height="40" normalimage="../public/button_normal.png" hotimage="../public/button_hot.png"/>
      </HBox>
      <TileBox columns="8" itemsize="226,250" padding="12,12,12,12" childmargin="8">)";
  // Each card's button is named b0 to b47; HoverRepaint finds b0 and b1 by these names.
  for (int i = 0; i < kCards; ++i) {
    layout << R"(<VBox bkimage="file='../public/card.png' corner='8,8,8,8'" padding="10,10,10,10" childmargin="6">
          <Label text="服务器 )" << i << R"( 区" font="title"/>
          <Label text="A longer description that wraps over two lines of the card )" << i
           << R"(" singleline="false" height="auto" normaltextcolor="muted"/>
          <Control/>
          <Button name="b)" << i << R"(" height="32" text="进入游戏" normaltextcolor="dark"
                  normalimage="file='../public/button_normal.png' corner='4,4,4,4'"
                  hotimage="file='../public/button_hot.png' corner='4,4,4,4'" fadehot="false"/>
        </VBox>)";
  }
  // Closes the TileBox, VBox and Window opened above.
  layout << "</TileBox></VBox></Window>";
  bench_theme.AddLayout("main.xml", layout.str());
}

// The theme is written to disk first, then the window is built from main.xml, so the layout and
// its images exist before Build.
struct Fixture {
  bench::BenchTheme theme{kGlobal};
  bench::BenchWindow window{"main.xml"};
  bench::FrameSurface surface{kWidth, kHeight};

  Fixture() {
    WriteTheme(theme);
    window.Build();
    ui::Rect client = window.GetClientRect();
    std::fprintf(stderr, "window %dx%d\n", client.Width(), client.Height());
  }
};

// The baseline every ratio divides by: one solid fill of the client area, with no layout and no
// controls.
void CairoFill(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  ui::Rect client = f.window.GetClientRect();
  for (auto _ : state) f.surface.Fill(client, 0.06, 0.09, 0.14);
}

// NeedUpdate forces a fresh layout in each iteration, so every iteration pays for layout plus a
// full paint.
void LayoutAndFullFrame(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  ui::Rect client = f.window.GetClientRect();
  for (auto _ : state) {
    f.window.NeedUpdate();
    f.window.Paint(native::CairoPtr<cairo_t>(cairo_create(f.surface.get())).get(), client);  // lays out first
    // Flushing finishes the pending drawing on the surface, so each iteration counts its own work.
    cairo_surface_flush(f.surface.get());
  }
}

// Every control changed: the whole window is drawn again, none of its kept pixels of use.
void FullRedraw(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  ui::Rect client = f.window.GetClientRect();
  for (auto _ : state) {
    // Invalidating the root marks the whole window dirty, so Paint redraws every control.
    f.window.GetRoot()->Invalidate();
    f.window.Paint(native::CairoPtr<cairo_t>(cairo_create(f.surface.get())).get(), client);
    cairo_surface_flush(f.surface.get());
  }
  // Takes whatever invalid area is still left, so a benchmark that next uses the shared fixture
  // starts with nothing pending.
  f.window.TakeInvalidRect();
}

void HoverRepaint(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  ui::Point first = f.window.FindControl("b0")->GetPos().TopLeft();
  ui::Point second = f.window.FindControl("b1")->GetPos().TopLeft();
  bool on_first = false;
  // One full frame first, and its invalid area taken, so the loop repaints only what each mouse
  // move invalidates.
  f.window.Paint(native::CairoPtr<cairo_t>(cairo_create(f.surface.get())).get(), f.window.GetClientRect());
  f.window.TakeInvalidRect();
  for (auto _ : state) {
    native::MouseEvent move;
    on_first = !on_first;
    // The first iteration flips on_first to true and moves to b0's corner plus 5 pixels; the
    // second moves onto b1, so each move leaves one button and enters the other.
    move.point = on_first ? ui::Point{first.x + 5, first.y + 5} : ui::Point{second.x + 5, second.y + 5};
    f.window.OnNativeMouse(move);
    f.surface.PaintInvalid(f.window);
  }
}

BENCHMARK(CairoFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayoutAndFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(HoverRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each entry gives a label, the measured benchmark, the benchmark it is divided by and, for two of
// them, a target.
int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"layout and full 1920x1080 frame / cairo fill of the surface", "LayoutAndFullFrame", "CairoFill", "under 1000 us"},
       {"full redraw, every control changed / cairo fill of the surface", "FullRedraw", "CairoFill"},
       {"hover repaint / cairo fill of the surface", "HoverRepaint", "CairoFill", "under 200 us"}});
}
