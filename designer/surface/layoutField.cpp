#include "designer/surface/layoutField.h"

#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "designer/edit/Arrangement.h"
#include "designer/edit/EditModel.h"
#include "designer/edit/ElementEdit.h"
#include "designer/surface/frmPropField.h"
#include "designer/surface/mCommFunc.h"
#include "platform/automation/CaseFolding.h"
#include "platform/automation/Display.h"
#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolButton.h"

namespace tfcanvas {

namespace {

constexpr uint32_t kFieldMark = 0xFF0000;  // blue
constexpr int16_t kRightButton = 2;

// A stored element may carry any 32-bit position and size. The control keeps
// a persistent image of its whole area, so its size is bounded (a page of a
// metre at 96 dpi still fits); positions stay far from where Qt's integer
// geometry would overflow.
constexpr double kMaxExtent = 4096;
constexpr double kMaxPosition = QWIDGETSIZE_MAX;

int ToPixels(double value, double low, double high) {
  return static_cast<int>(automation::RoundHalfEven(std::clamp(value, low, high)));
}

// Twips from a pixel extent; values beyond 32 bits saturate.
int32_t ToTwips(double value) {
  constexpr double low = std::numeric_limits<int32_t>::min();
  constexpr double high = std::numeric_limits<int32_t>::max();
  return automation::RoundToInt32(std::clamp(automation::RoundHalfEven(value), low, high));
}

int Nearest(double value) {
  return static_cast<int>(automation::RoundHalfEven(value));
}

// The default random source: gaps of 1, 2 or 3 pixels, equally likely.
int RandomGap() {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(1, 3)(engine);
}

}  // namespace

layoutField::layoutField(QWidget* parent)
    : ui::Surface(parent), ownFont_(std::make_shared<automation::Font>()), barGap_(RandomGap) {
  setScaleMode(ui::ScaleModeCode::smPixels);
  setDrawFont(ui::ToQFont(*ownFont_));

  connect(this, &ui::Control::MouseDown, this, &layoutField::onPress);
  connect(this, &ui::Control::MouseMove, this, &layoutField::onMove);
  connect(this, &ui::Control::DblClick, this, &layoutField::EditContent);
  connect(this, &ui::Control::Resize, this, &layoutField::onResized);
}

layoutField::~layoutField() {
  if (toolbarConnection_) disconnect(toolbarConnection_);
  // The editor goes with the base class; its last focus change must not
  // reach this part of the object any more.
  editing_ = false;
  if (txtEdit_) txtEdit_->removeEventFilter(this);
}

QLineEdit* layoutField::txtEdit() const {
  if (!txtEdit_) {
    auto* self = const_cast<layoutField*>(this);
    txtEdit_ = new QLineEdit(self);
    txtEdit_->setObjectName(QStringLiteral("txtEdit"));
    txtEdit_->setFrame(false);
    txtEdit_->hide();
    txtEdit_->installEventFilter(self);
  }
  return txtEdit_;
}

namespace {

// The symbologies an element can keep, by the names the layout file stores.
constexpr std::pair<const char*, const char*> kSymbologies[] = {
    {"code128", "Code 128"},
    {"code39", "Code 39"},
    {"code39ext", "Code 39 扩展"},
    {"ean13", "EAN-13"},
    {"ean8", "EAN-8"},
    {"upca", "UPC-A"},
    {"itf14", "ITF-14"},
    {"gs1-128", "GS1-128"},
    {"qr", "QR Code"},
    {"datamatrix", "Data Matrix"},
    {"gs1-datamatrix", "GS1 DataMatrix"},
    {"pdf417", "PDF417"},
    {"aztec", "Aztec"}};

}  // namespace

ui::PopupMenu* layoutField::mnuRoot() const {
  if (!mnuRoot_) const_cast<layoutField*>(this)->buildMenu();
  return mnuRoot_;
}

void layoutField::buildMenu() {
  mnuRoot_ = new ui::PopupMenu("mnuRoot", "layout.field", this);
  ui::PopupMenu& m = *mnuRoot_;
  const auto on = [this](ui::MenuEntry* entry, auto action) {
    connect(entry, &ui::MenuEntry::Click, this, action);
    return entry;
  };
  on(m.AddEntry("mnuEditValue", "编辑内容"), [this] { EditContent(); });
  on(m.AddEntry("mnuFldRender", "录入控制"), [this] {
    const CEntityElement& e = loadedElement();
    if (e.TypeCode() == betField) emit OnEditFieldRender(e.Name());
  })->setVisible(false);
  m.AddSeparator("mnuSep1");
  on(m.AddEntry("mnuFont", "字体"), [this] { chooseFont(); });
  on(m.AddEntry("mnuFontColor", "字体颜色"), [this] { chooseFontColor(); })->setVisible(false);
  on(m.AddEntry("mnuBackColor", "背景颜色"), [this] { chooseBackColor(); })->setVisible(false);
  ui::MenuEntry* align = m.AddEntry("mnuAlign", "对齐方式");
  on(align->AddEntry("mnuAlignLeft", "靠左对齐"), [this] { setAlign(0); });
  on(align->AddEntry("mnuAlignCenter", "居中对齐"), [this] { setAlign(2); });
  on(align->AddEntry("mnuAlignRight", "靠右对齐"), [this] { setAlign(1); });
  ui::MenuEntry* border = m.AddEntry("mnuBorder", "边框");
  on(border->AddEntry("mnuBorderAll", "有边框"), [this] { setBorder(1); });
  on(border->AddEntry("mnuBorderNone", "无边框"), [this] { setBorder(0); });
  on(border->AddEntry("mnuBorderBottom", "下边线"), [this] { setBorder(2); })->setVisible(false);
  // A barcode's symbology and whether its digits are printed under it, as
  // the layout file keeps them ("Symbology", "ShowText"); the default leaves
  // the symbology to the print run.
  ui::MenuEntry* symbology = m.AddEntry("mnuSymbology", "条码类型");
  on(symbology->AddEntry("mnuSymDefault", "默认（由打印设定）"), [this] { setSymbology(""); });
  for (const auto& [key, caption] : kSymbologies)
    on(symbology->AddEntry(std::string("mnuSym_") + key, caption),
       [this, name = std::string(key)] { setSymbology(name); });
  on(m.AddEntry("mnuShowText", "显示条码文字"), [this] { toggleShowText(); });
  m.AddSeparator("mnuSep2");
  on(m.AddEntry("mnuMoveTop", "移至顶层"), [this] { moveInStack(0); });
  on(m.AddEntry("mnuMoveBtn", "移至底层"), [this] { moveInStack(1); });
  ui::MenuEntry* arrange = m.AddEntry("mnuArrange", "排列");
  const struct {
    const char* name;
    const char* caption;
    Arrangement kind;
  } kArrangeEntries[] = {
      {"mnuArrangeLeft", "左对齐", Arrangement::AlignLeft},
      {"mnuArrangeCenter", "水平居中", Arrangement::AlignCenter},
      {"mnuArrangeRight", "右对齐", Arrangement::AlignRight},
      {"mnuArrangeTop", "顶端对齐", Arrangement::AlignTop},
      {"mnuArrangeMiddle", "垂直居中", Arrangement::AlignMiddle},
      {"mnuArrangeBottom", "底端对齐", Arrangement::AlignBottom},
      {"mnuSpreadAcross", "横向分布", Arrangement::DistributeHorizontally},
      {"mnuSpreadDown", "纵向分布", Arrangement::DistributeVertically},
      {"mnuSameWidth", "等宽", Arrangement::SameWidth},
      {"mnuSameHeight", "等高", Arrangement::SameHeight},
  };
  for (const auto& entry : kArrangeEntries) {
    const Arrangement kind = entry.kind;
    on(arrange->AddEntry(entry.name, entry.caption),
       [this, kind] { emit OnArrange(static_cast<int>(kind)); });
  }
  m.AddSeparator("mnuSep3");
  on(m.AddEntry("mnuDelete", "删除"), [this] {
    CommitEdit();
    if (loaded_ && element_) emit OnDelete(element_->Name());
  });
}

CEntityElement& layoutField::loadedElement() const {
  if (!loaded_ || !element_) automation::Raise(automation::err::ObjectNotSet);
  return *element_;
}

// ---- loading and write-back ----

void layoutField::LoadEntity(const CEntityElementPtr& eleEnty, float OriX, float OriY) {
  if (!eleEnty) return;
  element_ = eleEnty;
  const double tx = automation::TwipsPerPixelX();
  const double ty = automation::TwipsPerPixelY();
  const double left = element_->Left() / tx - OriX;
  const double top = element_->Top() / ty - OriY;
  const double width = element_->Width() / tx;
  const double height = element_->Height() / ty;
  // An origin that is no number leaves the control where it was.
  cappedWidth_ = width > kMaxExtent ? static_cast<int>(kMaxExtent) : -1;
  cappedHeight_ = height > kMaxExtent ? static_cast<int>(kMaxExtent) : -1;
  if (std::isfinite(left) && std::isfinite(top))
    setDragPlacement(QRect(ToPixels(left, -kMaxPosition, kMaxPosition),
                           ToPixels(top, -kMaxPosition, kMaxPosition),
                           ToPixels(width, 0, kMaxExtent), ToPixels(height, 0, kMaxExtent)));
  loaded_ = true;
  showElement();
}

std::string layoutField::GetEntityName() const {
  return loaded_ && element_ ? element_->Name() : std::string();
}

void layoutField::NotifyMoved(float OriX, float OriY) {
  writeBack(OriX, OriY, false);
}

void layoutField::NotifyResnapped(float OriX, float OriY) {
  writeBack(OriX, OriY, true);
}

void layoutField::writeBack(float OriX, float OriY, bool resnapped) {
  if (!loaded_ || !element_) return;
  TakePlacedBounds(OriX, OriY, resnapped).ApplyTo(*element_);
}

ElementBounds layoutField::BoundsFor(const QRect& placement, float OriX, float OriY,
                                     bool resnapped) const {
  if (!loaded_ || !element_) return {};
  const double tx = automation::TwipsPerPixelX();
  const double ty = automation::TwipsPerPixelY();
  ElementBounds b = ElementBounds::Of(*element_);
  const double left = (placement.x() + double(OriX)) * tx;
  const double top = (placement.y() + double(OriY)) * ty;
  if (std::isfinite(left)) b.left = ToTwips(left);
  if (std::isfinite(top)) b.top = ToTwips(top);
  // A control at the cap shows the start of a larger element, whose size
  // stays through moves and through the re-snap after a ruler drag (which
  // saw only the control's edge); a size the user drags it to is stored.
  const auto extent = [resnapped](int capped, int shown, double twipsPerPixel, int32_t own) {
    return capped >= 0 && (resnapped || shown == capped) ? own : ToTwips(shown * twipsPerPixel);
  };
  b.width = extent(cappedWidth_, placement.width(), tx, b.width);
  b.height = extent(cappedHeight_, placement.height(), ty, b.height);
  return b;
}

ElementBounds layoutField::TakePlacedBounds(float OriX, float OriY, bool resnapped) {
  if (!loaded_ || !element_) return {};
  const QRect placed = DragPlacement();
  const ElementBounds b = BoundsFor(placed, OriX, OriY, resnapped);
  // The size kept at the cap is the one shown now; one dragged away from
  // the cap is the element's own from now on.
  const auto follow = [resnapped](int& capped, int shown) {
    if (capped >= 0) capped = resnapped || shown == capped ? shown : -1;
  };
  follow(cappedWidth_, placed.width());
  follow(cappedHeight_, placed.height());
  return b;
}

QRect layoutField::DragPlacement() const {
  const QRect shown = GeometryInContainer();
  if (shown == shownAt_) return placement_;
  // Moved by other means than the placement: taken back from the screen.
  const double z = zoom();
  if (z == 1.0) return shown;
  const auto page = [z](int v) { return static_cast<int>(std::nearbyint(v / z)); };
  return QRect(page(shown.x()), page(shown.y()), page(shown.width()), page(shown.height()));
}

void layoutField::setDragPlacement(const QRect& placement) {
  placement_ = placement;
  QRect shown = mapping_ ? mapping_->ToScreen(placement) : placement;
  // The control keeps an image of its whole area: at a zoom above 100 % the
  // screen shows a part of an element larger than that.
  const int cap = static_cast<int>(kMaxExtent);
  if (shown.width() > cap || shown.height() > cap)
    shown.setSize(shown.size().boundedTo(
        QSize(std::max(cap, placement.width()), std::max(cap, placement.height()))));
  setGeometryInContainer(shown);
  shownAt_ = GeometryInContainer();
}

void layoutField::CarriedTo(const QRect& placement) {
  placement_ = placement;
  shownAt_ = GeometryInContainer();
}

void layoutField::Rezoom() {
  setDragPlacement(DragPlacement());
  if (!loaded_ || !element_) return;
  // A text being typed in place stays open over the whole control, in the
  // font of the new zoom at once.
  if (editing_ && txtEdit_) {
    zoomPending_ = false;
    applyElementFont();
    Redraw();
    txtEdit_->setGeometry(0, 0, width(), height());
    txtEdit_->setFont(DrawFont());
    return;
  }
  zoomPending_ = true;
  zoomedSize_ = size();
  ShowStretched(drawnSize_);
}

// Redraw takes the zoom's font while a picture is pending.
void layoutField::RedrawZoomed() {
  if (zoomPending_) Redraw();
}

// ---- properties ----

automation::FontPtr layoutField::Font() const {
  return loaded_ && element_ ? element_->Font() : ownFont_;
}

void layoutField::setFont(const automation::FontPtr& font) {
  if (!font) automation::Raise(automation::err::ObjectNotSet);
  if (loaded_ && element_)
    element_->setFont(font);
  else
    ownFont_ = font;
  setDrawFont(ui::ToQFont(*font));
}

int32_t layoutField::ForeColor() const {
  if (loaded_ && element_) return element_->FontColor();
  return static_cast<int32_t>(ui::Surface::ForeColor());
}

void layoutField::setForeColor(int32_t color) {
  if (loaded_ && element_) element_->setFontColor(color);
  ui::Surface::setForeColor(static_cast<uint32_t>(color));
}

int32_t layoutField::BackColor() const {
  if (loaded_ && element_) return element_->BackColor();
  return static_cast<int32_t>(ui::Surface::BackColor());
}

void layoutField::setBackColor(int32_t color) {
  if (loaded_ && element_) element_->setBackColor(color);
  ui::Surface::setBackColor(static_cast<uint32_t>(color));
}

std::string layoutField::Text() const {
  return loaded_ && element_ ? element_->value() : std::string();
}

void layoutField::setText(const std::string& text) {
  if (!loaded_ || !element_) {
    txtEdit()->setText(QString::fromStdString(text));
    automation::Raise(automation::err::ObjectNotSet);
  }
  element_->setValue(text);
  element_->setDataSource(mCommFunc::DataSourceOf(text));
  txtEdit()->setText(QString::fromStdString(text));
  Redraw();
}

void layoutField::setBarGapSource(BarGapSource source) {
  barGap_ = source ? std::move(source) : BarGapSource(RandomGap);
}

void layoutField::setEditModel(EditModel* model) {
  edits_ = model;
}

void layoutField::applyElementFont() {
  QFont font = ui::ToQFont(*element_->Font());
  // The picture is drawn at the view's zoom, its text too.
  const double z = zoom();
  if (z != 1.0) {
    if (font.pointSizeF() > 0)
      font.setPointSizeF(std::max(1.0, font.pointSizeF() * z));
    else if (font.pixelSize() > 0)
      font.setPixelSize(std::max(1, Nearest(font.pixelSize() * z)));
  }
  setDrawFont(font);
}

// ---- drawing ----

void layoutField::Redraw() {
  if (!loaded_ || !element_) return;
  // Any picture drawn now is drawn at the present zoom.
  if (zoomPending_) {
    zoomPending_ = false;
    applyElementFont();
  }
  const int w = width();
  const int h = height();
  drawnSize_ = size();
  setAutoRedraw(true);
  Cls();
  drawPicture(w, h);
  const uint32_t frame = element_->Border() == 0 ? ui::kButtonFace : ui::kBlack;
  Box(0, 0, w - 1, h - 1, frame);
  // The button-face frame hardly shows on a white page: an element without a
  // border gets a dotted outline over it, so that it can be found and
  // grabbed. This control only ever draws on the design surface; printed and
  // rendered labels are painted from the layout and carry no outline.
  if (element_->Border() == 0) {
    const int style = DrawStyle();
    setDrawStyle(ui::dsDot);
    Box(0, 0, w - 1, h - 1, kDesignOutline);
    setDrawStyle(style);
  }
  setAutoRedraw(false);
}

// The picture's fixed offsets are pixels at 100 %, scaled by the zoom.
void layoutField::drawPicture(int w, int h) {
  const CEntityElement& e = *element_;
  const double z = zoom();
  switch (e.TypeCode()) {
    case betField:
      drawPlacedText(e.value(), w, h);
      Line(w - 15 * z, h, w, h - 15 * z, kFieldMark);
      break;
    case betLabel:
      drawPlacedText(e.value(), w, h);
      break;
    case betDate:
      setCurrentX(2 * z);
      setCurrentY(2 * z);
      Print(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
      drawDropDownButton(w, h);
      break;
    case betCheckBox:
      setCurrentX(16 * z);
      setCurrentY((h - TextHeight(e.Name())) / 2);
      Print(e.Name());
      BoxStep(2 * z, h / 2.0 - 5 * z, 10 * z, 10 * z, ui::kBlack);
      break;
    case betOption:
      setCurrentX(16 * z);
      setCurrentY((h - TextHeight(e.Name())) / 2);
      Print(e.Name());
      Circle(7 * z, h / 2.0, 5 * z, ui::Surface::ForeColor());
      break;
    case betCmbBox:
      setCurrentX(2 * z);
      setCurrentY(2 * z);
      Print(e.Name());
      drawDropDownButton(w, h);
      break;
    case betBarcode:
      if (z == 1.0) {
        for (int x = 1; x < w - 3; x += nextBarGap()) Line(x, 15, x, h - 15, ui::kBlack);
      } else {
        for (double x = z; x < w - 3 * z; x += std::max(1.0, nextBarGap() * z))
          Line(Nearest(x), 15 * z, Nearest(x), h - 15 * z, ui::kBlack);
      }
      break;
    default:
      break;  // tables are not shown; unknown kinds show their frame only
  }
}

void layoutField::drawPlacedText(const std::string& text, int w, int h) {
  const double tw = TextWidth(text);
  const double margin = 2 * zoom();
  double x = 0;
  switch (element_->Align()) {
    case 0:
      x = margin;
      break;
    case 1:
      x = w - tw - margin;
      break;
    case 2:
      x = (w - tw) / 2;
      break;
    default:
      break;
  }
  setCurrentX(x);
  setCurrentY((h - TextHeight(text)) / 2);
  Print(text);
}

void layoutField::drawDropDownButton(int w, int h) {
  const double z = zoom();
  const uint32_t foreColor = ui::Surface::ForeColor();
  const uint32_t fillColor = FillColor();
  const int fillStyle = FillStyle();
  setFillStyle(ui::fsSolid);
  setFillColor(ui::kButtonFace);
  BoxStep(w - 16 * z, 1 * z, 14 * z, h - 3 * z, ui::kButtonFace);
  const double cx = w - 9 * z;
  const double cy = h / 2.0 - 1 * z;
  const std::vector<QPointF> triangle = {
      QPointF(Nearest(cx - 4 * z), Nearest(cy - 2 * z)),
      QPointF(Nearest(cx + 4 * z), Nearest(cy - 2 * z)),
      QPointF(Nearest(cx), Nearest(cy + 2 * z)),
  };
  setFillColor(ui::kBlack);
  Polygon(triangle, ui::kBlack);
  setFillStyle(fillStyle);
  setFillColor(fillColor);
  ui::Surface::setForeColor(foreColor);
}

int layoutField::nextBarGap() {
  return std::clamp(barGap_(), 1, 3);
}

// The resize that a control placed while its page was hidden receives when
// the page is shown has the size of the picture already drawn.
void layoutField::onResized() {
  // Placed by a zoom change: the stretched picture stands until the canvas
  // draws it; any other size is drawn now.
  if (zoomPending_ && size() == zoomedSize_) return;
  if (size() != drawnSize_) Redraw();
}

// ---- mouse ----

void layoutField::onPress(int button, int shift, float x, float y) {
  int16_t b = static_cast<int16_t>(button);
  int16_t s = static_cast<int16_t>(shift);
  float px = x;
  float py = y;
  QPointer<layoutField> self(this);
  emit MouseDown(b, s, px, py);
  if (!self) return;
  // What the canvas started on the press (selection, toolbar binding) runs
  // before the menu and the toolbar look at the element.
  QCoreApplication::processEvents();
  if (!self) return;
  if (b == kRightButton) {
    updateMenuChecks();
    mnuRoot()->Popup(this, QPoint(Nearest(x), Nearest(y)));
    if (!self) return;
  }
  syncStyleToolbar();
}

void layoutField::onMove(int button, int shift, float x, float y) {
  int16_t b = static_cast<int16_t>(button);
  int16_t s = static_cast<int16_t>(shift);
  float px = x;
  float py = y;
  emit MouseMove(b, s, px, py);
}

void layoutField::updateMenuChecks() {
  const CEntityElement& e = loadedElement();
  ui::MenuEntry& m = *mnuRoot();
  m.Entry("mnuAlignLeft")->setChecked(e.Align() == 0);
  m.Entry("mnuAlignRight")->setChecked(e.Align() == 1);
  m.Entry("mnuAlignCenter")->setChecked(e.Align() == 2);
  m.Entry("mnuBorderNone")->setChecked(e.Border() == 0);
  m.Entry("mnuBorderAll")->setChecked(e.Border() == 1);
  m.Entry("mnuBorderBottom")->setChecked(e.Border() == 2);
  m.Entry("mnuDelete")->setEnabled(e.TypeCode() != betBarcode);
  const bool barcode = e.TypeCode() == betBarcode;
  m.Entry("mnuSymbology")->setVisible(barcode);
  m.Entry("mnuShowText")->setVisible(barcode);
  m.Entry("mnuShowText")->setChecked(e.ShowText());
  m.Entry("mnuSymDefault")->setChecked(e.Symbology().empty());
  for (const auto& [key, caption] : kSymbologies)
    m.Entry(std::string("mnuSym_") + key)->setChecked(e.Symbology() == key);
  // Arranging needs others selected with this one.
  m.Entry("mnuArrange")->setEnabled(!otherSelected().empty());
}

// ---- editing ----

void layoutField::EditContent() {
  if (!loaded_ || !element_) return;
  const EnumBillElementType type = element_->TypeCode();
  if (type == betBarcode) return;
  RedrawZoomed();
  if (type == betLabel) {
    QLineEdit* editor = txtEdit();
    editor->setText(QString::fromStdString(element_->value()));
    editor->setGeometry(0, 0, width(), height());
    editor->setFont(DrawFont());
    editing_ = true;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->raise();
    return;
  }
  std::string NewValue = element_->value();
  QPointer<layoutField> self(this);
  const CEntityElementPtr element = element_;
  const ElementEdit edit(edits_, {element}, "field");
  emit OnEditContent(NewValue);
  if (!self || element != element_ || NewValue == element_->value()) return;
  // "caption,field": the caption is shown, the field becomes the data source;
  // further parts are ignored, and an empty answer has no caption at all.
  if (NewValue.empty()) return;
  const std::size_t comma = NewValue.find(',');
  const std::string caption = NewValue.substr(0, comma);
  std::string field;
  if (comma != std::string::npos) {
    const std::size_t next = NewValue.find(',', comma + 1);
    field = NewValue.substr(comma + 1, next == std::string::npos ? next : next - comma - 1);
  }
  const bool hasField = comma != std::string::npos;
  changeElements({element_}, "field", [&](CEntityElement& x) {
    x.setValue(caption);
    x.setDataSource(hasField ? field : mCommFunc::DataSourceOf(caption));
  });
  txtEdit()->setText(QString::fromStdString(caption));
}

bool layoutField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtEdit_ && event->type() == QEvent::FocusOut) {
    // Switching windows or opening the editor's own context menu is no end
    // of the edit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CommitEdit();
  }
  return ui::Surface::eventFilter(watched, event);
}

