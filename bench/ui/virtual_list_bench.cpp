// A virtual list of 10,000 rows: scrolling it a page and painting what changed, against a plain Cairo
// fill of the list's area (the floor of any frame); and the heap a list of 10,000 rows takes against
// one of 30, which should be the same: only the rows in view have items. No display is needed.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "bench_kit.h"
#include "ratio_reporter.h"
#include "ui/list_container_element.h"
#include "ui/virtual_list_box.h"

namespace {

constexpr int kRows = 10000;

constexpr char kListGlobal[] = R"(<Global>
      <Font id="text" name="system" size="13" default="true"/>
      <TextColor name="textdefaultcolor" value="#FFE8ECF4"/>
      <TextColor name="textdefaultdisablecolor" value="#FF5C6780"/>
      <TextColor name="list_bk" value="#FF0F1624"/>
      <TextColor name="row_hot" value="#FF1C2840"/>
      <TextColor name="row_selected" value="#FF2E4470"/>
    </Global>)";
constexpr char kListLayout[] = R"(<Window shadowattached="false" size="400,600">
      <VirtualListBox name="list" bkcolor="list_bk" vscrollbar="true"/></Window>)";

// Rows of a server list: a name and a line of detail, 30 high.
class ServerRows : public ui::VirtualListBox::DataProvider {
 public:
  explicit ServerRows(int rows) : rows_(rows) {}
  int GetItemCount() const override { return rows_; }
  std::unique_ptr<ui::ListContainerElement> CreateItem() override {
    auto item = std::make_unique<ui::ListContainerElement>();
    item->SetFixedHeight(30);
    item->SetStateColor(ui::ControlState::kHot, "row_hot");
    item->SetAttribute("selectednormalcolor", "row_selected");
    item->SetAttribute("align", "left,vcenter");
    item->SetAttribute("textpadding", "8,0,8,0");
    return item;
  }
  void FillItem(ui::ListContainerElement& item, int row) override {
    item.SetText("服务器 " + std::to_string(row) + " 区 — server " + std::to_string(row) + ", 1,024 players");
  }

 private:
  int rows_;
};

struct Fixture {
  bench::BenchTheme theme{kListGlobal};
  bench::BenchWindow window{"list.xml"};
  ui::VirtualListBox* list = nullptr;
  bench::FrameSurface surface{400, 600};

  Fixture() {
    theme.AddLayout("list.xml", kListLayout);
    window.Build();
    list = dynamic_cast<ui::VirtualListBox*>(window.FindControl("list"));
    list->SetDataProvider(std::make_unique<ServerRows>(kRows));
    surface.PaintInvalid(window);
  }
};

void FillListArea(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  ui::Rect area = f.list->GetPos();
  for (auto _ : state) f.surface.Fill(area, 0.06, 0.09, 0.14);
}

void ScrollOnePage(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  int page = f.list->GetPos().Height();
  for (auto _ : state) {
    ui::Size at = f.list->GetScrollPos();
    at.cy = at.cy + page > f.list->GetScrollRange().cy ? 0 : at.cy + page;
    f.list->SetScrollPos(at);
    f.surface.PaintInvalid(f.window);
  }
  state.counters["items"] = f.list->GetCount();
}

// A list of `rows` rows made, laid out, scrolled to its end and painted: the heap it holds then.
void ListHeap(benchmark::State& state) {
  Fixture& f = bench::Shared<Fixture>();
  auto rows = static_cast<int>(state.range(0));
  double heap = 0;
  double items = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    {
      bench::BenchWindow window{"list.xml"};
      window.Build();
      auto* list = dynamic_cast<ui::VirtualListBox*>(window.FindControl("list"));
      list->SetDataProvider(std::make_unique<ServerRows>(rows));
      window.FlushLayout();
      list->SetScrollPos({0, list->GetScrollRange().cy});
      window.Paint(native::CairoPtr<cairo_t>(cairo_create(f.surface.get())).get(), window.GetClientRect());
      heap = static_cast<double>(mallinfo2().uordblks - before);
      items = list->GetCount();
    }
  }
  state.counters["heap_bytes"] = heap;
  state.counters["items"] = items;
}

BENCHMARK(FillListArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollOnePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListHeap)->Arg(30)->Arg(kRows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"one page scrolled and repainted in a 10,000-row virtual list / cairo fill of the list", "ScrollOnePage", "FillListArea", "under 2000 us"},
       {"heap of a 10,000-row virtual list / a 30-row one", "ListHeap/10000", "ListHeap/30", "1", "heap_bytes"},
       {"items of a 10,000-row virtual list / a 30-row one", "ListHeap/10000", "ListHeap/30", "1", "items"}});
}
