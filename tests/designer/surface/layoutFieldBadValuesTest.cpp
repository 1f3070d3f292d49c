#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <limits>

#include "designer/surface/layoutField.h"
#include "designer/surface/layoutFieldEx.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/ui/ControlClass.h"
#include "tests/designer/surface/FieldTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Stored values from any file: the control loads, draws and writes back
// without failing, and keeps its size within what it can draw.
TEST(layoutFieldBadValues, StrangeStoredValuesAreDrawnOrIgnored) {
  const struct {
    const char* what;
    int32_t type, left, top, width, height, align;
    int border;
    int32_t foreColor, backColor;
    const char* font;
  } cases[] = {
      {"negative position", betField, -15000, -9000, 1500, 600, 0, 1, 0, 0xFFFFFF, "宋体"},
      {"negative size", betLabel, 0, 0, -1500, -600, 0, 1, 0, 0xFFFFFF, "宋体"},
      {"zero size", betCmbBox, 0, 0, 0, 0, 0, 1, 0, 0xFFFFFF, "宋体"},
      {"tiny size", betDate, 0, 0, 15, 15, 2, 1, 0, 0xFFFFFF, "宋体"},
      {"huge size", betBarcode, 0, 0, kMax, kMax, 0, 1, 0, 0xFFFFFF, "宋体"},
      {"largest position", betField, kMax, kMax, 1500, 600, 1, 0, 0, 0xFFFFFF, "宋体"},
      {"smallest everything", betCheckBox, kMin, kMin, kMin, kMin, kMin, 2, kMin, kMin, "宋体"},
      {"unknown kind", 99, 0, 0, 1500, 600, 0, 1, 0, 0xFFFFFF, "宋体"},
      {"negative kind", -7, 0, 0, 1500, 600, 0, 1, 0, 0xFFFFFF, "宋体"},
      {"unknown alignment", betLabel, 0, 0, 1500, 600, 12345, 7, 0, 0xFFFFFF, "宋体"},
      {"unknown system colours", betOption, 0, 0, 1500, 600, 0, 1,
       static_cast<int32_t>(0x80000099u), static_cast<int32_t>(0x8000FF00u), "宋体"},
      {"font not installed", betLabel, 0, 0, 1500, 600, 0, 1, 0, 0xFFFFFF, "No Such Font 字体"},
  };
  FieldPage p;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = std::make_shared<CEntityElement>();
    e->setTypeCode(static_cast<EnumBillElementType>(c.type));
    e->setName("名字");
    e->setValue("存货名称 Value");
    e->SetBound(c.left, c.top, c.width, c.height);
    e->setAlign(c.align);
    e->setBorder(static_cast<uint8_t>(c.border));
    e->setFontColor(c.foreColor);
    e->setBackColor(c.backColor);
    e->Font()->setName(c.font);
    layoutField* f = p.Add(e);
    EXPECT_TRUE(f->Loaded());
    EXPECT_GE(f->width(), 0);
    EXPECT_LE(f->width(), 4096);
    EXPECT_LE(f->height(), 4096);
    f->Redraw();
    f->NotifyMoved(0, 0);
    // What is written back is the placement the control could take, but a
    // size beyond the control's cap stays the element's own.
    EXPECT_EQ(e->Width(), f->width() == 4096 ? c.width : TwipsX(f->width()));
    EXPECT_EQ(e->Height(), f->height() == 4096 ? c.height : TwipsY(f->height()));
    f->NotifyMoved(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    EXPECT_EQ(e->Left(), kMax);
    EXPECT_EQ(e->Top(), kMin);
    f->NotifyMoved(std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_EQ(e->Left(), kMax);  // no number: left as it was
    f->EditContent();
    f->txtEdit()->hide();
    delete f;
  }
}

TEST(layoutFieldBadValues, AnOriginThatIsNoNumberLeavesThePlacement) {
  FieldPage p;
  auto e = MakeElement(betLabel, "l", "", 10, 10, 60, 30);
  auto* f = new layoutField(p.page.get());
  f->setGeometry(5, 6, 7, 8);
  f->LoadEntity(e, std::numeric_limits<float>::quiet_NaN(), 0);
  EXPECT_EQ(f->geometry(), QRect(5, 6, 7, 8));
  EXPECT_TRUE(f->Loaded());
  f->LoadEntity(e, std::numeric_limits<float>::infinity(), 0);
  EXPECT_EQ(f->geometry(), QRect(5, 6, 7, 8));
}

}  // namespace
}  // namespace tfcanvas

namespace tfcanvas {
namespace {

TEST(layoutFieldClasses, BothControlsAreRegisteredAndTheHolderCarriesItsFourControls) {
  QWidget parent;
  for (const char* id : {"tfcanvas.layoutField", "tfcanvas.layoutFieldEx"}) {
    auto cls = std::dynamic_pointer_cast<ui::ControlClass>(
        automation::ComponentRegistry::Instance().CreateObject(id));
    ASSERT_NE(cls, nullptr) << id;
    QWidget* made = cls->CreateControl(&parent);
    EXPECT_EQ(made->parent(), &parent);
    EXPECT_EQ(std::string(made->metaObject()->className()), std::string("tfcanvas::") + (id + 9));
  }
  layoutFieldEx ex(&parent);
  EXPECT_EQ(ex.opt()->text(), "Option1");
  EXPECT_EQ(ex.chk()->text(), "Check1");
  EXPECT_EQ(ex.dtp()->parent(), &ex);
  EXPECT_EQ(ex.cmb()->parent(), &ex);
  const QRect before = ex.chk()->geometry();
  ex.resize(400, 300);
  EXPECT_EQ(ex.chk()->geometry(), before);  // resizing moves nothing
}

}  // namespace
}  // namespace tfcanvas