void layoutField::CommitEdit() {
  if (!editing_) return;
  editing_ = false;
  // Hiding the editor that has the focus would hand it to the next widget
  // of the window (a font box); the page keeps the keys instead.
  if (txtEdit_->hasFocus())
    if (QWidget* page = container()) page->setFocus(Qt::OtherFocusReason);
  if (loaded_ && element_) {
    const std::string text = txtEdit_->text().toStdString();
    changeElements({element_}, "text", [&text](CEntityElement& x) {
      x.setValue(text);
      x.setDataSource(mCommFunc::DataSourceOf(text));
    });
  }
  txtEdit_->hide();
}

// ---- style ----

void layoutField::moveInStack(int position) {
  CommitEdit();
  ZOrder(position);
  emit StackingChanged(position);
}

// A gesture's change of elements is the edit model's to make: it changes
// them as one step and the canvas draws their controls, this one included,
// from what they then hold. Without a model the control changes its own
// element and draws itself.
void layoutField::changeElements(const std::vector<CEntityElementPtr>& elements, const char* text,
                                 const std::function<void(CEntityElement&)>& change) {
  if (edits_) {
    edits_->ChangeElements(elements, text, change);
    return;
  }
  for (const CEntityElementPtr& e : elements)
    if (e) change(*e);
  showElement();
}

