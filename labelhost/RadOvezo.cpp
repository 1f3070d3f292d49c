#include "labelhost/RadOvezo.h"

#include <QPainter>
#include <QResizeEvent>

#include "designer/model/mdlCommon.h"
#include "labelhost/EditorIcons.h"
#include "labelhost/WindowPlacement.h"
#include "labelhost/frmVisualStudio.h"

namespace lumerak {

RadOvezo::RadOvezo(QWidget* parent) : ui::Control(parent) {
  setFixedSize(TwipsToPixels(SideTwips, SideTwips));
}

RadOvezo::~RadOvezo() = default;

void RadOvezo::ShowBarcodeLabelEditor(const std::string& FilePath) {
  frmVisualStudio window;
  window.ShowEditor(FilePath);
}

tfcanvas::CEntityLabelPtr RadOvezo::LoadBarcodeLabel(const std::string& FilePath) {
  return LoadLabelFile(FilePath);
}

void RadOvezo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  MakeEditorIcon(EditorIcon::Application).paint(&painter, rect());
}

void RadOvezo::resizeEvent(QResizeEvent* event) {
  const QSize side = TwipsToPixels(SideTwips, SideTwips);
  if (event->size() != side) resize(side);
  ui::Control::resizeEvent(event);
}

}  // namespace lumerak
