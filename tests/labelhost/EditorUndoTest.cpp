// Undo and redo in the editor window: every kind of gesture, done with real
// input events, is one step that an undo takes back to the bytes the label
// saved before it and a redo forward to the bytes after it.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <QWindow>
#include <cctype>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/IDragLayout.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "designer/surface/DesignerInternals.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/tfDesigner.h"
#include "labelhost/dlgFields.h"
#include "labelhost/dlgLabelProp.h"
#include "labelhost/frmVisualStudio.h"
#include "platform/automation/Display.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolButton.h"
#include "tests/labelhost/EditorTestSupport.h"

namespace fs = std::filesystem;
using editortest::OnModal;
using editortest::Retype;
using lumerak::frmVisualStudio;

namespace {

QPoint InWindow(QWidget* w, QPoint p) {
  return w->mapTo(w->window(), p);
}
void Press(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = {}) {
  QTest::mousePress(w->window()->windowHandle(), button, mods, InWindow(w, p));
}
void Release(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers mods = {}) {
  QTest::mouseRelease(w->window()->windowHandle(), button, mods, InWindow(w, p));
}
void Move(QWidget* w, QPoint p) {
  QTest::mouseMove(w->window()->windowHandle(), InWindow(w, p));
}
void Drag(QWidget* w, QPoint from, QPoint to) {
  Press(w, from);
  for (int i = 1; i <= 10; ++i) Move(w, from + (to - from) * i / 10);
  Release(w, to);
  QCoreApplication::processEvents();
}
void DoubleClick(QWidget* w, QPoint p) {
  QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
}

std::string Serialised(const tfcanvas::CEntityLabelPtr& label) {
  tallycore::CXmlPropertyBag bag;
  bag.WriteProperty(lumerak::LabelFileKey, automation::Variant(label));
  return bag.Contents();
}

// Public: the table of gestures drives it from outside.
class EditorUndoTest : public ::testing::Test {
public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("editor-undo-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "a.xml").string();
    // A label in A1, a field in A2; row 3 and column C are free.
    auto label = std::make_shared<tfcanvas::CEntityLabel>();
    label->setBillWidth(300);
    label->setBillHeight(150);
    label->ColScales()->AddItems("-1,100,200,299");
    label->RowScales()->AddItems("-1,30,60,149");
    const char* names[] = {"制表元素_1", "制表元素_2"};
    for (int i = 0; i < 2; ++i) {
      auto e = std::make_shared<tfcanvas::CEntityElement>();
      e->setName(names[i]);
      e->setTypeCode(i == 0 ? tfcanvas::betLabel : tfcanvas::betField);
      e->setValue(i == 0 ? "品名" : "存货名称");
      e->SetBound(15, 15 + i * 450, 1485, 435);
      label->BillElements()->Add(automation::Variant(e));
    }
    lumerak::SaveLabelFile(label, path_);
    ASSERT_TRUE(window_.OpenFile(path_));
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  void TearDown() override { fs::remove_all(dir_); }

  tfcanvas::layoutor* canvas() const { return tfcanvas::CanvasOf(*window_.tfDesigner1()); }
  ui::Surface* page() const { return canvas()->picMain(); }
  QPoint centreOf(const std::string& name) const {
    return canvas()->ControlOf(name)->GeometryInContainer().center();
  }
  void Select(const std::string& name) {
    Press(page(), centreOf(name));
    Release(page(), centreOf(name));
    QCoreApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A dialog just closed leaves the window to the window system to
    // activate again; window keys need it active.
    if (!window_.isActiveWindow()) {
      window_.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(&window_), Qt::Key(key), mods);
    QCoreApplication::processEvents();
  }
  // Where every element's control is on the page, and the page's size.
  std::map<std::string, QRect> Screen() const {
    std::map<std::string, QRect> shown;
    for (const automation::Variant& item : *window_.Label()->BillElements()) {
      const auto e = std::dynamic_pointer_cast<tfcanvas::CEntityElement>(item.ToObject());
      const tfcanvas::layoutField* control = canvas()->ControlOf(e->Name());
      shown[e->Name()] = control ? control->GeometryInContainer() : QRect();
    }
    shown["page"] = QRect(0, 0, canvas()->BillWidth(), canvas()->BillHeight());
    return shown;
  }
  bool Starred() const { return window_.windowTitle().endsWith(QLatin1Char('*')); }

  fs::path dir_;
  std::string path_;
  ui::ScriptedModal modal_;
  ui::ScopedModal scoped_{modal_};
  frmVisualStudio window_;
};

struct Gesture {
  const char* name;
  std::function<void(EditorUndoTest&)> act;
};

class GestureTable : public EditorUndoTest {
public:
  void Check(const Gesture& g);
};

void GestureTable::Check(const Gesture& g) {
  SCOPED_TRACE(g.name);
  const std::string b0 = Serialised(window_.Label());
  const auto shown0 = Screen();
  ASSERT_FALSE(Starred());
  g.act(*this);
  QCoreApplication::processEvents();
  const std::string b1 = Serialised(window_.Label());
  const auto shown1 = Screen();
  ASSERT_NE(b1, b0);
  EXPECT_EQ(window_.tfDesigner1()->Edits()->UndoStack()->count(), 1);
  EXPECT_TRUE(Starred());
  EXPECT_TRUE(window_.IsModified());

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Serialised(window_.Label()), b0);
  EXPECT_EQ(Screen(), shown0);
  EXPECT_FALSE(Starred());
  EXPECT_FALSE(window_.IsModified());

  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Serialised(window_.Label()), b1);
  EXPECT_EQ(Screen(), shown1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Serialised(window_.Label()), b1);

  // What a save writes is what the label serialises to.
  ASSERT_TRUE(window_.Save());
  EXPECT_FALSE(Starred());
  EXPECT_EQ(Serialised(lumerak::LoadLabelFile(path_)), b1);
}