void layoutField::showElement() {
  if (!loaded_ || !element_) return;
  applyElementFont();
  ui::Surface::setForeColor(static_cast<uint32_t>(element_->FontColor()));
  ui::Surface::setBackColor(static_cast<uint32_t>(element_->BackColor()));
  Redraw();
}

void layoutField::chooseFont() {
  CommitEdit();
  CEntityElement& e = loadedElement();
  frmPropField form;
  const automation::FontPtr font = form.EditFont(e.Font());
  changeElements({element_}, "font", [&font](CEntityElement& x) { x.setFont(font); });
}

void layoutField::chooseFontColor() {
  CommitEdit();
  CEntityElement& e = loadedElement();
  frmPropField form;
  const int32_t color = form.EditColor(e.FontColor());
  changeElements({element_}, "font colour", [color](CEntityElement& x) { x.setFontColor(color); });
}

void layoutField::chooseBackColor() {
  CommitEdit();
  CEntityElement& e = loadedElement();
  frmPropField form;
  const int32_t color = form.EditColor(e.BackColor());
  changeElements({element_}, "back colour", [color](CEntityElement& x) { x.setBackColor(color); });
}

void layoutField::setAlign(int32_t align) {
  CommitEdit();
  loadedElement();
  changeElements({element_}, "align", [align](CEntityElement& x) { x.setAlign(align); });
}

