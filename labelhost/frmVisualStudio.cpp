#include "labelhost/frmVisualStudio.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "designer/surface/tfDesigner.h"
#include "labelhost/EditorIcons.h"
#include "labelhost/LabelPrinting.h"
#include "labelhost/ToolkitTranslations.h"
#include "labelhost/WindowPlacement.h"
#include "labelhost/dlgFields.h"
#include "labelhost/dlgLabelProp.h"
#include "platform/automation/Error.h"
#include "platform/automation/LeadingNumber.h"
#include "platform/automation/Rounding.h"
#include "platform/system/FileAccess.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Input.h"
#include "platform/ui/ModalSeam.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolButton.h"

namespace lumerak {
namespace {

constexpr double kWidthTwips = 9675;
constexpr double kHeightTwips = 5775;
constexpr double kFontNameBoxTwips = 2055;
constexpr double kFontSizeBoxTwips = 855;
constexpr int kLargestFontSize = 409;
constexpr const char* kPromptTitle = "系统提示";
constexpr const char* kTitle = "Quillon条码标签设计器";

struct ButtonDef {
  const char* key;
  const char* tip;
  EditorIcon icon;
  int style;
};

// Between two groups of one toolbar (a group is a run of group buttons).
constexpr ButtonDef kSeparator{"", "", EditorIcon::Pointer, ui::tbrSeparator};

void AddButtons(ui::ToolBar* bar, std::initializer_list<ButtonDef> buttons) {
  for (const ButtonDef& def : buttons) {
    ui::ToolButton* button = bar->AddButton(def.key, {}, def.style);
    if (def.style == ui::tbrSeparator) continue;
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(ToolbarIconSize());
    button->setImage(MakeEditorIcon(def.icon));
    if (*def.tip) button->setToolTipText(def.tip);
  }
}

// A font size a person may apply: 1 to 409 points.
std::optional<std::int32_t> FontSizeOf(double points) {
  const double rounded = automation::RoundHalfEven(points);
  if (!(rounded >= 1 && rounded <= kLargestFontSize)) return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

frmVisualStudio::frmVisualStudio(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kTitle));
  setWindowIcon(MakeEditorIcon(EditorIcon::Application));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
  InstallToolkitTranslations();
  buildToolbars();
  fillFontBoxes();
  tfDesigner1_ = new tfcanvas::tfDesigner(this);
  connect(tfDesigner1_, &tfcanvas::tfDesigner::OnEditFieldContent, this,
          &frmVisualStudio::editFieldContent);
  connect(tfDesigner1_, &tfcanvas::tfDesigner::OnBillSave, this, [this] { Save(); });
  printing_ = new LabelPrinting(this, [this] { return label_; });
  buildEditBar();
  addShortcuts();
  resize(TwipsToPixels(kWidthTwips, kHeightTwips));
  CentreOnScreen(this);
}

frmVisualStudio::~frmVisualStudio() {
  // The children go while this window is still whole: their last events
  // (focus leaving a font box) still reach its filter and handlers. The
  // undo stack clears itself as it goes, which is no change to show.
  disconnect(tfDesigner1_->Edits()->UndoStack(), nullptr, this, nullptr);
  delete tfDesigner1_;
  delete bandStrip_;
}

void frmVisualStudio::buildToolbars() {
  bandStrip_ = new QFrame(this);
  bandStrip_->setFrameShape(QFrame::StyledPanel);
  bandStrip_->setFrameShadow(QFrame::Raised);
  // Rows of bands: the three toolbars of the window on the first.
  auto* rows = new QVBoxLayout(bandStrip_);
  rows->setContentsMargins(2, 1, 2, 1);
  rows->setSpacing(1);
  auto* bands = new QHBoxLayout;
  bands->setContentsMargins(0, 0, 0, 0);
  bands->setSpacing(0);
  rows->addLayout(bands);
  const auto band = [this, bands](ui::ToolBar* bar) {
    if (bands->count() > 0) {
      auto* rule = new QFrame(bandStrip_);
      rule->setFrameShape(QFrame::VLine);
      rule->setFrameShadow(QFrame::Sunken);
      bands->addWidget(rule);
    }
    bar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    bands->addWidget(bar);
  };

  tbFile_ = new ui::ToolBar(bandStrip_);
  tbFile_->setObjectName("tbFile");
  AddButtons(tbFile_, {{"tbSave", "保存", EditorIcon::Save, ui::tbrDefault},
                       {"tbProp", "属性", EditorIcon::Properties, ui::tbrDefault},
                       {"tbExit", "退出", EditorIcon::Exit, ui::tbrDefault}});
  connect(tbFile_, &ui::ToolBar::ButtonClick, this, &frmVisualStudio::fileButtonClick);
  band(tbFile_);

  tbNew_ = new ui::ToolBar(bandStrip_);
  tbNew_->setObjectName("tbNew");
  AddButtons(tbNew_, {{"tbNewTxt", "添加文本", EditorIcon::Text, ui::tbrButtonGroup},
                      {"tbNewData", "添加数据", EditorIcon::DataField, ui::tbrButtonGroup},
                      {"tbNewNo", "", EditorIcon::Pointer, ui::tbrButtonGroup},
                      {"tbNewBar", "", EditorIcon::Barcode, ui::tbrButtonGroup}});
  // Nothing is being created when the window opens.
  tbNew_->Buttons("tbNewNo")->setValue(ui::tbrPressed);
  band(tbNew_);

  tbStyle_ = new ui::ToolBar(bandStrip_);
  tbStyle_->setObjectName("tbStyle");
  // The boxes stand left of the buttons, name before size, but are added as
  // contained controls size first: the designer reaches them in that order.
  tbStyle_->AddButton("phFontName", {}, ui::tbrPlaceholder);
  tbStyle_->AddButton("phFontSize", {}, ui::tbrPlaceholder);
  AddButtons(tbStyle_, {kSeparator,
                        {"tbFntBold", "粗体", EditorIcon::Bold, ui::tbrCheck},
                        {"tbFntItalic", "斜体", EditorIcon::Italic, ui::tbrCheck},
                        kSeparator,
                        {"tbAlignLeft", "靠左对齐", EditorIcon::AlignLeft, ui::tbrButtonGroup},
                        {"tbAlignCenter", "居中对齐", EditorIcon::AlignCenter, ui::tbrButtonGroup},
                        {"tbAlignRight", "靠右对齐", EditorIcon::AlignRight, ui::tbrButtonGroup},
                        kSeparator,
                        {"tbBorderNone", "无边线", EditorIcon::BorderNone, ui::tbrButtonGroup},
                        {"tbBorderAll", "外部边线", EditorIcon::BorderAll, ui::tbrButtonGroup},
                        // The element's colours, which its menu does not offer
                        // (no separator: the window's first width holds the
                        // whole strip just so).
                        {"tbFtColor", "字体颜色", EditorIcon::FontColor, ui::tbrDefault},
                        {"tbBkColor", "背景颜色", EditorIcon::BackColor, ui::tbrDefault}});
  cmbFontSize_ = new QComboBox;
  cmbFontSize_->setObjectName("cmbFontSize");
  cmbFontNames_ = new QComboBox;
  cmbFontNames_->setObjectName("cmbFontNames");
  for (QComboBox* box : {cmbFontSize_, cmbFontNames_}) {
    box->setEditable(true);
    // Enter applies a font; it never adds the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // Keys reach the box, which has the focus and hands them to its editor
    // directly; keys sent to the editor itself pass its own filter.
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    // Qt's box also chooses the entry matching its text when its editor
    // loses the focus; the focus leaves for a press on an element, which
    // would then take the typed font without an Enter.
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
  }
  cmbFontNames_->setFixedWidth(TwipsToPixels(kFontNameBoxTwips, 0).width());
  cmbFontSize_->setFixedWidth(TwipsToPixels(kFontSizeBoxTwips, 0).width());
  tbStyle_->AddControl(cmbFontSize_, "phFontSize");
  tbStyle_->AddControl(cmbFontNames_, "phFontName");
  tbStyle_->Buttons("phFontName")->setPlaceholderWidth(cmbFontNames_->width());
  tbStyle_->Buttons("phFontSize")->setPlaceholderWidth(cmbFontSize_->width());
  connect(cmbFontNames_, &QComboBox::activated, this,
          [this] { ui::DispatchEvent(cmbFontNames_, "Click", [this] { fontNameChosen(); }); });
  connect(cmbFontSize_, &QComboBox::activated, this,
          [this] { ui::DispatchEvent(cmbFontSize_, "Click", [this] { fontSizeChosen(); }); });
  band(tbStyle_);
  bands->addStretch(1);
}

// After the three toolbars of the window, on a row of its own below them, so
// that theirs keep their places and all of its buttons show in a window of
// the usual width.
void frmVisualStudio::buildEditBar() {
  auto* rows = static_cast<QVBoxLayout*>(bandStrip_->layout());
  auto* bands = new QHBoxLayout;
  bands->setContentsMargins(0, 0, 0, 0);
  bands->setSpacing(0);
  rows->addLayout(bands);
  tbEdit_ = new ui::ToolBar(bandStrip_);
  tbEdit_->setObjectName("tbEdit");
  AddButtons(tbEdit_, {{"tbUndo", "撤销 (Ctrl+Z)", EditorIcon::Undo, ui::tbrDefault},
                       {"tbRedo", "重做 (Ctrl+Y)", EditorIcon::Redo, ui::tbrDefault},
                       kSeparator,
                       {"tbArrangeLeft", "左对齐", EditorIcon::ArrangeLeft, ui::tbrDefault},
                       {"tbArrangeCenter", "水平居中", EditorIcon::ArrangeCenter, ui::tbrDefault},
                       {"tbArrangeRight", "右对齐", EditorIcon::ArrangeRight, ui::tbrDefault},
                       {"tbArrangeTop", "顶端对齐", EditorIcon::ArrangeTop, ui::tbrDefault},
                       {"tbArrangeMiddle", "垂直居中", EditorIcon::ArrangeMiddle, ui::tbrDefault},
                       {"tbArrangeBottom", "底端对齐", EditorIcon::ArrangeBottom, ui::tbrDefault},
                       {"tbSpreadAcross", "横向分布", EditorIcon::SpreadAcross, ui::tbrDefault},
                       {"tbSpreadDown", "纵向分布", EditorIcon::SpreadDown, ui::tbrDefault},
                       {"tbSameWidth", "等宽", EditorIcon::SameWidth, ui::tbrDefault},
                       {"tbSameHeight", "等高", EditorIcon::SameHeight, ui::tbrDefault},
                       {"tbToFront", "移至顶层", EditorIcon::ToFront, ui::tbrDefault},
                       {"tbToBack", "移至底层", EditorIcon::ToBack, ui::tbrDefault},
                       kSeparator,
                       {"tbPrintPreview", "打印预览", EditorIcon::PrintPreview, ui::tbrDefault},
                       {"tbPrint", "打印… (Ctrl+P)", EditorIcon::Print, ui::tbrDefault}});
  tbEdit_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  bands->addWidget(tbEdit_);
  buildZoomBox(bands);
  // The status line takes the rest of the row.
  status_ = new QLabel(bandStrip_);
  status_->setObjectName("status");
  status_->setContentsMargins(8, 0, 0, 0);
  bands->addWidget(status_, 1);
  connect(tbEdit_, &ui::ToolBar::ButtonClick, this, [this](ui::ToolButton* button) {
    using tfcanvas::Arrangement;
    static const std::pair<const char*, Arrangement> kArrangements[] = {
        {"tbArrangeLeft", Arrangement::AlignLeft},
        {"tbArrangeCenter", Arrangement::AlignCenter},
        {"tbArrangeRight", Arrangement::AlignRight},
        {"tbArrangeTop", Arrangement::AlignTop},
        {"tbArrangeMiddle", Arrangement::AlignMiddle},
        {"tbArrangeBottom", Arrangement::AlignBottom},
        {"tbSpreadAcross", Arrangement::DistributeHorizontally},
        {"tbSpreadDown", Arrangement::DistributeVertically},
        {"tbSameWidth", Arrangement::SameWidth},
        {"tbSameHeight", Arrangement::SameHeight},
        {"tbToFront", Arrangement::BringToFront},
        {"tbToBack", Arrangement::SendToBack},
    };
    const std::string& key = button->Key();
    if (key == "tbUndo") return Undo();
    if (key == "tbRedo") return Redo();
    if (key == "tbPrintPreview") return PrintPreview();
    if (key == "tbPrint") return Print();
    for (const auto& [name, arrangement] : kArrangements)
      if (key == name) return tfDesigner1_->Arrange(arrangement);
  });
  QUndoStack* stack = tfDesigner1_->Edits()->UndoStack();
  connect(stack, &QUndoStack::indexChanged, this, &frmVisualStudio::showUndoState);
  connect(stack, &QUndoStack::cleanChanged, this, &frmVisualStudio::showUndoState);
  showUndoState();
}

namespace {
const char* const kFitEntry = "适合窗口";
}  // namespace

void frmVisualStudio::buildZoomBox(QHBoxLayout* bands) {
  cmbZoom_ = new QComboBox(bandStrip_);
  cmbZoom_->setObjectName("cmbZoom");
  cmbZoom_->setToolTip(QString::fromUtf8("缩放 (Ctrl++ / Ctrl+- / Ctrl+0)"));
  cmbZoom_->setEditable(true);
  cmbZoom_->setInsertPolicy(QComboBox::NoInsert);
  for (int step : tfcanvas::tfDesigner::ZoomSteps())
    cmbZoom_->addItem(QStringLiteral("%1%").arg(step), step / 100.0);
  cmbZoom_->addItem(QString::fromUtf8(kFitEntry), 0.0);
  cmbZoom_->setMinimumContentsLength(6);
  cmbZoom_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  bands->addSpacing(4);
  bands->addWidget(cmbZoom_);
  // As in the font boxes: the box would also choose the entry matching its
  // text when its editor loses the focus, undoing a zoom made meanwhile.
  QObject::disconnect(cmbZoom_->lineEdit(), &QLineEdit::editingFinished, cmbZoom_, nullptr);
  connect(cmbZoom_, &QComboBox::activated, this, [this] { zoomChosen(); });
  // A typed value the list does not hold comes with Return alone.
  connect(cmbZoom_->lineEdit(), &QLineEdit::returnPressed, this, [this] { zoomChosen(); });
  connect(tfDesigner1_, &tfcanvas::tfDesigner::ZoomChanged, this, &frmVisualStudio::showZoom);
  showZoom(tfDesigner1_->Zoom());
}

// A step of the list, the fit entry, or a number typed in per cent (a
// trailing % may be left out); anything else shows the zoom again.
void frmVisualStudio::zoomChosen() {
  QString text = cmbZoom_->currentText().trimmed();
  double zoom = 0;
  if (text == QString::fromUtf8(kFitEntry)) {
    zoom = tfDesigner1_->FitZoom();
  } else {
    if (text.endsWith(u'%')) text.chop(1);
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(percent) && percent > 0) zoom = percent / 100;
  }
  if (zoom > 0) tfDesigner1_->setZoom(zoom);
  showZoom(tfDesigner1_->Zoom());
  tfDesigner1_->FocusPage();
}