const Gesture kGestures[] = {
    {"create by a drag across cells",
     [](EditorUndoTest& t) {
       QTest::mouseClick(t.window_.tbNew()->Buttons("tbNewTxt"), Qt::LeftButton);
       Drag(t.page(), {120, 70}, {250, 120});
     }},
    {"delete key",
     [](EditorUndoTest& t) {
       t.Select("制表元素_1");
       t.Key(Qt::Key_Delete);
     }},
    {"delete from the context menu",
     [](EditorUndoTest& t) {
       t.modal_.QueueMenuChoice("mnuDelete");
       const QPoint at = t.centreOf("制表元素_2");
       Press(t.page(), at, Qt::RightButton);
       Release(t.page(), at, Qt::RightButton);
     }},
    {"move by a drag",
     [](EditorUndoTest& t) {
       const QPoint at = t.centreOf("制表元素_1");
       Drag(t.page(), at, at + QPoint(200, 70));
     }},
    {"resize by a handle",
     [](EditorUndoTest& t) {
       t.Select("制表元素_1");
       const tfcanvas::DragRect h = tfcanvas::DragGeometry::At(t.canvas()->dragDriver()->Handles(),
                                                               tfcanvas::DragHandle::BottomRight);
       const QPoint at((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
       Drag(t.page(), at, at + QPoint(100, 35));
     }},
    {"bold from the style toolbar",
     [](EditorUndoTest& t) {
       t.Select("制表元素_1");
       QTest::mouseClick(t.window_.tbStyle()->Buttons("tbFntBold"), Qt::LeftButton);
     }},
    {"alignment from the style toolbar",
     [](EditorUndoTest& t) {
       t.Select("制表元素_2");
       QTest::mouseClick(t.window_.tbStyle()->Buttons("tbAlignRight"), Qt::LeftButton);
     }},
    {"font size box",
     [](EditorUndoTest& t) {
       t.Select("制表元素_1");
       Retype(t.window_.cmbFontSize()->lineEdit(), "14");
       QTest::keyClick(t.window_.cmbFontSize()->lineEdit(), Qt::Key_Return);
       // Back on the page, where Ctrl+Z is no text box's own.
       t.Select("制表元素_1");
     }},
    {"in-place text",
     [](EditorUndoTest& t) {
       DoubleClick(t.page(), t.centreOf("制表元素_1"));
       QLineEdit* editor = t.canvas()->ControlOf("制表元素_1")->txtEdit();
       ASSERT_TRUE(editor->isVisible());
       Retype(editor, "改过");
       Press(t.page(), {250, 130});
       Release(t.page(), {250, 130});
     }},
    {"field chooser",
     [](EditorUndoTest& t) {
       OnModal<lumerak::dlgFields>(t.modal_, [](lumerak::dlgFields& d) {
         QListWidget* list = d.List();
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(3)).center());
         QTest::mouseClick(d.OkButton(), Qt::LeftButton);
       });
       DoubleClick(t.page(), t.centreOf("制表元素_2"));
     }},
    {"border from the context menu",
     [](EditorUndoTest& t) {
       t.modal_.QueueMenuChoice("mnuBorderAll");
       const QPoint at = t.centreOf("制表元素_1");
       Press(t.page(), at, Qt::RightButton);
       Release(t.page(), at, Qt::RightButton);
     }},
    {"font dialog from the context menu",
     [](EditorUndoTest& t) {
       t.modal_.QueueMenuChoice("mnuFont");
       QFont font(QStringLiteral("DejaVu Sans"));
       font.setPointSize(15);
       font.setItalic(true);
       t.modal_.QueueFont(font);
       const QPoint at = t.centreOf("制表元素_1");
       Press(t.page(), at, Qt::RightButton);
       Release(t.page(), at, Qt::RightButton);
     }},
    {"page edge",
     [](EditorUndoTest& t) {
       int x = 250;
       while (x < 330 && t.canvas()->EdgeAt(x, 100) != tfcanvas::layoutor::PageEdge::Right) ++x;
       Drag(t.page(), {x, 100}, {x + 60, 100});
     }},
    {"ruler border, elements re-snapped",
     [](EditorUndoTest& t) {
       Drag(t.canvas()->picTop(), {101, 5}, {141, 5});
     }},
    {"bring to front from the context menu",
     [](EditorUndoTest& t) {
       t.modal_.QueueMenuChoice("mnuMoveTop");
       const QPoint at = t.centreOf("制表元素_1");
       Press(t.page(), at, Qt::RightButton);
       Release(t.page(), at, Qt::RightButton);
     }},
    {"send to back from the toolbar",
     [](EditorUndoTest& t) {
       t.Select("制表元素_2");
       QTest::mouseClick(t.window_.tbEdit()->Buttons("tbToBack"), Qt::LeftButton);
     }},
    {"tops of a selection aligned from the toolbar",
     [](EditorUndoTest& t) {
       const QPoint at = t.centreOf("制表元素_2");
       t.Select("制表元素_1");
       Press(t.page(), at, Qt::LeftButton, Qt::ControlModifier);
       Release(t.page(), at, Qt::LeftButton, Qt::ControlModifier);
       QTest::mouseClick(t.window_.tbEdit()->Buttons("tbArrangeTop"), Qt::LeftButton);
     }},
    {"page-size dialog",
     [](EditorUndoTest& t) {
       OnModal<lumerak::dlgLabelProp>(t.modal_, [](lumerak::dlgLabelProp& d) {
         Retype(d.txtWidth(), "250");
         Retype(d.txtHeigh(), "99");
         QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
       });
       QTest::mouseClick(t.window_.tbFile()->Buttons("tbProp"), Qt::LeftButton);
     }},
};

class EachGesture : public GestureTable, public ::testing::WithParamInterface<int> {};

