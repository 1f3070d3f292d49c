#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "designer/model/CEntityLabel.h"
#include "lumerak_export.h"

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;

namespace ui {
class ToolBar;
class ToolButton;
}  // namespace ui

namespace tfcanvas {
class tfDesigner;
}

namespace lumerak {

class LabelPrinting;

// The barcode label editor window: a strip of toolbars (file, element, style
// with the font boxes, then edit) above the designer, on one layout file that
// every save goes back to.
class LUMERAK_EXPORT frmVisualStudio : public QDialog {  // fixed name
  Q_OBJECT

public:
  // The data fields an element can be bound to, as display names and codes.
  static constexpr const char* FieldNames =
      "存货编码,存货名称,批号,数量,包装数量,包装单位,件数,序列号,供应商";
  static constexpr const char* FieldCodes =
      "cInvCode,cInvName,cBatch,allowQty,iChangRate,UnitName,allowNum,SN,cVenName";
  static constexpr const char* FontSizes = "6,8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72";

  explicit frmVisualStudio(QWidget* parent = nullptr);
  ~frmVisualStudio() override;

  // Opens the window modally on `FileName` and returns once it is closed.
  // An empty name shows nothing; a missing file gives a new page that the
  // first save creates; a file holding no label shows a message and no
  // window. Errors of loading pass to the caller.
  void ShowEditor(const std::string& FileName);  // fixed name
  // ShowEditor without the modal show: true when the window is ready to be
  // shown on the layout.
  bool OpenFile(const std::string& FileName);

  // Saves the layout to its file; a failure is shown and answers false.
  bool Save();
  // True when the layout differs from what was loaded or last saved: the
  // undo stack is away from its saved step, or a host changed the label
  // outside the steps.
  bool IsModified() const;
  // Undoes or redoes one step of the designer's stack.
  void Undo();
  void Redo();
  // The clipboard holds the selected elements as layout-file XML under
  // ClipboardMimeType, and as text to read. Paste of anything else pastes
  // nothing and says why on the status line.
  static constexpr const char* ClipboardMimeType = "application/x-quillon-label-elements";
  void Copy();
  void Cut();
  void Paste();
  void Duplicate();
  QLabel* StatusLine() const { return status_; }
  // The zoom box after the fourth toolbar: the ladder's steps in per cent and
  // 适合窗口 (fit the page to the window); a typed number in per cent is
  // taken too. Ctrl++ / Ctrl+- step the zoom, Ctrl+0 gives 100 %.
  QComboBox* cmbZoom() const { return cmbZoom_; }
  // The label as it is now, on the stock and with the data chosen beside
  // the preview; a pending in-place edit is committed first.
  void PrintPreview();
  void Print();
  LabelPrinting* Printing() const { return printing_; }

  const std::string& FileName() const { return fileName_; }
  const tfcanvas::CEntityLabelPtr& Label() const { return label_; }

  QFrame* BandStrip() const { return bandStrip_; }
  ui::ToolBar* tbFile() const { return tbFile_; }    // fixed name
  ui::ToolBar* tbNew() const { return tbNew_; }      // fixed name
  ui::ToolBar* tbStyle() const { return tbStyle_; }  // fixed name
  ui::ToolBar* tbEdit() const { return tbEdit_; }
  QComboBox* cmbFontNames() const { return cmbFontNames_; }           // fixed name
  QComboBox* cmbFontSize() const { return cmbFontSize_; }             // fixed name
  tfcanvas::tfDesigner* tfDesigner1() const { return tfDesigner1_; }  // fixed name

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildToolbars();
  void buildEditBar();
  void addShortcuts();
  void showUndoState();
  void buildZoomBox(QHBoxLayout* bands);
  void zoomChosen();
  void showZoom(double zoom);
  // The selected elements as a layout file's text; empty for none.
  std::string selectionXml() const;
  // Pastes elements read from that text; false (and nothing) when it holds
  // none.
  bool pasteXml(const std::string& xml);
  void fillFontBoxes();
  void placeDesigner();
  void fileButtonClick(ui::ToolButton* button);
  void fontNameChosen();
  void fontSizeChosen();
  void editFieldContent(std::string& NewValue);
  void editLabelSize();
  // Whether closing may go on: asks to save a changed layout.
  bool confirmClose();
  // The layout as it would be written, to tell whether it changed.
  std::string snapshot() const;

  QFrame* bandStrip_ = nullptr;
  ui::ToolBar* tbFile_ = nullptr;
  ui::ToolBar* tbNew_ = nullptr;
  ui::ToolBar* tbStyle_ = nullptr;
  ui::ToolBar* tbEdit_ = nullptr;
  QLabel* status_ = nullptr;
  LabelPrinting* printing_ = nullptr;
  QComboBox* cmbFontNames_ = nullptr;
  QComboBox* cmbFontSize_ = nullptr;
  QComboBox* cmbZoom_ = nullptr;
  tfcanvas::tfDesigner* tfDesigner1_ = nullptr;
  std::string fileName_;
  tfcanvas::CEntityLabelPtr label_;
  std::string saved_;
  // The window's keys that act on the elements (undo, the clipboard).
  std::vector<QAction*> editingKeys_;
};

}  // namespace lumerak
