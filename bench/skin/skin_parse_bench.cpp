// Parsing a large (just under 4 MiB, the most a skin file may hold) and a typical window layout, by
// our reader and by pugixml into its DOM, from the same bytes in memory. Prints reader / pugixml CPU
// time per size after the runs (the median with --benchmark_repetitions); below 1 means we are faster.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>

#include "skin/global_resources.h"
#include "skin/layout_builder.h"
#include "skin/recording_control.h"
#include "skin/xml_document.h"
#include "ratio_reporter.h"

namespace {

// One block of a realistic layout: nested boxes, labels and buttons with the attributes skins use,
// image descriptions, an entity now and then, a comment, some CJK text.
std::string Block(int i) {
  std::string n = std::to_string(i);
  return "  <!-- row " + n + " -->\n"
         "  <HBox name=\"row_" + n + "\" height=\"36\" padding=\"8,4,8,4\" childmargin=\"6\" bkcolor=\"bk_row\">\n"
         "    <Control width=\"24\" height=\"24\" valign=\"center\" bkimage=\"file='../public/icon/i" + n +
         ".png' corner='2,2,2,2' fade='200'\"/>\n"
         "    <VBox width=\"stretch\">\n"
         "      <Label name=\"title_" + n + "\" class=\"title_text\" text=\"服务器 " + n +
         " &amp; friends\" font=\"title\" normaltextcolor=\"text_main\" align=\"left,vcenter\"/>\n"
         "      <Label name=\"sub_" + n + "\" text=\"Line two of row " + n +
         "\" font=\"small\" normaltextcolor=\"text_sub\" endellipsis=\"true\"/>\n"
         "    </VBox>\n"
         "    <Button name=\"go_" + n + "\" class=\"btn_blue\" text=\"Enter\" width=\"80\" height=\"28\" "
         "normalimage=\"file='../public/button/blue.png' corner='4,4,4,4'\" "
         "hotimage=\"file='../public/button/blue_hot.png' corner='4,4,4,4'\" "
         "pushedimage=\"file='../public/button/blue_pushed.png' corner='4,4,4,4'\" tooltiptext=\"&quot;Go&quot;\">\n"
         "      <Event type=\"mouseenter\" receiver=\"./hint_" + n + "\" applyattribute=\"visible=&quot;true&quot;\"/>\n"
         "      <Label name=\"hint_" + n + "\" visible=\"false\" float=\"true\" margin=\"0,30,0,0\"/>\n"
         "    </Button>\n"
         "  </HBox>\n";
}

std::string Layout(size_t target_size) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Window size=\"960,640\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\" mininfo=\"640,480\">\n"
      "  <Class name=\"btn_blue\" value=\"font=&quot;normal&quot; normaltextcolor=&quot;white&quot;\"/>\n"
      "  <Class name=\"title_text\" value=\"font=&quot;title&quot; singleline=&quot;true&quot;\"/>\n"
      "  <VBox name=\"root\" bkcolor=\"bk_window\">\n";
  const std::string end = "  </VBox>\n</Window>\n";
  for (int i = 0;; ++i) {
    std::string block = Block(i);
    if (text.size() + block.size() + end.size() > target_size) break;
    text += block;
  }
  return text + end;
}

const std::string& LargeLayout() {
  static const std::string text = Layout(skin::kMaxSkinFileSize);
  return text;
}

const std::string& TypicalLayout() {
  static const std::string text = Layout(6 * 1024);
  return text;
}

void SkinReader(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    skin::Result<skin::XmlDocument> parsed = skin::ParseSkinBytes(text);
    if (!parsed.ok()) state.SkipWithError(parsed.error().Describe().c_str());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Pugixml(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) state.SkipWithError(result.description());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// What a window pays beyond the parse: the whole build into controls that only record.
void SkinBuildTypical(benchmark::State& state) {
  skin::GlobalResources globals;
  for (auto _ : state) {
    skin::RecordingContext context;
    skin::BuildResult result = skin::BuildLayoutFromText(globals, "typical.xml", TypicalLayout(), context);
    if (!result.root.ok()) state.SkipWithError("no root");
    benchmark::DoNotOptimize(result.root);
  }
}

BENCHMARK_CAPTURE(SkinReader, Large, LargeLayout())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pugixml, Large, LargeLayout())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SkinReader, Typical, TypicalLayout())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pugixml, Typical, TypicalLayout())->Unit(benchmark::kMicrosecond);
BENCHMARK(SkinBuildTypical)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("layout sizes: large %zu bytes, typical %zu bytes\n", LargeLayout().size(), TypicalLayout().size());
  return bench::RunWithRatios(argc, argv,
                              {{"Large: skin reader / pugixml", "SkinReader/Large", "Pugixml/Large"},
                               {"Typical: skin reader / pugixml", "SkinReader/Typical", "Pugixml/Typical"}});
}