TEST_P(EachGesture, UndoGivesTheBytesBeforeAndRedoTheBytesAfter) {
  Check(kGestures[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Gestures, EachGesture,
                         ::testing::Range(0, static_cast<int>(std::size(kGestures))),
                         [](const ::testing::TestParamInfo<int>& param) {
                           std::string name;
                           for (const char* c = kGestures[param.param].name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// ---- many elements and the keyboard ----

std::vector<std::string> SelectedNames(const frmVisualStudio& window) {
  std::vector<std::string> names;
  for (const auto& e : window.tfDesigner1()->Edits()->Selection()) names.push_back(e->Name());
  return names;
}

TEST_F(EditorUndoTest, ClicksWithCtrlOrShiftCtrlABandAndEscSelect) {
  using Names = std::vector<std::string>;
  Select("制表元素_1");
  EXPECT_EQ(SelectedNames(window_), Names{"制表元素_1"});
  for (Qt::KeyboardModifier mod : {Qt::ControlModifier, Qt::ShiftModifier}) {
    const QPoint at = centreOf("制表元素_2");
    Press(page(), at, Qt::LeftButton, mod);
    Release(page(), at, Qt::LeftButton, mod);
    EXPECT_EQ(SelectedNames(window_), (Names{"制表元素_1", "制表元素_2"}));
    Press(page(), at, Qt::LeftButton, mod);
    Release(page(), at, Qt::LeftButton, mod);
    EXPECT_EQ(SelectedNames(window_), Names{"制表元素_1"});
  }
  Key(Qt::Key_Escape);
  EXPECT_TRUE(SelectedNames(window_).empty());
  Select("制表元素_2");
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(SelectedNames(window_).size(), 2u);
  Key(Qt::Key_Escape);

  // A band from empty page touching the second element only, then both; the
  // first touched has the handles and the style toolbar, which styles both.
  Drag(page(), {150, 50}, {60, 40});
  EXPECT_EQ(SelectedNames(window_), Names{"制表元素_2"});
  Drag(page(), {150, 10}, {60, 50});
  EXPECT_EQ(SelectedNames(window_).size(), 2u);
  EXPECT_EQ(canvas()->dragDriver()->Target(), canvas()->ControlOf("制表元素_1"));
  QTest::mouseClick(window_.tbStyle()->Buttons("tbFntItalic"), Qt::LeftButton);
  EXPECT_TRUE(window_.Label()->BillElement(1)->Font()->Italic());
  EXPECT_TRUE(window_.Label()->BillElement(2)->Font()->Italic());
  Key(Qt::Key_Z, Qt::ControlModifier);
  // A plain click on empty page clears it; no selecting was a step.
  Press(page(), {250, 130});
  Release(page(), {250, 130});
  EXPECT_TRUE(SelectedNames(window_).empty());
  EXPECT_EQ(window_.tfDesigner1()->Edits()->UndoStack()->index(), 0);
}

TEST_F(EditorUndoTest, ASelectionMovesDeletesAndTakesAStyleAsOneStepEach) {
  const std::string b0 = Serialised(window_.Label());
  QUndoStack* stack = window_.tfDesigner1()->Edits()->UndoStack();
  const auto e1 = window_.Label()->BillElement(1);
  const auto e2 = window_.Label()->BillElement(2);
  Select("制表元素_1");
  Key(Qt::Key_A, Qt::ControlModifier);

  // Grabbed by the second: both snap to column B; far to the right, both
  // stop at the page's edge.
  const QRect a0 = canvas()->ControlOf("制表元素_1")->GeometryInContainer();
  const QRect b0rect = canvas()->ControlOf("制表元素_2")->GeometryInContainer();
  const QPoint at = centreOf("制表元素_2");
  Drag(page(), at, at + QPoint(100, 0));
  const QRect a1 = canvas()->ControlOf("制表元素_1")->GeometryInContainer();
  const QRect b1 = canvas()->ControlOf("制表元素_2")->GeometryInContainer();
  EXPECT_EQ(b1.left() - b0rect.left(), a1.left() - a0.left());
  EXPECT_GT(b1.left(), b0rect.left() + 50);
  EXPECT_EQ(b1.top() - b0rect.top(), a1.top() - a0.top());
  EXPECT_EQ(e1->Left(), e2->Left());
  EXPECT_EQ(stack->count(), 1);
  Drag(page(), centreOf("制表元素_2"), centreOf("制表元素_2") + QPoint(400, 0));
  EXPECT_LE(canvas()->ControlOf("制表元素_1")->GeometryInContainer().right(),
            canvas()->BillWidth());
  EXPECT_EQ(stack->count(), 2);

  QTest::mouseClick(window_.tbStyle()->Buttons("tbFntBold"), Qt::LeftButton);
  EXPECT_TRUE(e1->Font()->Bold());
  EXPECT_TRUE(e2->Font()->Bold());
  EXPECT_EQ(stack->count(), 3);

  Key(Qt::Key_Delete);
  EXPECT_EQ(window_.Label()->BillElements()->Count(), 0);
  EXPECT_EQ(canvas()->ElementControlCount(), 0);
  EXPECT_EQ(stack->count(), 4);

  for (int i = 0; i < 4; ++i) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Serialised(window_.Label()), b0);
  EXPECT_EQ(canvas()->ControlOf("制表元素_1")->GeometryInContainer(), a0);
  EXPECT_EQ(canvas()->ControlOf("制表元素_2")->GeometryInContainer(), b0rect);
}

TEST_F(EditorUndoTest, ArrowsNudgeByACellAndARunOfThemIsOneStep) {
  QUndoStack* stack = window_.tfDesigner1()->Edits()->UndoStack();
  const std::string b0 = Serialised(window_.Label());
  const auto e1 = window_.Label()->BillElement(1);
  Select("制表元素_1");
  const QRect start = canvas()->ControlOf("制表元素_1")->GeometryInContainer();
  const auto shown = [this] { return canvas()->ControlOf("制表元素_1")->GeometryInContainer(); };
  // Into column B and row 2, snapped to their borders as a drag would be.
  Key(Qt::Key_Right);
  EXPECT_EQ(shown().left(), 100);
  Key(Qt::Key_Down);
  EXPECT_EQ(shown().top(), 30);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(shown().left(), 101);
  Key(Qt::Key_Left, Qt::ControlModifier);
  // One cell wider: to the far border of column C.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(shown().left(), 100);
  EXPECT_EQ(shown().right(), 299);
  // The page's edge stops a move.
  Key(Qt::Key_Right);
  EXPECT_EQ(shown().left(), 100);
  EXPECT_EQ(stack->count(), 1);
  EXPECT_NE(Serialised(window_.Label()), b0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Serialised(window_.Label()), b0);
  EXPECT_EQ(canvas()->ControlOf("制表元素_1")->GeometryInContainer(), start);

  // A press between two runs makes them two steps.
  Key(Qt::Key_Down);
  Select("制表元素_1");
  Key(Qt::Key_Down);
  EXPECT_EQ(stack->count(), 2);
  EXPECT_NE(e1->Top(), 15);
}

// Alignment and same size keep on the page every element that was on it,
// snapped to its cells; one that was off the page is not pulled onto it.
// Each is one step back to the bytes before it.
TEST_F(EditorUndoTest, ArrangingKeepsElementsOnThePageSnappedToCells) {
  auto label = window_.Label();
  label->BillElements()->Clear();
  // In page pixels: the cells are.
  const auto add = [&label](const char* name, int left, int top, int width, int height) {
    const double tx = automation::TwipsPerPixelX(), ty = automation::TwipsPerPixelY();
    auto e = std::make_shared<tfcanvas::CEntityElement>();
    e->setName(name);
    e->setTypeCode(tfcanvas::betLabel);
    e->SetBound(automation::RoundToInt32(left * tx), automation::RoundToInt32(top * ty),
                automation::RoundToInt32(width * tx), automation::RoundToInt32(height * ty));
    label->BillElements()->Add(automation::Variant(e));
  };
  add("宽", 1, 1, 199, 29);     // columns A and B, row 1
  add("右", 201, 31, 99, 29);   // column C at the right edge, row 2
  add("外", 301, 61, 99, 29);   // right of the page, row 3
  add("低", 1, 61, 99, 29);     // column A, row 3 at the bottom edge
  add("高", 101, 31, 99, 119);  // column B, rows 2 and 3
  window_.tfDesigner1()->Init(label);
  QCoreApplication::processEvents();
  const std::string b0 = Serialised(label);
  const QRect onPage(-1, -1, 301, 151);
  const auto shown = [this](const char* name) {
    return canvas()->ControlOf(name)->GeometryInContainer();
  };
  struct Case {
    const char* what;
    const char* first;
    const char* reference;  // the current element, added with Ctrl
    const char* button;
    const char* moved;
    QRect expected;
  };
  const Case cases[] = {
      // 200 wide from column C: back to columns B and C.
      {"same width at the right edge", "右", "宽", "tbSameWidth", "右", QRect(100, 30, 200, 31)},
      // Right-aligned to the element off the page: the last column place on it.
      {"align right to an element off the page", "宽", "外", "tbArrangeRight", "宽",
       QRect(100, -1, 199, 29)},
      // 120 high from row 3: back to rows 2 and 3.
      {"same height at the bottom edge", "低", "高", "tbSameHeight", "低", QRect(-1, 30, 102, 120)},
      // Moved to row 2 (snapped to the page's last border across, as
      // before): still off the page across.
      {"an element off the page stays off it", "外", "右", "tbArrangeTop", "外",
       QRect(299, 30, 99, 29)},
  };
  QUndoStack* stack = window_.tfDesigner1()->Edits()->UndoStack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Screen();
    Select(c.first);
    const QPoint at = centreOf(c.reference);
    Press(page(), at, Qt::LeftButton, Qt::ControlModifier);
    Release(page(), at, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(window_.tfDesigner1()->Edits()->Current()->Name(), c.reference);
    QTest::mouseClick(window_.tbEdit()->Buttons(c.button), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(c.moved), c.expected);
    EXPECT_EQ(stack->count(), 1);
    for (const auto& [name, rect] : Screen()) {
      if (name != "page" && onPage.contains(before.at(name))) {
        EXPECT_TRUE(onPage.contains(rect)) << name;
      }
    }
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Serialised(label), b0);
    EXPECT_EQ(Screen(), before);
    stack->clear();
  }
}

// A delete undone puts every element back under the key a host gave its
// entry, in its place: the collection is as it was, not only the file.
TEST_F(EditorUndoTest, AnUndoneDeleteKeepsTheKeysOfTheLabelsCollection) {
  auto label = window_.Label();
  auto e = std::make_shared<tfcanvas::CEntityElement>();
  e->setName("制表元素_3");
  e->setTypeCode(tfcanvas::betLabel);
  e->SetBound(3015, 15, 1485, 435);
  label->BillElements()->Add(automation::Variant(e), automation::Variant(std::string("c")),
                             automation::Variant(1));
  window_.tfDesigner1()->Init(label);
  QCoreApplication::processEvents();
  const auto entries = [&label] {
    std::vector<std::pair<std::string, std::string>> seen;
    for (int32_t i = 1; i <= label->BillElements()->Count(); ++i)
      seen.emplace_back(label->BillElements()->KeyAt(i), label->BillElement(i)->Name());
    return seen;
  };
  const auto e0 = entries();
  ASSERT_EQ(e0.front().first, "c");
  const std::string b0 = Serialised(label);
  Select("制表元素_3");
  Key(Qt::Key_Delete);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(entries(), e0);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  ASSERT_EQ(label->BillElements()->Count(), 0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(entries(), e0);
  EXPECT_EQ(Serialised(label), b0);
  EXPECT_EQ(label->BillElements()->IndexOfKey("C"), 1);
}

// ---- clipboard ----

TEST_F(EditorUndoTest, CopyPasteNamesTheCopiesAndMovesThemOffTheirOriginals) {
  QUndoStack* stack = window_.tfDesigner1()->Edits()->UndoStack();
  const std::string b0 = Serialised(window_.Label());
  Select("制表元素_1");
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat(frmVisualStudio::ClipboardMimeType));
  EXPECT_TRUE(mime->text().contains(QString::fromUtf8("制表元素_1\t品名")));

  // Pasted onto its original: one cell lower and to the right, named anew,
  // selected.
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(window_.Label()->BillElements()->Count(), 3);
  const auto pasted = window_.Label()->BillElement(3);
  EXPECT_EQ(pasted->Name(), "制表元素_3");
  EXPECT_EQ(pasted->value(), "品名");
  EXPECT_EQ(canvas()->ControlOf("制表元素_3")->GeometryInContainer().topLeft(), QPoint(100, 30));
  EXPECT_EQ(SelectedNames(window_), std::vector<std::string>{"制表元素_3"});
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(window_.Label()->BillElement(4)->Name(), "制表元素_4");
  EXPECT_EQ(stack->count(), 2);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Serialised(window_.Label()), b0);

  // Cut and pasted back: the same name and the same cell again.
  Select("制表元素_1");
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(window_.Label()->BillElements()->Count(), 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window_.Label()->BillElement(2)->Name(), "制表元素_1");
  EXPECT_EQ(window_.Label()->BillElement(2)->Left(), 15);
  EXPECT_EQ(window_.tfDesigner1()->Edits()->UndoStack()->count(), 2);
}

// A paste and a delete of several elements are one step each, and the
// stack keeps its memory limit as soon as the key has been handled: nothing
// waits for the event loop.
TEST_F(EditorUndoTest, PasteAndDeleteKeepTheUndoMemoryLimitAtOnce) {
  tfcanvas::EditModel* edits = window_.tfDesigner1()->Edits();
  QUndoStack* stack = edits->UndoStack();
  Select("制表元素_1");
  for (int i = 0; i < 4; ++i)
    QTest::mouseClick(window_.tbStyle()->Buttons("tbFntBold"), Qt::LeftButton);
  ASSERT_EQ(stack->count(), 4);
  edits->setUndoByteLimit(edits->UndoBytes());
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  // Straight to the focus widget, with no events processed after.
  const auto press = [](int key, Qt::KeyboardModifiers mods) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
  };
  press(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(window_.Label()->BillElements()->Count(), 4);
  EXPECT_LE(edits->UndoBytes(), edits->UndoByteLimit());
  EXPECT_LT(stack->count(), 5);
  EXPECT_EQ(stack->undoText(), "paste");
  press(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_Delete, {});
  ASSERT_EQ(window_.Label()->BillElements()->Count(), 0);
  EXPECT_LE(edits->UndoBytes(), edits->UndoByteLimit());
  EXPECT_EQ(stack->undoText(), "delete");
  const int kept = stack->count();
  QCoreApplication::processEvents();
  EXPECT_EQ(stack->count(), kept);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window_.Label()->BillElements()->Count(), 4);
}

TEST_F(EditorUndoTest, PasteOfTextNotOursOrOfBrokenXmlPastesNothingAndSaysWhy) {
  const std::string b0 = Serialised(window_.Label());
  const auto paste = [this, &b0](QMimeData* mime) {
    QGuiApplication::clipboard()->setMimeData(mime);
    Select("制表元素_1");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Serialised(window_.Label()), b0);
    EXPECT_FALSE(window_.StatusLine()->text().isEmpty());
  };
  auto* text = new QMimeData;
  text->setText("<PropertyBag><CEntityLabel/></PropertyBag>");
  paste(text);
  for (const char* bytes : {"<PropertyBag><CEntityLabel", "", "<PropertyBag><x/></PropertyBag>"}) {
    auto* broken = new QMimeData;
    broken->setData(frmVisualStudio::ClipboardMimeType, bytes);
    paste(broken);
  }
  EXPECT_EQ(window_.tfDesigner1()->Edits()->UndoStack()->count(), 0);
}

