#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/FlatScrollBar.h"
#include "platform/ui/ImageList.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// A virtual, owner-drawn list of rows and columns. It holds no data: it
// knows how many rows there are and how wide each column is, and asks its
// host for the text of each cell (OnFetchata) and the image of each row
// (OnRenderHeaderImage) as it paints. Rows are 1-based; a flat vertical scroll
// bar at the right edge sets the first visible row.
//
// Only the rows that the client area shows are painted and asked for, so a
// repaint costs the same for a hundred items as for a million.
class TFCANVAS_EXPORT epListBox : public ui::Control {  // fixed name
  Q_OBJECT

public:
  static constexpr int32_t kMaxPageSize = 50;
  static constexpr int32_t kMinImageWidth = 16;
  static constexpr uint32_t kSelectionColor = 0x80000002u;  // active title bar

  explicit epListBox(QWidget* parent = nullptr);
  ~epListBox() override;

  int32_t ItemHeight() const { return itemHeight_; }
  // At least 1 (a row has a height); Invalid property value (380) otherwise.
  void setItemHeight(int32_t pixels);
  bool HorGridLine() const { return horGridLine_; }
  void setHorGridLine(bool on) { horGridLine_ = on; }
  const std::shared_ptr<ui::ImageList>& Images() const { return images_; }
  void setImages(std::shared_ptr<ui::ImageList> images) { images_ = std::move(images); }
  bool ImageCol() const { return imageCol_; }
  void setImageCol(bool on) { imageCol_ = on; }
  bool ColHeadSel() const { return colHeadSel_; }
  void setColHeadSel(bool on) { colHeadSel_ = on; }

  void Init(const std::vector<int32_t>& ColWidths);         // fixed name
  void SetItemCount(int32_t NewValue);                      // fixed name
  void SetColWidth(const std::vector<int32_t>& ColWidths);  // fixed name
  void SetImageWidth(int32_t NewValue);                     // fixed name
  int32_t GetSelect() const { return selectedIndex_; }      // fixed name
  int32_t GetTop() const { return topRow_; }                // fixed name
  int32_t GetClientWidth() const;                           // fixed name
  void PreviewPage();                                       // fixed name
  void NextPage();                                          // fixed name
  void MovePreview();                                       // fixed name
  void MoveNext();                                          // fixed name
  void SetSelect(int32_t SelectIndex, bool& TopRow);        // fixed name
  void SetSelect(int32_t SelectIndex, bool&& TopRow) { SetSelect(SelectIndex, TopRow); }
  void RefreshView();  // fixed name

  int32_t ItemCount() const { return itemCount_; }
  int32_t PageSize() const { return pageSize_; }
  int32_t ImageWidth() const { return imageWidth_; }
  ui::FlatScrollBar* ScrollBar() const { return vScroll; }
  // The off-screen picture as last painted (null before anything was).
  const QImage& Picture() const { return PicBuff; }

signals:
  void OnClick(int32_t ItemIndex);                                // fixed name
  void OnSelect(int32_t SelIndex);                                // fixed name
  void OnFetchata(int32_t Row, int32_t& Col, std::string& Data);  // fixed name
  void OnRenderHeaderImage(int32_t Row, int16_t& ImageIndex);     // fixed name
  void OnTopRowChange();                                          // fixed name

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void updatePageSize();
  void applyRange();
  void scrolled();
  void render();
  void paintRow(class QPainter& p, int32_t r, int64_t y);
  int64_t columnWidth(int32_t c) const;

  int32_t itemHeight_ = 20;
  bool horGridLine_ = false;
  std::shared_ptr<ui::ImageList> images_;
  bool imageCol_ = true;
  bool colHeadSel_ = false;

  bool ready_ = false;
  int32_t itemCount_ = 0;
  int32_t pageSize_ = 0;
  int32_t selectedIndex_ = 0;
  int32_t topRow_ = 1;
  std::vector<int32_t> colWidths_;
  int32_t colCount_ = 1;
  int32_t imageWidth_ = kMinImageWidth;
  int16_t imageIndex_ = 0;  // kept between rows, as the host last left it
  bool rendering_ = false;

  QImage PicBuff;              // fixed name
  ui::FlatScrollBar* vScroll;  // fixed name
  QImage ItemImg;              // fixed name
};

}  // namespace tfcanvas
