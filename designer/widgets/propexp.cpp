#include "designer/widgets/propexp.h"

#include <QApplication>
#include <QResizeEvent>
#include <algorithm>

#include "platform/automation/Error.h"
#include "platform/ui/EventDispatch.h"

namespace tfcanvas {
namespace {

// The host's value as cell or editor text; a value without one shows empty.
std::string TextOf(const automation::Variant& value) {
  try {
    return value.ToString();
  } catch (const automation::Error&) {
    return {};
  }
}

}  // namespace

propexp::propexp(QWidget* parent)
    : ui::Control(parent), lstProp(new epListBox(this)), propedt1(new propedt(lstProp)) {
  setScaleMode(ui::ScaleModeCode::smPixels);
  // The list takes the sheet's size as soon as it is set, shown or not.
  setResizeWhileHidden(true);
  propedt1->hide();
  lstProp->Init(colWidths_);
  lstProp->setImageCol(false);
  lstProp->setHorGridLine(true);
  lstProp->setColHeadSel(true);
  lstProp->setItemHeight(kItemHeight);

  connect(lstProp, &epListBox::OnFetchata, this,
          [this](int32_t row, int32_t& col, std::string& cell) {
            if (col == 1) {
              emit OnReadPropertyName(row, cell);
            } else {
              automation::Variant value(cell);
              emit OnReadPropertyValue(row, value);
              cell = TextOf(value);
            }
          });
  connect(lstProp, &epListBox::OnClick, this, [this](int32_t index) { moveEditor(index); });
  connect(lstProp, &epListBox::OnTopRowChange, this, [this] { moveEditor(currentRow_); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    ui::DispatchEvent(this, "LostFocus", [&] { focusMoved(now); });
  });
}

propexp::~propexp() = default;

void propexp::ReadProperties(int32_t PropNum) {
  if (PropNum < INT16_MIN || PropNum > INT16_MAX) automation::Raise(automation::err::Overflow);
  ApplyPendingResize();
  propCount_ = static_cast<int16_t>(PropNum);
  lstProp->SetItemCount(PropNum);
  lstProp->RefreshView();
}

void propexp::resizeEvent(QResizeEvent* event) {
  colWidths_[1] = std::max(kMinValueWidth, width() - kNameWidth);
  lstProp->SetColWidth(colWidths_);
  lstProp->setGeometry(0, 0, std::max(40, width()), std::max(40, height()));
  Control::resizeEvent(event);
}

// The focus went elsewhere than the sheet or its editor: commit and close.
void propexp::focusMoved(QWidget* now) {
  if (currentRow_ < 1) return;
  if (now && (now == this || isAncestorOf(now))) return;
  moveEditor(0);
}

void propexp::moveEditor(int32_t row) {
  if (row > propCount_) row = 0;
  if (row != currentRow_) {
    if (currentRow_ >= 1) {
      automation::Variant edited = propedt1->GetValue();
      emit OnWritePropertyValue(currentRow_, edited);
      // The row shows what the host now holds, not what the click painted.
      lstProp->RefreshView();
    }
    if (row >= 1) {
      automation::Variant value;
      emit OnReadPropertyValue(row, value);
      propedt1->SetValue(TextOf(value));
    }
    // A row number beyond 16 bits cannot come from a sheet of a 16-bit count.
    currentRow_ = static_cast<int16_t>(std::clamp<int32_t>(row, INT16_MIN, INT16_MAX));
  }
  if (currentRow_ < 1) {
    propedt1->hide();
    return;
  }
  const int32_t h = lstProp->ItemHeight();
  propedt1->setGeometry(kEditorLeft, (currentRow_ - lstProp->GetTop()) * h + 1,
                        std::max(0, lstProp->GetClientWidth() - kEditorLeft), h - 1);
  propedt1->show();
  propedt1->TextBox()->setFocus(Qt::OtherFocusReason);
}

}  // namespace tfcanvas