// ---- a page larger than the window ----

TEST_F(EditorUndoTest, ALargePageScrollsAndAnEditStoresWhatItStoresUnscrolled) {
  window_.tfDesigner1()->Edits()->SetPageSize(600, 900, "page size");
  QScrollBar* down = canvas()->VerticalScrollBar();
  ASSERT_TRUE(down->isVisible());
  EXPECT_GT(down->maximum(), 0);
  const auto wheel = [this](int delta, Qt::KeyboardModifiers mods) {
    const QPointF at(50, 50);
    QWheelEvent event(at, page()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page(), &event);
    QCoreApplication::processEvents();
  };
  const QRect g0 = canvas()->ControlOf("制表元素_2")->GeometryInContainer();
  wheel(-120, {});
  ASSERT_GT(down->value(), 0);
  EXPECT_EQ(canvas()->ControlOf("制表元素_2")->GeometryInContainer(),
            g0.translated(0, -down->value()));
  // Shift+wheel goes across, when the page is wider than the room.
  window_.resize(300, window_.height());
  QCoreApplication::processEvents();
  ASSERT_TRUE(canvas()->HorizontalScrollBar()->isVisible());
  wheel(-120, Qt::ShiftModifier);
  EXPECT_GT(canvas()->HorizontalScrollBar()->value(), 0);
  wheel(120, Qt::ShiftModifier);
  EXPECT_EQ(canvas()->HorizontalScrollBar()->value(), 0);
  wheel(120, {});
  EXPECT_EQ(down->value(), 0);
  EXPECT_EQ(canvas()->ControlOf("制表元素_2")->GeometryInContainer(), g0);

  // A nudge stores the same while scrolled (by the bar) as it does unscrolled.
  Select("制表元素_2");
  Key(Qt::Key_Right);
  const int32_t unscrolledLeft = window_.Label()->BillElement(2)->Left();
  const int32_t unscrolledTop = window_.Label()->BillElement(2)->Top();
  Key(Qt::Key_Z, Qt::ControlModifier);
  down->setValue(20);
  QCoreApplication::processEvents();
  Select("制表元素_2");
  EXPECT_EQ(SelectedNames(window_), std::vector<std::string>{"制表元素_2"});
  Key(Qt::Key_Right);
  EXPECT_EQ(window_.Label()->BillElement(2)->Left(), unscrolledLeft);
  EXPECT_EQ(window_.Label()->BillElement(2)->Top(), unscrolledTop);
}