void frmVisualStudio::showZoom(double zoom) {
  if (!cmbZoom_) return;
  const QSignalBlocker block(cmbZoom_);
  cmbZoom_->setEditText(QStringLiteral("%1%").arg(std::lround(zoom * 100)));
}

// Keys of the whole window, wherever the focus is (a ruler keeps it after a
// drag). The editing keys give way to a text box that has the focus (see
// event()).
void frmVisualStudio::addShortcuts() {
  const auto add = [this](QList<QKeySequence> keys, auto action) {
    auto* a = new QAction(this);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, action);
    addAction(a);
    return a;
  };
  const auto edit = [this, &add](QList<QKeySequence> keys, auto action) {
    editingKeys_.push_back(add(std::move(keys), action));
  };
  add({QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { Save(); });
  edit({QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { Undo(); });
  edit({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
       [this] { Redo(); });
  edit({QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { Copy(); });
  edit({QKeySequence(Qt::CTRL | Qt::Key_X)}, [this] { Cut(); });
  edit({QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { Paste(); });
  edit({QKeySequence(Qt::CTRL | Qt::Key_D)}, [this] { Duplicate(); });
  add({QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { Print(); });
  add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}, [this] { PrintPreview(); });
  // Ctrl++ is Ctrl+= on most keyboards, and Ctrl+Shift+= with the plus.
  add({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal)},
      [this] { tfDesigner1_->ZoomIn(); });
  add({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { tfDesigner1_->ZoomOut(); });
  add({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { tfDesigner1_->setZoom(1.0); });
}

void frmVisualStudio::showUndoState() {
  const QUndoStack* stack = tfDesigner1_->Edits()->UndoStack();
  tbEdit_->Buttons("tbUndo")->setEnabled(stack->canUndo());
  tbEdit_->Buttons("tbRedo")->setEnabled(stack->canRedo());
  const QString title = QString::fromUtf8(kTitle);
  setWindowTitle(stack->isClean() ? title : title + QStringLiteral(" *"));
}

std::string frmVisualStudio::selectionXml() const {
  const auto& selection = tfDesigner1_->Edits()->Selection();
  if (selection.empty()) return {};
  // A label holding the selected elements in storage order: what a layout
  // file with only them would hold.
  auto copy = std::make_shared<tfcanvas::CEntityLabel>();
  if (label_) {
    copy->setBillWidth(label_->BillWidth());
    copy->setBillHeight(label_->BillHeight());
  }
  for (const automation::Variant& item : *label_->BillElements()) {
    const auto e = item.IsObject()
                       ? std::dynamic_pointer_cast<tfcanvas::CEntityElement>(item.ToObject())
                       : nullptr;
    if (e && tfDesigner1_->Edits()->IsSelected(e.get()))
      copy->BillElements()->Add(automation::Variant(e));
  }
  tallycore::CXmlPropertyBag bag;
  bag.WriteProperty(LabelFileKey, automation::Variant(copy));
  return bag.Contents();
}

bool frmVisualStudio::pasteXml(const std::string& xml) {
  tfcanvas::CEntityLabelPtr read;
  try {
    tallycore::CXmlPropertyBag bag;
    bag.setContents(xml);
    const automation::Variant value =
        bag.ReadProperty(LabelFileKey, automation::Variant::Nothing());
    if (value.IsObject())
      read = std::dynamic_pointer_cast<tfcanvas::CEntityLabel>(value.ToObject());
  } catch (const automation::Error&) {
    read = nullptr;
  }
  std::vector<tfcanvas::CEntityElementPtr> elements;
  if (read) {
    for (const automation::Variant& item : *read->BillElements())
      if (item.IsObject())
        if (auto e = std::dynamic_pointer_cast<tfcanvas::CEntityElement>(item.ToObject()))
          elements.push_back(e);
  }
  if (elements.empty()) return false;
  tfDesigner1_->PasteElements(elements);
  return true;
}

void frmVisualStudio::Copy() {
  tfDesigner1_->CommitEdits();
  const std::string xml = selectionXml();
  if (xml.empty()) return;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(ClipboardMimeType), QByteArray::fromStdString(xml));
  QString text;
  for (const auto& e : tfDesigner1_->Edits()->Selection())
    text += QString::fromStdString(e->Name() + "\t" + e->value() + "\n");
  mime->setText(text);
  QGuiApplication::clipboard()->setMimeData(mime);
  status_->clear();
}

void frmVisualStudio::Cut() {
  tfDesigner1_->CommitEdits();
  if (tfDesigner1_->Edits()->Selection().empty()) return;
  Copy();
  tfDesigner1_->DeleteSelection();
}

void frmVisualStudio::Paste() {
  tfDesigner1_->CommitEdits();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  const QString type = QString::fromLatin1(ClipboardMimeType);
  if (!mime || !mime->hasFormat(type)) {
    status_->setText(QString::fromUtf8("剪贴板中没有标签元素"));
    return;
  }
  if (!pasteXml(mime->data(type).toStdString())) {
    status_->setText(QString::fromUtf8("剪贴板中的标签元素无法读取"));
    return;
  }
  status_->clear();
}

void frmVisualStudio::Duplicate() {
  tfDesigner1_->CommitEdits();
  const std::string xml = selectionXml();
  if (!xml.empty()) pasteXml(xml);
}

void frmVisualStudio::Undo() {
  // A pending edit in place is a step of its own, taken first.
  tfDesigner1_->CommitEdits();
  tfDesigner1_->Edits()->UndoStack()->undo();
}

void frmVisualStudio::PrintPreview() {
  tfDesigner1_->CommitEdits();
  printing_->Preview();
}

void frmVisualStudio::Print() {
  tfDesigner1_->CommitEdits();
  printing_->Print();
}

void frmVisualStudio::Redo() {
  tfDesigner1_->CommitEdits();
  tfDesigner1_->Edits()->UndoStack()->redo();
}

void frmVisualStudio::fillFontBoxes() {
  // The layout font names that this machine maps to an installed face (宋体
  // and its kin) are screen fonts here too: a layout's own font can be
  // chosen again after another one was tried.
  ui::InstallFontSubstitutions();
  QStringList names = QFontDatabase::families() + QFont::substitutions();
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString& n) { return n.startsWith(QLatin1Char('@')); }),
              names.end());
  std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  names.removeDuplicates();
  cmbFontNames_->addItems(names);
  tfcanvas::CStrings sizes;
  sizes.AddItems(FontSizes);
  for (std::int32_t i = 0; i < sizes.Count(); ++i)
    cmbFontSize_->addItem(QString::fromStdString(sizes.Item(i)));
  cmbFontNames_->setEditText(QString::fromUtf8("宋体"));
  cmbFontSize_->setEditText(QStringLiteral("9"));
}

