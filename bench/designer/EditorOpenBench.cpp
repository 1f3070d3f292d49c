// Opening the label editor on a 5,000-element layout file and closing it
// again, against the designer's Init on the same layout already in memory:
// the window, its toolbars, font boxes, loading and the change snapshot
// should stay within a small multiple of what the designer itself costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <filesystem>
#include <string>

#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "designer/surface/tfDesigner.h"
#include "labelhost/RadOvezo.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kElements = 5000;
constexpr int kColumns = 50;

// A grid of labels and fields, one per 60 by 24 pixel cell, written once.
const std::string& LayoutFile() {
  static const std::string path = [] {
    const std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::string file = (dir / "bench_editor_open_5000.xml").string();
    auto label = std::make_shared<tfcanvas::CEntityLabel>();
    const int rows = kElements / kColumns;
    label->setBillWidth(kColumns * 60);
    label->setBillHeight(rows * 24);
    for (int c = 0; c <= kColumns; ++c) label->ColScales()->Add(std::to_string(c * 60 - 1));
    for (int r = 0; r <= rows; ++r) label->RowScales()->Add(std::to_string(r * 24 - 1));
    for (int i = 0; i < kElements; ++i) {
      auto e = std::make_shared<tfcanvas::CEntityElement>();
      e->setName("制表元素_" + std::to_string(i + 1));
      e->setTypeCode(i % 2 ? tfcanvas::betField : tfcanvas::betLabel);
      e->setValue(i % 2 ? "存货名称" : "品名");
      if (i % 2) e->setDataSource("cInvName");
      e->SetBound((i % kColumns) * 900 + 15, (i / kColumns) * 360 + 15, 885, 345);
      label->BillElements()->Add(automation::Variant(e));
    }
    lumerak::SaveLabelFile(label, file);
    return file;
  }();
  return path;
}

// The floor: a shown designer of the window's size taking the same layout,
// already in memory, and painting it.
void BM_DesignerInit5000(benchmark::State& state) {
  const auto label = lumerak::LoadLabelFile(LayoutFile());
  tfcanvas::tfDesigner designer;
  designer.resize(645, 350);
  designer.show();
  ui::DoEvents();
  for (auto _ : state) {
    designer.Init(label);
    ui::DoEvents();
  }
}

// The window is shown, let paint, and closed unchanged, as a person would
// open a file, look at it and close it.
void BM_EditorOpen5000(benchmark::State& state) {
  const std::string& file = LayoutFile();
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  for (auto _ : state) {
    modal.QueueModal([](QDialog& window) {
      window.show();
      ui::DoEvents();
      window.close();
      return window.result();
    });
    lumerak::RadOvezo host;
    host.ShowBarcodeLabelEditor(file);
  }
}

}  // namespace

BENCHMARK(BM_DesignerInit5000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_EditorOpen5000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