// ---- odd stored values ----

TEST_F(EditorUndoTest, OddStoredValuesUndoToTheirOwnBytes) {
  auto label = window_.Label();
  label->ColScales()->Clear();
  label->ColScales()->AddItems("-1,12.5,99999999999,40");
  const int32_t far = std::numeric_limits<int32_t>::max();
  const int32_t places[][4] = {{far, far, far, far}, {-far, 15, 300, -20}, {15, 90000, 1, 1}};
  for (const auto& p : places) {
    auto e = std::make_shared<tfcanvas::CEntityElement>();
    e->setName("odd");
    e->setTypeCode(tfcanvas::betLabel);
    e->SetBound(p[0], p[1], p[2], p[3]);
    label->BillElements()->Add(automation::Variant(e));
  }
  window_.tfDesigner1()->Init(label);
  QCoreApplication::processEvents();
  const std::string b0 = Serialised(label);
  QUndoStack* stack = window_.tfDesigner1()->Edits()->UndoStack();
  Select("制表元素_1");
  Key(Qt::Key_A, Qt::ControlModifier);
  for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) Key(key);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  QTest::mouseClick(window_.tbEdit()->Buttons("tbArrangeLeft"), Qt::LeftButton);
  QTest::mouseClick(window_.tbEdit()->Buttons("tbSpreadDown"), Qt::LeftButton);
  QTest::mouseClick(window_.tbEdit()->Buttons("tbToBack"), Qt::LeftButton);
  Key(Qt::Key_C, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  const int steps = stack->count();
  EXPECT_GT(steps, 0);
  while (stack->canUndo()) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Serialised(label), b0);
  while (stack->canRedo()) Key(Qt::Key_Y, Qt::ControlModifier);
  while (stack->canUndo()) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Serialised(label), b0);
}