bool frmVisualStudio::OpenFile(const std::string& FileName) {
  if (FileName.empty()) return false;
  fileName_ = FileName;
  tfcanvas::CEntityLabelPtr label;
  if (sys::FileAccess::NormalFileExists(FileName)) {
    label = LoadLabelFile(FileName);
    if (!label) {
      ui::Modal().MessageBox("无效的标签格式文件！", ui::MessageBoxButtons::vbOKOnly,
                             ui::MessageBoxIcon::vbExclamation, kPromptTitle);
      return false;
    }
  } else {
    label = std::make_shared<tfcanvas::CEntityLabel>();
  }
  label_ = label;
  tfDesigner1_->BindElementToolBar(tbNew_);
  tfDesigner1_->BindStyleToolBar(tbStyle_);
  tfDesigner1_->Init(label_);
  saved_ = snapshot();
  placeDesigner();
  // Keys go to the page first (Delete, Ctrl+S), not to a font box.
  tfDesigner1_->FocusPage();
  return true;
}

void frmVisualStudio::ShowEditor(const std::string& FileName) {
  if (!OpenFile(FileName)) return;
  ui::Modal().ShowModal(*this);
}

std::string frmVisualStudio::snapshot() const {
  if (!label_) return {};
  try {
    tallycore::CXmlPropertyBag bag;
    bag.WriteProperty(LabelFileKey, automation::Variant(label_));
    return bag.Contents();
  } catch (const automation::Error&) {
    // A layout that cannot be written cannot be the one on disk either.
    return "\x01unwritable";
  }
}

