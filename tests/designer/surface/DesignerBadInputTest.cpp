#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cctype>
#include <functional>
#include <limits>

#include "designer/model/CStrings.h"
#include "tests/designer/surface/DesignerTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A layout as a file may hand it over: one plain label element beside the
// element or label under test.
struct Case {
  const char* what;
  std::function<void(CEntityLabel&, CEntityElement&)> spoil;
  int controls;  // element controls shown afterwards
};

const Case kCases[] = {
    {"most negative position",
     [](CEntityLabel&, CEntityElement& e) { e.SetBound(kMin, kMin, 1500, 300); }, 2},
    {"largest position",
     [](CEntityLabel&, CEntityElement& e) { e.SetBound(kMax, kMax, 1500, 300); }, 2},
    {"negative size", [](CEntityLabel&, CEntityElement& e) { e.SetBound(0, 0, -1500, -300); }, 2},
    {"largest size",
     [](CEntityLabel&, CEntityElement& e) { e.SetBound(TwX(200), TwY(100), kMax, kMax); }, 2},
    {"smallest size", [](CEntityLabel&, CEntityElement& e) { e.SetBound(kMax, kMin, kMin, kMin); },
     2},
    {"empty name", [](CEntityLabel&, CEntityElement& e) { e.setName(""); }, 2},
    {"name of the other element, other case",
     [](CEntityLabel&, CEntityElement& e) { e.setName("PLAIN"); }, 2},
    {"unknown type 99",
     [](CEntityLabel&, CEntityElement& e) { e.setTypeCode(static_cast<EnumBillElementType>(99)); },
     2},
    {"type -1",
     [](CEntityLabel&, CEntityElement& e) { e.setTypeCode(static_cast<EnumBillElementType>(-1)); },
     2},
    {"type at the 32-bit minimum",
     [](CEntityLabel&, CEntityElement& e) {
       e.setTypeCode(static_cast<EnumBillElementType>(kMin));
     },
     2},
    {"font not installed",
     [](CEntityLabel&, CEntityElement& e) { e.Font()->setName("No Such Font 4711"); }, 2},
    {"no font object", [](CEntityLabel&, CEntityElement& e) { e.setFont(nullptr); }, 2},
    {"largest font",
     [](CEntityLabel&, CEntityElement& e) {
       e.Font()->setSize(automation::Currency::fromInteger(2160));
     },
     2},
    {"odd style values",
     [](CEntityLabel&, CEntityElement& e) {
       e.setAlign(kMin);
       e.setBorder(255);
       e.setFontColor(-1);
       e.setBackColor(static_cast<int32_t>(0x800000FFu));  // no such system colour
     },
     2},
    {"largest page",
     [](CEntityLabel& l, CEntityElement&) {
       l.setBillWidth(kMax);
       l.setBillHeight(kMax);
     },
     2},
    {"most negative page",
     [](CEntityLabel& l, CEntityElement&) {
       l.setBillWidth(kMin);
       l.setBillHeight(kMin);
     },
     2},
    {"scale texts that are no borders",
     [](CEntityLabel& l, CEntityElement&) {
       l.ColScales()->AddItems("-7,abc,100.5,1e12,-1e12,nan");
       l.RowScales()->AddItems("2147483648,-2147483649,0,0,0");
     },
     2},
    {"an item that is no element",
     [](CEntityLabel& l, CEntityElement&) {
       l.BillElements()->Add(automation::Variant(42));
       l.BillElements()->Add(automation::Variant(std::make_shared<CStrings>()));
     },
     2},
};

class InitBadInput : public ::testing::TestWithParam<Case> {};

// None of it may crash or hang the designer: Init shows what it can, and the
// user can go on working on the page.
TEST_P(InitBadInput, ShowsWhatItCanAndKeepsWorking) {
  const Case& k = GetParam();
  DesignerHost host;
  auto plain = MakeElement("plain", betLabel, 54, 21, 56, 23, "Plain");
  auto odd = MakeElement("odd", betField, 164, 43, 56, 23, "Odd");
  auto label = MakeLabel({plain, odd});
  k.spoil(*label, *odd);
  const int32_t count = label->BillElements()->Count();
  // With the default cells the results of the moves below are known.
  const bool defaultCells = label->ColScales()->Count() == 0 && label->RowScales()->Count() == 0;

  QElapsedTimer timer;
  timer.start();
  ASSERT_NO_THROW(host.Init(label)) << k.what;
  EXPECT_EQ(host.canvas()->ElementControlCount(), k.controls) << k.what;
  EXPECT_GE(label->BillWidth(), 1);
  EXPECT_GE(label->BillHeight(), 1);

  // Select the plain element and move it one column, drag a ruler border,
  // press on the page, ask for a save: all of it still works.
  Drag(host.page(), {81, 32}, {136, 32});
  if (defaultCells) {
    EXPECT_EQ(plain->Left(), TwX(109)) << k.what;
  }
  Drag(host.canvas()->picTop(), {219, 5}, {239, 5});
  Press(host.page(), {250, 130});
  Release(host.page(), {250, 130});
  QTest::keyClick(host.page(), Qt::Key_S, Qt::ControlModifier);
  host.designer->setCreateMode(true);
  Drag(host.page(), {10, 110}, {70, 130});
  if (defaultCells) {
    EXPECT_EQ(label->BillElements()->Count(), count + 1) << k.what;
  }
  // The far ends of the zoom, and back: the odd values stay as stored.
  const std::string name = odd->Name();
  const int32_t left = odd->Left(), top = odd->Top(), width = odd->Width();
  for (double zoom : {4.0, 0.25, 1.0}) {
    ASSERT_NO_THROW(host.designer->setZoom(zoom)) << k.what;
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(odd->Left(), left) << k.what;
  EXPECT_EQ(odd->Top(), top) << k.what;
  EXPECT_EQ(odd->Width(), width) << k.what;
  EXPECT_EQ(odd->Name(), name) << k.what;
  EXPECT_LT(timer.elapsed(), 20000) << k.what;
}

INSTANTIATE_TEST_SUITE_P(Table, InitBadInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& tested) {
                           std::string name;
                           for (const char* c = tested.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace tfcanvas