TEST_F(EditorUndoTest, TabGoesThroughTheElementsInTabIndexThenStorageOrder) {
  auto label = window_.Label();
  label->BillElement(1)->setTabIndex(2);
  auto e = std::make_shared<tfcanvas::CEntityElement>();
  e->setName("制表元素_3");
  e->setTypeCode(tfcanvas::betLabel);
  e->SetBound(3015, 15, 1485, 435);
  label->BillElements()->Add(automation::Variant(e));
  window_.tfDesigner1()->Init(label);
  page()->setFocus();
  using Names = std::vector<std::string>;
  Names seen;
  for (int i = 0; i < 4; ++i) {
    Key(Qt::Key_Tab);
    seen.push_back(SelectedNames(window_).at(0));
  }
  EXPECT_EQ(seen, (Names{"制表元素_2", "制表元素_3", "制表元素_1", "制表元素_2"}));
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(SelectedNames(window_), Names{"制表元素_1"});
  // The element has the handles and takes arrows and presses as if clicked.
  EXPECT_EQ(canvas()->dragDriver()->Target(), canvas()->ControlOf("制表元素_1"));
  EXPECT_TRUE(canvas()->ControlOf("制表元素_1")->isEnabled());
  Key(Qt::Key_Right);
  EXPECT_EQ(canvas()->ControlOf("制表元素_1")->GeometryInContainer().left(), 100);
  EXPECT_TRUE(page()->hasFocus());
}

TEST_F(EditorUndoTest, CtrlSSavesWhereverTheFocusIs) {
  for (QWidget* focus : std::initializer_list<QWidget*>{
           window_.cmbFontSize()->lineEdit(), canvas()->picTop(), window_.tbEdit(), page()}) {
    Select("制表元素_1");
    Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(Starred());
    focus->setFocusPolicy(Qt::StrongFocus);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Starred()) << focus->objectName().toStdString();
    EXPECT_EQ(Serialised(lumerak::LoadLabelFile(path_)), Serialised(window_.Label()));
  }
}

// While a text box of the window has the focus (the font boxes, the zoom
// box, an element's in-place editor) the editing keys act on its text:
// none touches the elements, the selection or the undo stack, and the box's
// own undo takes back its own typing. On the page the same keys act again.
TEST_F(EditorUndoTest, EditingKeysInATextBoxActOnItsTextNotOnTheElements) {
  using Names = std::vector<std::string>;
  QUndoStack* stack = window_.tfDesigner1()->Edits()->UndoStack();
  const std::string b0 = Serialised(window_.Label());
  Select("制表元素_1");
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(window_.Label()->BillElements()->Count(), 3);
  // An undone step a stray redo would bring back.
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Serialised(window_.Label()), b0);

  const std::pair<const char*, std::function<QWidget*()>> boxes[] = {
      {"font name", [this] { return window_.cmbFontNames(); }},
      {"font size", [this] { return window_.cmbFontSize(); }},
      {"zoom", [this] { return window_.cmbZoom(); }},
      {"in-place editor",
       [this] {
         DoubleClick(page(), centreOf("制表元素_1"));
         return canvas()->ControlOf("制表元素_1")->txtEdit();
       }},
  };
  for (const auto& [name, open] : boxes) {
    SCOPED_TRACE(name);
    // Elements on the clipboard, both selected.
    Select("制表元素_1");
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(
        QGuiApplication::clipboard()->mimeData()->hasFormat(frmVisualStudio::ClipboardMimeType));
    Key(Qt::Key_A, Qt::ControlModifier);
    QWidget* box = open();
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    auto* combo = qobject_cast<QComboBox*>(box);
    QLineEdit* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(box);
    ASSERT_NE(line, nullptr);
    const Names selected = SelectedNames(window_);
    const auto untouched = [&](const char* after) {
      EXPECT_EQ(Serialised(window_.Label()), b0) << after;
      EXPECT_EQ(stack->count(), 1) << after;
      EXPECT_EQ(stack->index(), 0) << after;
      EXPECT_EQ(SelectedNames(window_), selected) << after;
      EXPECT_EQ(QApplication::focusWidget(), box) << after;
    };

    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_1);
    Key(Qt::Key_2);
    const QString typed = line->text();
    ASSERT_TRUE(typed.startsWith("12"));  // the zoom box completes it
    Key(Qt::Key_V, Qt::ControlModifier);
    untouched("paste");
    EXPECT_NE(line->text(), typed);
    Key(Qt::Key_D, Qt::ControlModifier);
    untouched("duplicate");
    Key(Qt::Key_Z, Qt::ControlModifier);
    untouched("undo");
    EXPECT_EQ(line->text(), typed);  // the paste taken back, the typing kept
    Key(Qt::Key_Y, Qt::ControlModifier);
    untouched("redo");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    untouched("redo with shift");
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    untouched("copy");
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(copied->hasFormat(frmVisualStudio::ClipboardMimeType));
    EXPECT_EQ(copied->text(), line->text());
    // Up and down in a box choose its next entry, as a box does.
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape}) {
      Key(key);
      untouched("arrow or escape");
    }
    if (!combo) {
      Key(Qt::Key_Up);
      Key(Qt::Key_Down);
      untouched("up and down");
    }
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    untouched("cut");
    EXPECT_EQ(line->text(), "");
    Key(Qt::Key_1);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    untouched("delete");
    EXPECT_EQ(line->text(), "");
  }
}

}  // namespace