bool frmVisualStudio::IsModified() const {
  if (!label_) return false;
  return !tfDesigner1_->Edits()->UndoStack()->isClean() || snapshot() != saved_;
}

bool frmVisualStudio::Save() {
  if (!label_) return false;
  // The toolbar's buttons take no focus, so a text typed in place is still
  // in its editor.
  tfDesigner1_->CommitEdits();
  try {
    SaveLabelFile(label_, fileName_);
  } catch (const automation::Error& e) {
    if (e.Number() == automation::err::PathFileAccess)
      ui::Modal().MessageBox("无法创建文件路径，或文件只读！", ui::MessageBoxButtons::vbOKOnly,
                             ui::MessageBoxIcon::vbExclamation, kPromptTitle);
    else
      ui::Modal().MessageBox("保存错误：" + e.Description(), ui::MessageBoxButtons::vbOKOnly,
                             ui::MessageBoxIcon::vbCritical, "错误");
    return false;
  }
  saved_ = snapshot();
  tfDesigner1_->Edits()->UndoStack()->setClean();
  return true;
}

void frmVisualStudio::fileButtonClick(ui::ToolButton* button) {
  const std::string& key = button->Key();
  if (key == "tbSave") {
    Save();
  } else if (key == "tbProp") {
    editLabelSize();
  } else if (key == "tbExit") {
    close();
  }
}