void layoutField::setBorder(uint8_t border) {
  CommitEdit();
  loadedElement();
  changeElements({element_}, "border", [border](CEntityElement& x) { x.setBorder(border); });
}

void layoutField::setSymbology(const std::string& symbology) {
  CommitEdit();
  loadedElement();
  if (element_->Symbology() == symbology) return;
  changeElements({element_}, "symbology",
                 [&symbology](CEntityElement& x) { x.setSymbology(symbology); });
}

void layoutField::toggleShowText() {
  CommitEdit();
  loadedElement();
  const bool show = !element_->ShowText();
  changeElements({element_}, "barcode text", [show](CEntityElement& x) { x.setShowText(show); });
}

void layoutField::FontChanged(const std::string& FontName, int32_t FontSize) {
  CommitEdit();
  loadedElement();
  // Both values are checked before the shared font changes.
  automation::Font probe;
  probe.setName(FontName);
  probe.setSize(automation::Currency::fromInteger(FontSize));
  changeElements({element_}, "font", [&probe](CEntityElement& x) {
    const automation::FontPtr font = x.Font();
    if (!font) return;
    font->setName(probe.Name());
    font->setSize(probe.Size());
  });
}

// ---- style toolbar ----

namespace {

const char* const kStyleButtons[] = {"tbFntBold",    "tbFntItalic", "tbAlignLeft", "tbAlignCenter",
                                     "tbAlignRight", "tbBorderAll", "tbBorderNone"};

void SetButton(ui::ToolBar& bar, const char* key, int value) {
  if (ui::ToolButton* button = bar.FindButton(key)) button->setValue(value);
}

}  // namespace

