#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include "platform/ui/Control.h"
#include "platform/ui/Input.h"

namespace {

struct MouseCall {
  std::string kind;
  int button, shift;
  float x, y;
  bool operator==(const MouseCall&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MouseCall& c) {
  return os << c.kind << "(" << c.button << "," << c.shift << "," << c.x << "," << c.y << ")";
}

void Record(ui::Control* c, std::vector<MouseCall>& log, const std::string& prefix = {}) {
  QObject::connect(c, &ui::Control::MouseDown, [&log, prefix](int b, int s, float x, float y) {
    log.push_back({prefix + "down", b, s, x, y});
  });
  QObject::connect(c, &ui::Control::MouseMove, [&log, prefix](int b, int s, float x, float y) {
    log.push_back({prefix + "move", b, s, x, y});
  });
  QObject::connect(c, &ui::Control::MouseUp, [&log, prefix](int b, int s, float x, float y) {
    log.push_back({prefix + "up", b, s, x, y});
  });
}

// A form with a pixel-unit page and one element on it, shown offscreen;
// input goes in through the window as real events do.
struct InputTest : ::testing::Test {
  void SetUp() override {
    form.setGeometry(50, 50, 300, 200);
    page = new ui::Control(&form);
    page->setGeometry(10, 10, 280, 180);
    page->setScaleMode(ui::ScaleModeCode::smPixels);
    element = new ui::Control(page);
    element->setGeometry(40, 30, 50, 20);
    element->setScaleMode(ui::ScaleModeCode::smPixels);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  QWindow* window() { return form.windowHandle(); }
  // Window coordinates of a page point.
  QPoint onPage(int x, int y) { return page->mapTo(&form, QPoint(x, y)); }

  ui::Control form;
  ui::Control* page = nullptr;
  ui::Control* element = nullptr;
};

TEST_F(InputTest, ButtonAndShiftMasks) {
  std::vector<MouseCall> log;
  Record(page, log);
  struct Case {
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    int buttonMask, shiftMask;
  };
  const std::vector<Case> cases = {
      {Qt::LeftButton, Qt::NoModifier, 1, 0},
      {Qt::RightButton, Qt::ShiftModifier, 2, 1},
      {Qt::MiddleButton, Qt::ControlModifier, 4, 2},
      {Qt::LeftButton, Qt::AltModifier, 1, 4},
      {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 1, 7},
  };
  for (const Case& c : cases) {
    QTest::mouseMove(window(), onPage(5, 6));
    log.clear();
    QTest::mousePress(window(), c.button, c.mods, onPage(5, 6));
    QTest::mouseRelease(window(), c.button, c.mods, onPage(5, 6));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), (MouseCall{"down", c.buttonMask, c.shiftMask, 5, 6}));
    EXPECT_EQ(log.back(), (MouseCall{"up", c.buttonMask, c.shiftMask, 5, 6}));
  }
}

TEST_F(InputTest, MovesReportHeldButtonsAndTheControlsUnit) {
  std::vector<MouseCall> log;
  Record(page, log);
  page->setScaleMode(ui::ScaleModeCode::smTwips);
  const float tpp =
      float(ui::Control::ScaleX(1, ui::ScaleModeCode::smPixels, ui::ScaleModeCode::smTwips));
  QTest::mouseMove(window(), onPage(3, 4));
  QTest::mousePress(window(), Qt::LeftButton, {}, onPage(3, 4));
  QTest::mouseMove(window(), onPage(7, 9));
  QTest::mouseRelease(window(), Qt::LeftButton, {}, onPage(7, 9));
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], (MouseCall{"move", 0, 0, 3 * tpp, 4 * tpp}));
  EXPECT_EQ(log[2], (MouseCall{"move", 1, 0, 7 * tpp, 9 * tpp}));
}

TEST_F(InputTest, ClickAndDoubleClick) {
  int clicks = 0, doubles = 0;
  std::vector<MouseCall> log;
  Record(page, log);
  QObject::connect(page, &ui::Control::Click, [&] { ++clicks; });
  QObject::connect(page, &ui::Control::DblClick, [&] { ++doubles; });
  QTest::mouseDClick(window(), Qt::LeftButton, {}, onPage(5, 5));
  EXPECT_EQ(doubles, 1);
  EXPECT_GE(clicks, 1);
  int downs = 0;
  for (const MouseCall& c : log) downs += c.kind == "down";
  EXPECT_EQ(downs, 1) << "the second press of a double-click is the DblClick";
}