void frmVisualStudio::editLabelSize() {
  if (!label_) return;
  dlgLabelProp dialog(this);
  dialog.ShowEditor(label_);
  if (dialog.Modify()) tfDesigner1_->SizeChanged();
}

void frmVisualStudio::editFieldContent(std::string& NewValue) {
  dlgFields dialog(this);
  dialog.InitList(FieldNames, FieldCodes);
  ui::Modal().ShowModal(dialog);
  if (!dialog.ReturnSelect().empty()) NewValue = dialog.ReturnSelect();
}

void frmVisualStudio::fontNameChosen() {
  // Setting the text to itself selects the entry of that name, if any.
  const int index = cmbFontNames_->findText(cmbFontNames_->currentText(), Qt::MatchFixedString);
  if (index < 0) return;
  cmbFontNames_->setCurrentIndex(index);
  const automation::Variant size(cmbFontSize_->currentText().toStdString());
  if (!size.IsNumeric()) return;
  const double points = size.ToDouble();
  if (points != std::floor(points)) return;
  if (const std::optional<std::int32_t> whole = FontSizeOf(points))
    tfDesigner1_->FontChanged(cmbFontNames_->currentText().toStdString(), *whole);
}

void frmVisualStudio::fontSizeChosen() {
  const double number = automation::LeadingNumber(cmbFontSize_->currentText().toStdString());
  if (const std::optional<std::int32_t> size = FontSizeOf(number))
    tfDesigner1_->FontChanged(cmbFontNames_->currentText().toStdString(), *size);
}