void layoutField::BindStyleToolBar(ui::ToolBar* styleToolbar) {
  if (!styleToolbar) {
    if (!m_StyleToolbar) return;
    for (const char* key : kStyleButtons) SetButton(*m_StyleToolbar, key, ui::tbrUnpressed);
    disconnect(toolbarConnection_);
    m_StyleToolbar = nullptr;
    return;
  }
  if (toolbarConnection_) disconnect(toolbarConnection_);
  m_StyleToolbar = styleToolbar;
  toolbarConnection_ =
      connect(styleToolbar, &ui::ToolBar::ButtonClick, this, &layoutField::onToolbarClick);
}

void layoutField::syncStyleToolbar() {
  if (!m_StyleToolbar) return;
  ui::ToolBar& bar = *m_StyleToolbar;
  const CEntityElement& e = loadedElement();
  const automation::FontPtr font = element_->Font();
  // The two text controls show the font; a toolbar that cannot show a value
  // (a fixed list without this font) keeps its text, the buttons still follow.
  if (bar.ContainedControlCount() >= 2) {
    try {
      bar.setControlText(2, font->Name());
    } catch (const automation::Error&) {
    }
    try {
      bar.setControlText(1, font->Size().toString());
    } catch (const automation::Error&) {
    }
  }
  SetButton(bar, "tbFntBold", font->Bold() ? ui::tbrPressed : ui::tbrUnpressed);
  SetButton(bar, "tbFntItalic", font->Italic() ? ui::tbrPressed : ui::tbrUnpressed);
  switch (e.Align()) {
    case 0:
      SetButton(bar, "tbAlignLeft", ui::tbrPressed);
      break;
    case 1:
      SetButton(bar, "tbAlignRight", ui::tbrPressed);
      break;
    case 2:
      SetButton(bar, "tbAlignCenter", ui::tbrPressed);
      break;
    default:
      break;
  }
  SetButton(bar, e.Border() == 0 ? "tbBorderNone" : "tbBorderAll", ui::tbrPressed);
}