// The drag engine relies on this: once the element disables itself while
// handling its press, the moves and the release arrive at the page in page
// coordinates, with the left button still reported as held.
TEST_F(InputTest, InputOverADisabledChildGoesToItsContainer) {
  std::vector<MouseCall> log;
  Record(page, log, "page.");
  Record(element, log, "element.");
  QObject::connect(element, &ui::Control::MouseDown, element,
                   [this] { element->setEnabled(false); });

  QTest::mouseMove(window(), onPage(45, 35));
  log.clear();
  QTest::mousePress(window(), Qt::LeftButton, {}, onPage(45, 35));
  QTest::mouseMove(window(), onPage(60, 40));
  QTest::mouseMove(window(), onPage(200, 150));  // outside the element
  QTest::mouseRelease(window(), Qt::LeftButton, {}, onPage(200, 150));
  QTest::mouseMove(window(), onPage(46, 36));  // over the disabled element, no button

  const std::vector<MouseCall> expected = {
      {"element.down", 1, 0, 5, 5}, {"page.move", 1, 0, 60, 40}, {"page.move", 1, 0, 200, 150},
      {"page.up", 1, 0, 200, 150},  {"page.move", 0, 0, 46, 36},
  };
  EXPECT_EQ(log, expected);
}

TEST_F(InputTest, ClassicKeyCodesAndCharacters) {
  page->setFocusPolicy(Qt::StrongFocus);
  page->SetFocus();
  QTRY_VERIFY(page->hasFocus());
  std::vector<std::pair<int, int>> downs;
  std::vector<int> presses;
  QObject::connect(page, &ui::Control::KeyDown, [&](int& code, int shift) {
    downs.push_back({code, shift});
  });
  QObject::connect(page, &ui::Control::KeyPress, [&](int& ascii) { presses.push_back(ascii); });

  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int keyCode, shift, ascii;  // ascii 0: no KeyPress, -1: not checked
  };
  const std::vector<Case> cases = {
      {Qt::Key_Delete, {}, 46, 0, 0},
      {Qt::Key_S, Qt::ControlModifier, 83, 2, 19},
      {Qt::Key_A, {}, 65, 0, 'a'},
      {Qt::Key_Z, Qt::ShiftModifier, 90, 1, -1},  // QTest sends "z" as the text here
      {Qt::Key_5, {}, 53, 0, '5'},
      {Qt::Key_Left, {}, 37, 0, 0},
      {Qt::Key_Up, {}, 38, 0, 0},
      {Qt::Key_Right, {}, 39, 0, 0},
      {Qt::Key_Down, {}, 40, 0, 0},
      {Qt::Key_Return, {}, 13, 0, 13},
      {Qt::Key_Escape, {}, 27, 0, 27},
      {Qt::Key_Backspace, {}, 8, 0, 8},
      {Qt::Key_F1, {}, 112, 0, 0},
      {Qt::Key_F12, Qt::AltModifier, 123, 4, 0},
  };
  for (const Case& c : cases) {
    downs.clear();
    presses.clear();
    QTest::keyClick(window(), c.key, c.mods);
    // Modifier keys raise their own KeyDown first (16 shift, 17 ctrl, 18 alt).
    ASSERT_EQ(downs.size(), 1u + (c.mods != Qt::NoModifier)) << c.keyCode;
    if (c.mods != Qt::NoModifier) {
      EXPECT_GE(downs.front().first, 16);
    }
    EXPECT_EQ(downs.back(), std::make_pair(c.keyCode, c.shift));
    if (c.ascii < 0) continue;
    if (c.ascii) {
      EXPECT_EQ(presses, std::vector<int>{c.ascii}) << c.keyCode;
    } else {
      EXPECT_TRUE(presses.empty()) << c.keyCode;
    }
  }
}

TEST(KeyAsciiTest, CharacterCodesComeFromTheTextOfTheKey) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
    int ascii;
  };
  const std::vector<Case> cases = {
      {Qt::Key_Z, Qt::ShiftModifier, "Z", 'Z'},    {Qt::Key_unknown, {}, "中", 0x4E2D},
      {Qt::Key_C, Qt::ControlModifier, "\x03", 3}, {Qt::Key_C, Qt::ControlModifier, "", 3},
      {Qt::Key_C, Qt::AltModifier, "c", 0},        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
      {Qt::Key_Shift, Qt::ShiftModifier, "", 0},   {Qt::Key_Delete, {}, "\x7f", 0},
  };
  for (const Case& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
    EXPECT_EQ(ui::KeyAsciiOf(e), c.ascii) << c.text;
  }
  QKeyEvent keypad(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, "7");
  EXPECT_EQ(ui::KeyCodeOf(keypad), 103);
  QKeyEvent exclam(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, "!");
  EXPECT_EQ(ui::KeyCodeOf(exclam), '1');
}

}  // namespace