bool frmVisualStudio::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  const int ascii = ui::KeyAsciiOf(key);
  if (watched == cmbFontNames_ || watched == cmbFontNames_->lineEdit()) {
    if (ascii != 13) return false;
    ui::DispatchEvent(cmbFontNames_, "KeyPress", [this] { fontNameChosen(); });
    return true;
  }
  if (watched == cmbFontSize_ || watched == cmbFontSize_->lineEdit()) {
    if (ascii == 13) {
      ui::DispatchEvent(cmbFontSize_, "KeyPress", [this] { fontSizeChosen(); });
      return true;
    }
    // Digits only, Backspace discarded too; keys without a character
    // (Delete, arrows) and control shortcuts (select all, copy, paste) still
    // work, and a pasted text is read by its leading number.
    if (ascii == 8) return true;
    return ascii >= 32 && !(ascii >= '0' && ascii <= '9');
  }
  return QDialog::eventFilter(watched, event);
}

void frmVisualStudio::placeDesigner() {
  const int top = bandStrip_->sizeHint().height();
  bandStrip_->setGeometry(0, 0, width(), top);
  tfDesigner1_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void frmVisualStudio::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placeDesigner();
}

bool frmVisualStudio::confirmClose() {
  if (label_) tfDesigner1_->CommitEdits();
  if (!IsModified()) return true;
  switch (ui::Modal().MessageBox("标签已修改，是否保存修改？", ui::MessageBoxButtons::vbYesNoCancel,
                                 ui::MessageBoxIcon::vbQuestion, kPromptTitle)) {
    case ui::MessageBoxResult::vbYes:
      return Save();
    case ui::MessageBoxResult::vbNo:
      return true;
    default:
      return false;
  }
}

