#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "designer/widgets/THeaderType.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Font.h"
#include "platform/automation/Variant.h"
#include "platform/ui/StoredProperties.h"
#include "platform/ui/Surface.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// A strip of numbered scales (column or row headers) for a host to place
// beside its own grid. The host hands it the scale sizes, adjusts each
// scale's caption and colours as it paints, learns which scale was clicked,
// and is told when the user dragged a border to resize a scale. The user can
// also drag the inner edge to make the strip thicker.
//
// Coordinates are client pixels; the outer size the host sets is in twips.
// Boundaries are kept as positions along the axis: the first is always -1,
// scale k runs from boundary k to boundary k + 1 (both counted from 1).
class TFCANVAS_EXPORT epHeader : public ui::Surface, public ui::StoredProperties {  // fixed name
  Q_OBJECT

public:
  static constexpr const char* kClassId = "{BFC0D94C-BE63-4733-8D96-00019F38AA86}";
  static constexpr const char* kInterfaceId =
      "{82ABCD65-0D91-4F47-AA8D-19762705D4FD}";  // _epHeader
  static constexpr const char* kEventInterfaceId =
      "{5937B6F0-DFBB-4B8D-A9F6-F6991AE01EA0}";  // __epHeader
  static constexpr const char* kHeaderTypeId = "{775BE4EF-9168-4239-8160-10B16C92096E}";

  static constexpr double kColumnSize = 55;  // default scale size across
  static constexpr double kRowSize = 20;     // default scale size down
  static constexpr float kMinScaleSize = 10.0f;
  static constexpr float kMinThickness = 20.0f;
  static constexpr double kGrab = 3;

  explicit epHeader(QWidget* parent = nullptr);
  ~epHeader() override;

  void RefreshView();  // fixed name
  THeaderType HeaderType() const { return headerType_; }
  void setHeaderType(THeaderType value);
  void ScalesInitialize(const automation::Collection& scales);                 // fixed name
  void ScaleInsert(int32_t ScaleIndex, const automation::Variant& ScaleSize);  // fixed name
  void ScaleDelete(int32_t ScaleIndex);                                        // fixed name
  float ScaleSize(int32_t ScaleIndex) const;                                   // fixed name

  // The boundary positions (element 1 first) and the scale limit (0: as many
  // scales as fit).
  const std::vector<double>& Boundaries() const { return boundaries_; }
  int32_t ScaleLimit() const { return scaleLimit_; }
  // The font object handed to OnScalePaint.
  const automation::FontPtr& ScaleFontObject() const { return font_; }

  void InitProperties() override;
  void ReadProperties(automation::PropertyBag& bag) override;
  void WriteProperties(automation::PropertyBag& bag) override;

signals:
  void OnScalePaint(int32_t ScaleIndex, std::string& ScaleText, automation::FontPtr& ScaleFont,
                    int16_t& ScaleAlign, uint32_t& ScaleForeColor,
                    uint32_t& ScaleBackColor);  // fixed name
  void OnScaleClick(int32_t ScaleIndex, float xLeft, float xRight, float yTop,
                    float yBottom);  // fixed name
  void OnScaleResize();              // fixed name
  // Raised for a press that is neither on a border nor on the inner edge,
  // right after OnScaleClick. DblClick and Resize are the control's own.
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);  // fixed name

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  enum class Mode { Idle, DraggingBorder, DraggingEdge };
  struct Located {
    double left;
    int32_t leftIndex;
    double right;
    int32_t rightIndex;
  };

  bool vertical() const { return headerType_ != THeaderType::htHor; }
  double defaultSize() const { return vertical() ? kRowSize : kColumnSize; }
  double axis(QPointF p) const { return vertical() ? p.y() : p.x(); }
  double cross(QPointF p) const { return vertical() ? p.x() : p.y(); }
  double thickness() const { return vertical() ? width() : height(); }
  double element(int32_t index) const { return boundaries_[static_cast<size_t>(index - 1)]; }
  int32_t count() const { return static_cast<int32_t>(boundaries_.size()); }

  void extendTo(double p);
  Located locate(double p);
  bool borderHit(QPointF pos);
  bool edgeHit(QPointF pos);
  void scaleClick(QPointF pos);
  void showCursor(bool alongAxis);
  void paintScales();
  void setOuterSizePixels(int w, int h);
  void pointerPressed(QMouseEvent* event);
  void pointerMoved(QPointF pos);
  void pointerReleased();

  THeaderType headerType_ = THeaderType::htHor;
  std::vector<double> boundaries_{-1.0};
  int32_t scaleLimit_ = 0;
  automation::FontPtr font_;

  Mode mode_ = Mode::Idle;
  float pressPosition_ = 0;
  float grabbedPosition_ = 0;
  float lowerBound_ = 0;
  std::vector<double> snapshot_;
  float edgePressPosition_ = 0;
  float edgePressThickness_ = 0;
  bool resizeCursorShown_ = false;
  bool painting_ = false;
};

}  // namespace tfcanvas