std::vector<CEntityElementPtr> layoutField::otherSelected() const {
  std::vector<CEntityElementPtr> others;
  if (!edits_ || !element_ || edits_->Selection().size() < 2 || !edits_->IsSelected(element_.get()))
    return others;
  for (const CEntityElementPtr& e : edits_->Selection())
    if (e != element_) others.push_back(e);
  return others;
}

// A click applies to every selected element: this one takes it (a colour
// button asks once), the others copy what it changed.
void layoutField::onToolbarClick(ui::ToolButton* button) {
  // A toolbar button takes no focus: the edit in place ends here, before the
  // style applies (and before a colour dialog opens).
  CommitEdit();
  CEntityElement& e = loadedElement();
  const std::vector<CEntityElementPtr> others = otherSelected();
  std::vector<CEntityElementPtr> all{element_};
  all.insert(all.end(), others.begin(), others.end());
  const std::string& key = button->Key();
  const auto is = [&key](const char* name) { return automation::EqualsAsciiNoCase(key, name); };
  const bool pressed = button->Value() == ui::tbrPressed;
  std::function<void(CEntityElement&)> change;
  if (is("tbFntBold")) {
    change = [pressed](CEntityElement& x) {
      if (x.Font()) x.Font()->setBold(pressed);
    };
  } else if (is("tbFntItalic")) {
    change = [pressed](CEntityElement& x) {
      if (x.Font()) x.Font()->setItalic(pressed);
    };
  } else if (is("tbAlignLeft") || is("tbAlignCenter") || is("tbAlignRight")) {
    const int32_t align = is("tbAlignLeft") ? 0 : is("tbAlignCenter") ? 2 : 1;
    change = [align](CEntityElement& x) { x.setAlign(align); };
  } else if (is("tbBkColor") || is("tbFtColor")) {
    // The colour is asked once, from this element's.
    const bool back = is("tbBkColor");
    frmPropField form;
    const int32_t color = form.EditColor(back ? e.BackColor() : e.FontColor());
    change = [back, color](CEntityElement& x) {
      if (back)
        x.setBackColor(color);
      else
        x.setFontColor(color);
    };
  } else if (is("tbBorderNone") || is("tbBorderAll") || is("tbBorderBtm")) {
    const uint8_t border = is("tbBorderNone") ? 0 : is("tbBorderAll") ? 1 : 2;
    change = [border](CEntityElement& x) { x.setBorder(border); };
  }
  if (change)
    changeElements(all, "style", change);
  else
    Redraw();
}

}  // namespace tfcanvas