void frmVisualStudio::closeEvent(QCloseEvent* event) {
  if (!confirmClose()) return event->ignore();
  QDialog::closeEvent(event);
}

namespace {

// A widget that edits text of its own: there the editing keys act on that
// text. A box's or a spin box's line edit hands its focus to the box.
bool EditsText(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
    return true;
  const auto* box = qobject_cast<const QComboBox*>(w);
  return box && box->isEditable();
}

}  // namespace

// Qt offers a key to the focus widget and then to its parents before a
// shortcut of the window takes it; a text editor takes its own standard keys
// (copy, paste, undo), but not Ctrl+D, nor any of them when read-only. The
// window takes the rest of the editing keys for the text box, which then
// gets them as key presses: the elements are not touched while one is
// being typed in. Saving, printing and zooming stay the window's.
bool frmVisualStudio::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && EditsText(QApplication::focusWidget())) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* action : editingKeys_)
      if (action->shortcuts().contains(pressed)) {
        event->accept();
        return true;
      }
  }
  return QDialog::event(event);
}

void frmVisualStudio::keyPressEvent(QKeyEvent* event) {
  // An editor window is no dialog that Escape dismisses.
  if (event->key() == Qt::Key_Escape) return event->accept();
  QDialog::keyPressEvent(event);
}

}  // namespace lumerak