namespace {

// A barcode element's context menu chooses the symbology the file keeps for
// it and whether its digits print under it; each choice is one step. Other
// elements have no such entries.
TEST_F(EditorUndoTest, ABarcodesSymbologyAndTextComeFromItsMenuAsSteps) {
  auto label = lumerak::LoadLabelFile(path_);
  auto code = std::make_shared<tfcanvas::CEntityElement>();
  code->setName("条码");
  code->setTypeCode(tfcanvas::betBarcode);
  code->setDataSource("cInvCode");
  code->SetBound(15, 915, 2985, 1200);
  label->BillElements()->Add(automation::Variant(code));
  lumerak::SaveLabelFile(label, path_);
  ASSERT_TRUE(window_.OpenFile(path_));
  const std::string b0 = Serialised(window_.Label());

  const auto menu = [this](const char* entry, const char* element) {
    modal_.QueueMenuChoice(entry);
    const QPoint at = centreOf(element);
    Press(page(), at, Qt::RightButton);
    Release(page(), at, Qt::RightButton);
    QCoreApplication::processEvents();
  };
  const auto barcode = [this] {
    return std::dynamic_pointer_cast<tfcanvas::CEntityElement>(
        window_.Label()->BillElements()->Item(3).ToObject());
  };
  menu("mnuSym_qr", "条码");
  menu("mnuShowText", "条码");
  EXPECT_EQ(barcode()->Symbology(), "qr");
  EXPECT_FALSE(barcode()->ShowText());
  EXPECT_EQ(window_.tfDesigner1()->Edits()->UndoStack()->count(), 2);

  menu("mnuSym_qr", "制表元素_1");  // a text element offers none
  EXPECT_EQ(window_.tfDesigner1()->Edits()->UndoStack()->count(), 2);

  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Serialised(window_.Label()), b0);
  Key(Qt::Key_Y, Qt::ControlModifier);
  Key(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_TRUE(window_.Save());
  auto saved = lumerak::LoadLabelFile(path_);
  auto kept = std::dynamic_pointer_cast<tfcanvas::CEntityElement>(
      saved->BillElements()->Item(3).ToObject());
  EXPECT_EQ(kept->Symbology(), "qr");
  EXPECT_FALSE(kept->ShowText());
}

}  // namespace

// ---- zoom ----

// A gesture given in page pixels, done with real input at the screen points
// the zoom shows them at.
struct ZoomedGesture {
  const char* name;
  std::function<void(EditorUndoTest&, double zoom)> act;
};

QPoint OnScreen(QPointF page, double zoom) {
  return QPoint(static_cast<int>(std::lround(page.x() * zoom)),
                static_cast<int>(std::lround(page.y() * zoom)));
}

const ZoomedGesture kZoomedGestures[] = {
    {"create",
     [](EditorUndoTest& t, double z) {
       QTest::mouseClick(t.window_.tbNew()->Buttons("tbNewTxt"), Qt::LeftButton);
       Drag(t.page(), OnScreen({120, 70}, z), OnScreen({250, 120}, z));
     }},
    {"move",
     [](EditorUndoTest& t, double z) {
       const QPoint at = t.centreOf("制表元素_1");
       Drag(t.page(), at, at + OnScreen({200, 70}, z));
     }},
    {"resize",
     [](EditorUndoTest& t, double z) {
       t.Select("制表元素_1");
       const tfcanvas::DragRect h = tfcanvas::DragGeometry::At(t.canvas()->dragDriver()->Handles(),
                                                               tfcanvas::DragHandle::BottomRight);
       const QPoint at((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
       Drag(t.page(), at, at + OnScreen({100, 35}, z));
     }},
    {"page_edge",
     [](EditorUndoTest& t, double z) {
       // Grabbed on the edge itself: where the mouse lets go is stored.
       const int x = OnScreen({300, 0}, z).x();
       ASSERT_EQ(t.canvas()->EdgeAt(x, 20), tfcanvas::layoutor::PageEdge::Right);
       Drag(t.page(), {x, 20}, {x - OnScreen({60, 0}, z).x(), 20});
     }},
    {"ruler_border",
     [](EditorUndoTest& t, double z) {
       // The column ruler starts one pixel left of the page.
       const QPoint at = OnScreen({100, 0}, z) + QPoint(1, 5);
       Drag(t.canvas()->picTop(), at, at + OnScreen({40, 0}, z));
     }},
    {"nudges",
     [](EditorUndoTest& t, double) {
       t.Select("制表元素_1");
       t.Key(Qt::Key_Right);
       t.Key(Qt::Key_Down, Qt::ShiftModifier);
       t.Key(Qt::Key_Left, Qt::ControlModifier);
     }},
    {"band_and_group_move",
     [](EditorUndoTest& t, double z) {
       Drag(t.page(), OnScreen({150, 5}, z), OnScreen({60, 50}, z));
       const QPoint at = t.centreOf("制表元素_2");
       Drag(t.page(), at, at + OnScreen({105, 32}, z));
     }},
};

class ZoomedGestures : public EditorUndoTest,
                       public ::testing::WithParamInterface<std::tuple<int, double>> {};

// What a gesture stores at 50 % and 200 % is what it stores at 100 %, and
// an undo gives the bytes of the file as loaded.
TEST_P(ZoomedGestures, StoreWhatTheyStoreAt100Percent) {
  const auto& [index, zoom] = GetParam();
  const ZoomedGesture& g = kZoomedGestures[index];
  const std::string b0 = Serialised(window_.Label());
  g.act(*this, 1.0);
  QCoreApplication::processEvents();
  const std::string at100 = Serialised(window_.Label());
  ASSERT_NE(at100, b0);

  ASSERT_TRUE(window_.OpenFile(path_));
  window_.tfDesigner1()->setZoom(zoom);
  ASSERT_DOUBLE_EQ(window_.tfDesigner1()->Zoom(), zoom);
  QCoreApplication::processEvents();
  g.act(*this, zoom);
  QCoreApplication::processEvents();
  EXPECT_EQ(Serialised(window_.Label()), at100);
  QUndoStack* stack = window_.tfDesigner1()->Edits()->UndoStack();
  while (stack->canUndo()) stack->undo();
  EXPECT_EQ(Serialised(window_.Label()), b0);
  EXPECT_FALSE(window_.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomedGestures,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kZoomedGestures))),
                       ::testing::Values(0.5, 2.0)),
    [](const ::testing::TestParamInfo<std::tuple<int, double>>& param) {
      return std::string(kZoomedGestures[std::get<0>(param.param)].name) + "_at_" +
             std::to_string(static_cast<int>(std::get<1>(param.param) * 100));
    });

// The keys, the box and Ctrl+wheel; the rulers, grid and page follow the
// zoom, the handles keep their size.
TEST_F(EditorUndoTest, ZoomComesFromKeysTheBoxAndTheWheelAndTheViewFollows) {
  tfcanvas::tfDesigner* d = window_.tfDesigner1();
  QComboBox* box = window_.cmbZoom();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentText(), "100%");
  Select("制表元素_1");
  const int handle = canvas()->dragDriver()->HandleSize();

  Key(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(d->Zoom(), 1.25);
  Key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(d->Zoom(), 1.0);
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(d->Zoom(), 0.75);
  EXPECT_EQ(box->currentText(), "75%");

  box->setFocus();
  Retype(box->lineEdit(), "200");
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(d->Zoom(), 2.0);
  EXPECT_EQ(box->currentText(), "200%");
  EXPECT_TRUE(page()->hasFocus()) << "the box hands the keys back to the page";
  box->setFocus();
  Retype(box->lineEdit(), "abc");
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(d->Zoom(), 2.0);
  EXPECT_EQ(box->currentText(), "200%");

  // At 200 %: element, grid line and page edge at twice their places; the
  // handles as large as at 100 %.
  const QRect shown = canvas()->ControlOf("制表元素_1")->GeometryInContainer();
  EXPECT_EQ(shown.topLeft(), QPoint(2, 2));
  EXPECT_EQ(canvas()->dragDriver()->HandleSize(), handle);
  EXPECT_EQ(canvas()->dragDriver()->Handles()[0].Right, shown.left());
  const QImage& grid = page()->Image();
  EXPECT_EQ(grid.pixel(200, 10), QColor(ui::ToQColor(ui::kButtonFace)).rgb());
  EXPECT_EQ(grid.pixel(201, 10), QColor(Qt::white).rgb());
  EXPECT_EQ(canvas()->EdgeAt(600, 100), tfcanvas::layoutor::PageEdge::Right);

  // Ctrl+wheel keeps the page point under the mouse.
  d->setZoom(4.0);
  canvas()->ScrollTo(100, 20);
  ASSERT_EQ(canvas()->HorizontalScrollBar()->value(), 100);
  ASSERT_EQ(canvas()->VerticalScrollBar()->value(), 20);
  const QPointF mouse(150, 50);
  const double pointX = canvas()->HorizontalScrollBar()->value() + mouse.x() / d->Zoom();
  const double pointY = canvas()->VerticalScrollBar()->value() + mouse.y() / d->Zoom();
  QWheelEvent down(mouse, page()->mapToGlobal(mouse), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(page(), &down);
  EXPECT_DOUBLE_EQ(d->Zoom(), 3.0);
  EXPECT_EQ(box->currentText(), "300%");
  // Where the page at 300 % still scrolls that far (a window of more
  // pixels at 120 dpi may show it whole).
  const auto kept = [](QScrollBar* bar, double point, double at) {
    const double wanted = point - at;
    if (wanted > bar->maximum()) return;
    EXPECT_NEAR(bar->value(), wanted, 1.0);
  };
  kept(canvas()->HorizontalScrollBar(), pointX, mouse.x() / d->Zoom());
  kept(canvas()->VerticalScrollBar(), pointY, mouse.y() / d->Zoom());

  box->setCurrentIndex(box->findText(QString::fromUtf8("适合窗口")));
  emit box->activated(box->currentIndex());
  EXPECT_DOUBLE_EQ(d->Zoom(), d->FitZoom());
  EXPECT_FALSE(canvas()->HorizontalScrollBar()->isVisible());
  EXPECT_FALSE(canvas()->VerticalScrollBar()->isVisible());
  // No zoom was a step.
  EXPECT_EQ(d->Edits()->UndoStack()->count(), 0);

  // For a look by eye: the bundled sample, all selected, at three zooms.
  if (const char* dir = std::getenv("LDS_ZOOM_SHOTS")) {
    ASSERT_TRUE(window_.OpenFile(LDS_SOURCE_DIR "/examples/sample.xml"));
    page()->setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    for (double z : {0.5, 1.0, 2.0}) {
      d->setZoom(z);
      QCoreApplication::processEvents();
      window_.grab().save(QString("%1/zoom-%2.png").arg(dir).arg(static_cast<int>(z * 100)));
    }
  }
}
